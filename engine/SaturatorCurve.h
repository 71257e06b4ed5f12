#pragma once

#include "engine/LaneBundle.h"

#include <cmath>

// The saturator's waveshaping curve f(x) = x / (1 + |x|^k)^(1/k): unity slope at 0, limits
// at +-1, and a knee that hardens as k grows. The shape control maps to k = 2^(3 shape + 1),
// 2 (soft) to 16 (nearly hard clipping). The level analysis and the sample loop both shape
// through this one object, so the makeup gain is measured on exactly the curve the audio gets.
//
// The curve is evaluated as f(x) = sign(x) · min(|x|, 1) · (1 + z)^(-1/k) with z = |x|^(-k) above
// 1 and |x|^k below: z never exceeds 1, so nothing overflows, and every step is well conditioned.
// The logarithms and exponentials are this file's own (the classic fdlibm logarithm and a Taylor
// exponential, each within about an ulp), written once for plain doubles and for vectors of
// them, so that a channel gets the same bits whichever width computes it.
namespace saturator_curve_math
{
// fdlibm's ln 2 in two parts (the high part has 32 significant bits, so n · ln2Hi is exact for
// the exponents here) and its logarithm polynomial, good to below an ulp.
constexpr double ln2Hi = 6.93147180369123816490e-01;
constexpr double ln2Lo = 1.90821492927058770002e-10;
constexpr double lg1 = 6.666666666666735130e-01;
constexpr double lg2 = 3.999999999940941908e-01;
constexpr double lg3 = 2.857142874366239149e-01;
constexpr double lg4 = 2.222219843214978396e-01;
constexpr double lg5 = 1.818357216161805012e-01;
constexpr double lg6 = 1.531383769920937332e-01;
constexpr double lg7 = 1.479819860511658591e-01;
constexpr double sqrt2 = 1.41421356237309504880;
constexpr double log2e = 1.44269504088896338700;

// Adding this rounds a value below 2^51 to a whole number and leaves it in the low mantissa bits.
constexpr double roundingShift = 6755399441055744.0; // 1.5 · 2^52

// ln a for a positive normal a.
template <typename V>
inline V logPositive (V a) noexcept
{
    V e, m;
    lanes::exponentAndMantissa (a, e, m);
    // Fold the mantissa into [√½, √2) (exactly: halving and adding one to the exponent).
    const auto high = lanes::less (V (sqrt2), m);
    m = lanes::select (high, m * V (0.5), m);
    e = lanes::select (high, e + V (1.0), e);

    const V f = m - V (1.0);
    const V s = f / (V (2.0) + f);
    const V z = s * s;
    const V w = z * z;
    const V t1 = w * (V (lg2) + w * (V (lg4) + w * V (lg6)));
    const V t2 = z * (V (lg1) + w * (V (lg3) + w * (V (lg5) + w * V (lg7))));
    const V r = t2 + t1;
    const V halfSquare = V (0.5) * f * f;
    return e * V (ln2Hi) - ((halfSquare - (s * (halfSquare + r) + e * V (ln2Lo))) - f);
}

// e^t for t in [-700, 0].
template <typename V>
inline V expNonPositive (V t) noexcept
{
    const V shifted = t * V (log2e) + V (roundingShift);
    const V n = shifted - V (roundingShift);
    const V r = (t - n * V (ln2Hi)) - n * V (ln2Lo); // |r| <= ln 2 / 2, exactly reduced

    // e^r - 1 to r^13 / 13!, whose successor is below 2^-57 of the result.
    V q (1.0 / 6227020800.0);
    q = q * r + V (1.0 / 479001600.0);
    q = q * r + V (1.0 / 39916800.0);
    q = q * r + V (1.0 / 3628800.0);
    q = q * r + V (1.0 / 362880.0);
    q = q * r + V (1.0 / 40320.0);
    q = q * r + V (1.0 / 5040.0);
    q = q * r + V (1.0 / 720.0);
    q = q * r + V (1.0 / 120.0);
    q = q * r + V (1.0 / 24.0);
    q = q * r + V (1.0 / 6.0);
    q = q * r + V (0.5);
    const V p = r + (r * r) * q;
    return (V (1.0) + p) * lanes::powerOfTwo (shifted, roundingShift);
}

// The general curve for exponent k (1 / k given as inverseK), one for all lanes (K = double) or
// one per lane (K = V). NaN stays NaN; ±inf gives ±1.
template <typename V, typename K>
inline V shape (V x, K k, K inverseK) noexcept
{
    const V a = lanes::abs (x);
    // Outside 2^±64 the correction term is below 2^-128 and the result exact anyway; inside,
    // every logarithm sees a normal number.
    const V bounded = lanes::min (lanes::max (a, V (0x1p-64)), V (0x1p64));
    // 0 - k is exactly -k, and spelt the same for a shared and a per-lane exponent.
    const V t = lanes::max ((V (0.0) - V (k)) * lanes::abs (logPositive (bounded)), V (-700.0));
    const V z = expNonPositive (t); // |x|^-k above 1, |x|^k below
    const V w = expNonPositive ((V (0.0) - V (inverseK)) * logPositive (V (1.0) + z));
    const V y = lanes::copySign (lanes::min (a, V (1.0)) * w, x);
    return lanes::select (lanes::isNan (x), x, y);
}
} // namespace saturator_curve_math

struct SaturatorCurve
{
    double k = 2.0;
    double inverseK = 0.5;

    static SaturatorCurve forShape (double shape) noexcept
    {
        // NaN shape falls to the soft end rather than poisoning every sample.
        const double c = shape > 0.0 ? (shape < 1.0 ? shape : 1.0) : 0.0;
        SaturatorCurve curve;
        curve.k = std::exp2 (3.0 * c + 1.0);
        curve.inverseK = 1.0 / curve.k;
        return curve;
    }

    template <typename V>
    V evaluate (V x) const noexcept
    {
        return saturator_curve_math::shape (x, k, inverseK);
    }

    double operator() (double x) const noexcept { return evaluate (x); }

    // out[i] = f(in[i] + offset) - rest over n values, as wide as the machine allows; each value
    // is exactly what operator() gives for it.
    void shapeRun (double offset, double rest, const double* in, double* out, int n) const noexcept;
    // The same with the width given: `wide` takes the AVX2 loop, which the caller has checked
    // the machine runs.
    void shapeRun (double offset, double rest, const double* in, double* out, int n, bool wide) const noexcept;

    // out[i] = f(x[i]) for the general curve of exponent k[i] (1 / k[i] in inverseK[i]): each
    // value exactly what a curve of that exponent gives for it. For a curve that moves from one
    // value to the next. x and out may be the same array. `wide` takes the AVX2 loop, which the
    // caller has checked the machine runs.
    static void evaluateRun (const double* k, const double* inverseK, const double* x, double* out, int n,
                             bool wide) noexcept;
};
