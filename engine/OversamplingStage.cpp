#include "engine/OversamplingStage.h"

#include <algorithm>
#include <cmath>

// Every x86-64 target has SSE2; elsewhere the plain loops run.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TARNEL_OVERSAMPLING_SSE2 1
#else
#define TARNEL_OVERSAMPLING_SSE2 0
#endif

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

// Kaiser's beta for 80 dB of stopband attenuation: 0.1102 (A - 8.7).
constexpr double kaiserBeta = 7.85726;

bool isSupportedFactor (int factor) noexcept { return factor == 2 || factor == 4 || factor == 8; }

// Polyphase interpolation. h[j] is the j-th newest history value (already scaled by the
// factor); phase k sums taps[k + j L] h[j] over j in order. The phases are independent sums,
// so each step of j updates all of them side by side, pairs of phases in one SSE2 register:
// the same multiplies and adds in the same order as the plain loop, hence the same result.
// (Left to itself the compiler vectorises across j instead, with shuffles and scalar adds.)
// The tap count is 2H + 1 with 2H a multiple of L: rows 0 .. rows - 1 are full and the last
// row holds only the final tap, which belongs to phase 0.
template <int L>
inline void interpolate (const double* taps, int rows, const double* h, double* out) noexcept
{
#if TARNEL_OVERSAMPLING_SSE2
    constexpr int pairs = L / 2;
    __m128d acc[(size_t) pairs];
    const __m128d first = _mm_set1_pd (h[0]);
    for (int p = 0; p < pairs; ++p)
        acc[p] = _mm_mul_pd (_mm_loadu_pd (taps + 2 * p), first);
    for (int j = 1; j < rows; ++j)
    {
        const __m128d v = _mm_set1_pd (h[j]);
        const double* row = taps + j * L;
        for (int p = 0; p < pairs; ++p)
            acc[p] = _mm_add_pd (acc[p], _mm_mul_pd (_mm_loadu_pd (row + 2 * p), v));
    }
    for (int p = 0; p < pairs; ++p)
        _mm_storeu_pd (out + 2 * p, acc[p]);
    out[0] += taps[rows * L] * h[rows];
#else
    double acc[(size_t) L];
    for (int k = 0; k < L; ++k)
        acc[k] = taps[k] * h[0];
    for (int j = 1; j < rows; ++j)
    {
        const double v = h[j];
        const double* row = taps + j * L;
        for (int k = 0; k < L; ++k)
            acc[k] += row[k] * v;
    }
    acc[0] += taps[rows * L] * h[rows];
    for (int k = 0; k < L; ++k)
        out[k] = acc[k];
#endif
}

// One output phase of the decimating filter: sum of taps[i] x[i], x[i] the i-th sub-sample
// back from sub-sample 0 of this host sample. Eight partial sums give the adds room to
// overlap and the compiler whole vectors; the tap count less one is a multiple of 16.
inline double decimate (const double* taps, int count, const double* x) noexcept
{
    constexpr int lanes = 8;
    double s[lanes] = {};
    const int body = count - 1;
    for (int i = 0; i < body; i += lanes)
        for (int r = 0; r < lanes; ++r)
            s[r] += taps[i + r] * x[i + r];
    const double total = ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
    return total + taps[body] * x[body];
}
} // namespace

double besselI0 (double x) noexcept
{
    const double q = x * x / 4.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 200; ++k)
    {
        term = term * q / ((double) k * (double) k);
        sum = sum + term;
        if (sum * 1e-17 > term)
            break;
    }
    return sum;
}

