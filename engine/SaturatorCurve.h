#pragma once

#include <cmath>
#include <limits>

// The saturator's waveshaping curve f(x) = x / (1 + |x|^k)^(1/k): unity slope at 0, limits
// at +-1, and a knee that hardens as k grows. The shape control maps to k = 2^(3 shape + 1),
// 2 (soft) to 16 (nearly hard clipping). The level analysis and the sample loop both shape
// through this one object, so the makeup gain is measured on exactly the curve the audio gets.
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

    double operator() (double x) const noexcept
    {
        const double p = std::pow (std::abs (x), k);
        // |x|^k overflows only where the curve has long reached its limit; without this the
        // quotient would collapse to 0 instead.
        if (p == std::numeric_limits<double>::infinity())
            return std::copysign (1.0, x);
        return x / std::pow (1.0 + p, inverseK);
    }
};