std::vector<double> designKaiserLowpass (double sampleRate, int factor)
{
    if (!isSupportedFactor (factor) || !std::isfinite (sampleRate) || sampleRate <= 0.0)
        return {};

    const double fs = sampleRate;
    const double fc = std::min (0.45 * fs, 20000.0);
    const double stopEdge = fs - fc;

    // Transition width at the oversampled rate, and Kaiser's length rule for 80 dB (A - 8 = 72).
    const double transition = (fs - 2.0 * fc) * 2.0 * pi / ((double) factor * fs);
    const double h0 = std::ceil (0.5 * 72.0 / (2.285 * transition));

    // A half length that is a multiple of 8 keeps 2H / factor whole for every factor.
    const int half = 8 * (int) std::ceil (std::trunc (h0) * 0.125);
    const int count = 2 * half + 1;

    // Cutoff in the middle of the transition band, which is the host rate's Nyquist frequency.
    const double cutoff = ((fc + stopEdge) / 2.0) / ((double) factor * fs) * 2.0;
    const double i0Beta = besselI0 (kaiserBeta);

    std::vector<double> taps ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double n = (double) (i - half);
        const double cn = cutoff * n;
        const double sinc = cn == 0.0 ? 1.0 : std::sin (pi * cn) / (pi * cn);
        const double r = n / (double) half;
        const double window = besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / i0Beta;
        taps[(size_t) i] = cutoff * sinc * window;
    }

    double sum = 0.0;
    for (const double t : taps)
        sum += t;
    for (double& t : taps)
        t /= sum;
    return taps;
}

bool OversamplingStage::prepare (double sampleRate, int newFactor)
{
    factor = 1;
    latency = 0;
    historyLength = 0;
    tapCount = 0;
    downRingLength = 0;
    upWriteIndex = 0;
    downWriteIndex = 0;
    taps.clear();
    upHistory.clear();
    downHistory.clear();

    if (newFactor == 1)
        return std::isfinite (sampleRate) && sampleRate > 0.0;

    auto design = designKaiserLowpass (sampleRate, newFactor);
    if (design.empty())
        return false;

    factor = newFactor;
    taps = std::move (design);
    tapCount = (int32_t) taps.size();
    latency = ((tapCount - 1) / 2 * 2) / factor;
    historyLength = (factor + tapCount - 1) / factor;
    downRingLength = tapCount + factor;
    upHistory.assign ((size_t) (2 * historyLength), 0.0);
    downHistory.assign ((size_t) (2 * downRingLength), 0.0);
    return true;
}

void OversamplingStage::reset() noexcept
{
    std::fill (upHistory.begin(), upHistory.end(), 0.0);
    std::fill (downHistory.begin(), downHistory.end(), 0.0);
    upWriteIndex = 0;
    downWriteIndex = 0;
}

void OversamplingStage::upsample (double x, double* subSamples) noexcept
{
    if (factor == 1)
    {
        subSamples[0] = x;
        return;
    }

    upWriteIndex = (upWriteIndex == 0 ? historyLength : upWriteIndex) - 1;
    const double scaled = (double) factor * x;
    double* ring = upHistory.data();
    ring[upWriteIndex] = scaled;
    ring[upWriteIndex + historyLength] = scaled;

    const double* newest = ring + upWriteIndex;
    const int rows = historyLength - 1;
    switch (factor)
    {
        case 2:
            interpolate<2> (taps.data(), rows, newest, subSamples);
            break;
        case 4:
            interpolate<4> (taps.data(), rows, newest, subSamples);
            break;
        default:
            interpolate<8> (taps.data(), rows, newest, subSamples);
            break;
    }
}

double OversamplingStage::downsample (const double* subSamples) noexcept
{
    if (factor == 1)
        return subSamples[0];

    double* ring = downHistory.data();
    for (int k = 0; k < factor; ++k)
    {
        downWriteIndex = (downWriteIndex == 0 ? downRingLength : downWriteIndex) - 1;
        ring[downWriteIndex] = subSamples[k];
        ring[downWriteIndex + downRingLength] = subSamples[k];
    }

    // Sub-sample 0 of this host sample was written factor - 1 slots ago.
    return decimate (taps.data(), tapCount, ring + downWriteIndex + factor - 1);
}
