/*
 * Raises a signal to 2, 4 or 8 times the host rate and brings it back, using one symmetric
 * windowed-sinc filter for both directions. prepare designs the taps and sizes two history rings;
 * after that each host sample going up enters one ring and yields factor sub-samples, and each
 * group of factor sub-samples coming down enters the other and yields one host sample. The rings
 * and write positions persist between calls, so a stream may be cut into blocks of any size
 * without changing the result. The public methods pick a kernel by factor and by the instruction
 * set chosen in prepare, and factor 1 just copies.
 */
#include "engine/OversamplingStage.h"

#include "engine/SimdSupport.h"

#include <algorithm>
#include <cmath>

// Every x86-64 target has SSE2; elsewhere the plain loops run.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TARNEL_OVERSAMPLING_SSE2 1
#else
#define TARNEL_OVERSAMPLING_SSE2 0
#endif

#if TARNEL_SIMD_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

// Kaiser's beta for 80 dB of stopband attenuation: 0.1102 (A - 8.7).
constexpr double kaiserBeta = 7.85726;

// Factor 1 is not in the list because it needs no filter; prepare deals with it before asking for
// a design.
bool isSupportedFactor (int factor) noexcept { return factor == 2 || factor == 4 || factor == 8; }
} // namespace

// Modified Bessel function of order zero, summed from its power series: term k is the previous
// term times q / k². For x = 2, q is 1 and the terms 1, 1, 0.25, 0.0278 already give 2.278 of the
// full 2.2796.
double besselI0 (double x) noexcept
{
    const double q = x * x / 4.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 200; ++k)
    {
        term = term * q / ((double) k * (double) k);
        sum = sum + term;
        // A term this small is below half a unit in the last place of sum, so adding it or any
        // later, smaller one would change nothing.
        if (sum * 1e-17 > term)
            break;
    }
    return sum;
}

// Returns 2 * half + 1 symmetric taps that sum to 1, or an empty vector for an unsupported factor
// or an unusable sample rate. prepare relies on the empty result to detect failure.
std::vector<double> designKaiserLowpass (double sampleRate, int factor)
{
    if (!isSupportedFactor (factor) || !std::isfinite (sampleRate) || sampleRate <= 0.0)
        return {};

    const double fs = sampleRate;
    // The passband ends at 20 kHz or at 45% of the host rate, whichever is lower: 19845 Hz at 44.1
    // kHz, 20000 Hz at 48 kHz. Since fc never exceeds 0.45 fs, the transition width below stays
    // positive and the division by it is sound.
    const double fc = std::min (0.45 * fs, 20000.0);
    // Images of the passband begin at fs - fc. What lies between fs / 2 and this edge folds back
    // to between fc and fs / 2 on the way down, so it lands above the passband.
    const double stopEdge = fs - fc;

    // Transition width at the oversampled rate, and Kaiser's length rule for 80 dB (A - 8 = 72).
    const double transition = (fs - 2.0 * fc) * 2.0 * pi / ((double) factor * fs);
    // At 48 kHz and factor 4 the transition is 0.2618 radians per sample, so h0 = ceil(36 / 0.598)
    // = 61, which the next step raises to half = 64, giving 129 taps.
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
        // At the centre tap the quotient would be 0 / 0, so its limit of 1 is used.
        const double sinc = cn == 0.0 ? 1.0 : std::sin (pi * cn) / (pi * cn);
        const double r = n / (double) half;
        // The max keeps rounding from putting a negative number under the square root. At both
        // ends r is ±1 and the window falls to 1 / i0Beta, small but not zero.
        const double window = besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / i0Beta;
        taps[(size_t) i] = cutoff * sinc * window;
    }

    // Dividing by the sum fixes the gain at 0 Hz at exactly the intended 1, up to rounding,
    // whatever the window did to it.
    double sum = 0.0;
    for (const double t : taps)
        sum += t;
    for (double& t : taps)
        t /= sum;
    return taps;
}


//==============================================================================
// The filter loops. Every variant computes the same products and sums in the same order for
// each output value, so they all give the same bits; they differ only in how many of those
// independent sums one instruction carries.
//
// Interpolation: h[j] is the j-th newest history value (already scaled by the factor); phase k
// sums taps[k + j L] h[j] over j in order, and the last row holds only the final tap, which
// belongs to phase 0 (the tap count is 2H + 1 with 2H a multiple of L). The phases are
// independent sums, so each step of j updates all of them side by side. (Left to itself the
// compiler vectorises across j instead, with shuffles and scalar adds.)
//
// Decimation: one output phase, the sum of taps[i] x[i], x[i] the i-th sub-sample back from
// sub-sample 0 of this host sample, in eight partial sums (lane r takes every i with
// i mod 8 = r, in order) that give the adds room to overlap; the tap count less one is a
// multiple of 16. The partial sums are then added in one fixed pattern.
//
// The pair variants run two channels' histories through the same taps, so each tap load serves
// both; their outputs interleave the channels.
struct OversamplingKernels
{
    using Stage = OversamplingStage;

    // Stores one host sample and returns a pointer to the history, newest first. The write
    // position moves backwards and each value is stored twice, historyLength apart, so the kernels
    // can read historyLength values in a row without wrapping. With historyLength 33 and index 0,
    // the new index is 32, slots 32 and 65 are written, and slots 32 to 64 are read.
    static double* pushUp (Stage& s, double x) noexcept
    {
        s.upWriteIndex = (s.upWriteIndex == 0 ? s.historyLength : s.upWriteIndex) - 1;
        // Going up places factor - 1 implied zeros between host samples, which divides the level
        // by factor; scaling here restores it while the taps keep their sum of 1 for the way down.
        const double scaled = (double) s.factor * x;
        double* ring = s.upHistory.data();
        ring[s.upWriteIndex] = scaled;
        ring[s.upWriteIndex + s.historyLength] = scaled;
        return ring + s.upWriteIndex;
    }

    // Writes the factor sub-samples (stride apart) and returns where sub-sample 0 now sits.
    static const double* pushDown (Stage& s, const double* sub, int stride) noexcept
    {
        // The sub-samples go in oldest first, each stored twice as in pushUp, so larger offsets
        // from the write position reach further back in time.
        double* ring = s.downHistory.data();
        for (int k = 0; k < s.factor; ++k)
        {
            // Stepping back before writing leaves the index on the newest value once the loop
            // ends.
            s.downWriteIndex = (s.downWriteIndex == 0 ? s.downRingLength : s.downWriteIndex) - 1;
            const double v = sub[k * stride];
            ring[s.downWriteIndex] = v;
            ring[s.downWriteIndex + s.downRingLength] = v;
        }
        // Sub-sample 0 of this host sample was written factor - 1 slots ago.
        return ring + s.downWriteIndex + s.factor - 1;
    }

    // Floating-point addition depends on grouping, so this pattern must stay in step with
    // combineAvx: adding the two halves of a four-lane register naturally pairs s0 with s2 and s1
    // with s3.
    static double combine (const double* s) noexcept
    {
        return ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
    }

    //==========================================================================
    template <int L>
    static void interpolate (const double* taps, int rows, const double* h, double* out) noexcept
    {
#if TARNEL_OVERSAMPLING_SSE2
        // Each register holds two neighbouring phases, so L = 8 uses four. out needs room for L
        // values, and h must hold rows + 1.
        constexpr int pairs = L / 2;
        __m128d acc[(size_t) pairs];
        const __m128d first = _mm_set1_pd (h[0]);
        for (int p = 0; p < pairs; ++p)
            acc[p] = _mm_mul_pd (_mm_loadu_pd (taps + 2 * p), first);
        // Row 0 has already set the sums by plain multiplication. Starting from zero instead could
        // turn a result of -0.0 into 0.0, so the variants all begin the same way.
        for (int j = 1; j < rows; ++j)
        {
            const __m128d v = _mm_set1_pd (h[j]);
            const double* row = taps + j * L;
            for (int p = 0; p < pairs; ++p)
                acc[p] = _mm_add_pd (acc[p], _mm_mul_pd (_mm_loadu_pd (row + 2 * p), v));
        }
        for (int p = 0; p < pairs; ++p)
            _mm_storeu_pd (out + 2 * p, acc[p]);
        // With 129 taps and L = 4, rows is 32 and this is taps[128] times h[32]. It is added after
        // all full rows, as in the plain loop, to keep the rounding identical.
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

    // out[2 k + c] is phase k of channel c.
    template <int L>
    static void interpolatePair (const double* taps, int rows, const double* h0, const double* h1, double* out) noexcept
    {
#if TARNEL_OVERSAMPLING_SSE2
        // The channels keep separate sums but share each loaded tap pair. Both histories must
        // match the same tap layout.
        constexpr int pairs = L / 2;
        __m128d acc0[(size_t) pairs], acc1[(size_t) pairs];
        {
            const __m128d v0 = _mm_set1_pd (h0[0]), v1 = _mm_set1_pd (h1[0]);
            for (int p = 0; p < pairs; ++p)
            {
                const __m128d t = _mm_loadu_pd (taps + 2 * p);
                acc0[p] = _mm_mul_pd (t, v0);
                acc1[p] = _mm_mul_pd (t, v1);
            }
        }
        for (int j = 1; j < rows; ++j)
        {
            const __m128d v0 = _mm_set1_pd (h0[j]), v1 = _mm_set1_pd (h1[j]);
            const double* row = taps + j * L;
            for (int p = 0; p < pairs; ++p)
            {
                const __m128d t = _mm_loadu_pd (row + 2 * p);
                acc0[p] = _mm_add_pd (acc0[p], _mm_mul_pd (t, v0));
                acc1[p] = _mm_add_pd (acc1[p], _mm_mul_pd (t, v1));
            }
        }
        for (int p = 0; p < pairs; ++p)
        {
            // The low halves are phase 2p of the two channels and the high halves phase 2p + 1.
            // For p = 1 this fills out[4] and out[5] with phase 2, then out[6] and out[7] with
            // phase 3.
            _mm_storeu_pd (out + 4 * p, _mm_unpacklo_pd (acc0[p], acc1[p]));
            _mm_storeu_pd (out + 4 * p + 2, _mm_unpackhi_pd (acc0[p], acc1[p]));
        }
        const double last = taps[rows * L];
        out[0] += last * h0[rows];
        out[1] += last * h1[rows];
#else
        // Without SSE2 the channels are filtered one after the other into a scratch array and then
        // interleaved.
        double sub[(size_t) L];
        interpolate<L> (taps, rows, h0, sub);
        for (int k = 0; k < L; ++k)
            out[2 * k] = sub[k];
        interpolate<L> (taps, rows, h1, sub);
        for (int k = 0; k < L; ++k)
            out[2 * k + 1] = sub[k];
#endif
    }

    static double decimate (const double* taps, int count, const double* x) noexcept
    {
        constexpr int lanes = 8;
        double s[lanes] = {};
        // count - 1 is a multiple of 16, so the lanes divide it evenly and the inner loop never
        // runs past it. With 129 taps, 16 passes cover taps 0 to 127 and the last one is added on
        // its own below.
        const int body = count - 1;
        for (int i = 0; i < body; i += lanes)
            for (int r = 0; r < lanes; ++r)
                s[r] += taps[i + r] * x[i + r];
        return combine (s) + taps[body] * x[body];
    }

    static void decimatePair (const double* taps, int count, const double* x0, const double* x1, double* out) noexcept
    {
#if TARNEL_OVERSAMPLING_SSE2
        __m128d s0[4], s1[4];
        // Register q carries lanes 2q and 2q + 1 of the eight partial sums, so storing the four in
        // order later gives combine the layout it expects.
        for (int q = 0; q < 4; ++q)
            s0[q] = s1[q] = _mm_setzero_pd();
        const int body = count - 1;
        for (int i = 0; i < body; i += 8)
            for (int q = 0; q < 4; ++q)
            {
                const __m128d t = _mm_loadu_pd (taps + i + 2 * q);
                s0[q] = _mm_add_pd (s0[q], _mm_mul_pd (t, _mm_loadu_pd (x0 + i + 2 * q)));
                s1[q] = _mm_add_pd (s1[q], _mm_mul_pd (t, _mm_loadu_pd (x1 + i + 2 * q)));
            }
        double p0[8], p1[8];
        for (int q = 0; q < 4; ++q)
        {
            _mm_storeu_pd (p0 + 2 * q, s0[q]);
            _mm_storeu_pd (p1 + 2 * q, s1[q]);
        }
        out[0] = combine (p0) + taps[body] * x0[body];
        out[1] = combine (p1) + taps[body] * x1[body];
#else
        out[0] = decimate (taps, count, x0);
        out[1] = decimate (taps, count, x1);
#endif
    }

#if TARNEL_SIMD_AVX2_KERNELS
    //==========================================================================
    // Four phases or four partial sums per instruction (AVX2 machines). Factor 2 has only two
    // phases: its interpolation stays with the SSE2 loops.
    template <int L>
    TARNEL_AVX2_TARGET static void interpolateAvx (const double* taps, int rows, const double* h, double* out) noexcept
    {
        // L must be at least 4 here, as L = 2 would give an array of no registers; the callers
        // only use 4 and 8.
        constexpr int quads = L / 4;
        __m256d acc[(size_t) quads];
        const __m256d first = _mm256_broadcast_sd (h);
        for (int p = 0; p < quads; ++p)
            acc[p] = _mm256_mul_pd (_mm256_loadu_pd (taps + 4 * p), first);
        for (int j = 1; j < rows; ++j)
        {
            const __m256d v = _mm256_broadcast_sd (h + j);
            const double* row = taps + j * L;
            // Multiply and add stay separate instructions. A fused multiply-add rounds once
            // instead of twice and would no longer match the SSE2 and plain results bit for bit.
            for (int p = 0; p < quads; ++p)
                acc[p] = _mm256_add_pd (acc[p], _mm256_mul_pd (_mm256_loadu_pd (row + 4 * p), v));
        }
        for (int p = 0; p < quads; ++p)
            _mm256_storeu_pd (out + 4 * p, acc[p]);
        out[0] += taps[rows * L] * h[rows];
    }

    template <int L>
    TARNEL_AVX2_TARGET static void interpolatePairAvx (const double* taps, int rows, const double* h0, const double* h1,
                                                      double* out) noexcept
    {
        // Same arithmetic as interpolatePair with four phases to a register; only the final
        // interleaving differs, because 256-bit unpacking works within each 128-bit half.
        constexpr int quads = L / 4;
        __m256d acc0[(size_t) quads], acc1[(size_t) quads];
        {
            const __m256d v0 = _mm256_broadcast_sd (h0), v1 = _mm256_broadcast_sd (h1);
            for (int p = 0; p < quads; ++p)
            {
                const __m256d t = _mm256_loadu_pd (taps + 4 * p);
                acc0[p] = _mm256_mul_pd (t, v0);
                acc1[p] = _mm256_mul_pd (t, v1);
            }
        }
        for (int j = 1; j < rows; ++j)
        {
            const __m256d v0 = _mm256_broadcast_sd (h0 + j), v1 = _mm256_broadcast_sd (h1 + j);
            const double* row = taps + j * L;
            for (int p = 0; p < quads; ++p)
            {
                const __m256d t = _mm256_loadu_pd (row + 4 * p);
                acc0[p] = _mm256_add_pd (acc0[p], _mm256_mul_pd (t, v0));
                acc1[p] = _mm256_add_pd (acc1[p], _mm256_mul_pd (t, v1));
            }
        }
        for (int p = 0; p < quads; ++p)
        {
            // (a0 b0 a2 b2) and (a1 b1 a3 b3) into (a0 b0 a1 b1) and (a2 b2 a3 b3).
            const __m256d lo = _mm256_unpacklo_pd (acc0[p], acc1[p]);
            const __m256d hi = _mm256_unpackhi_pd (acc0[p], acc1[p]);
            // 0x20 joins the low halves of lo and hi, 0x31 the high halves, which puts the phases
            // back in ascending order.
            _mm256_storeu_pd (out + 8 * p, _mm256_permute2f128_pd (lo, hi, 0x20));
            _mm256_storeu_pd (out + 8 * p + 4, _mm256_permute2f128_pd (lo, hi, 0x31));
        }
        const double last = taps[rows * L];
        out[0] += last * h0[rows];
        out[1] += last * h1[rows];
    }

    TARNEL_AVX2_TARGET static double combineAvx (__m256d s0123, __m256d s4567) noexcept
    {
        // (s0 + s2, s1 + s3) and (s4 + s6, s5 + s7), then across: the pattern of combine().
        const __m128d a = _mm_add_pd (_mm256_castpd256_pd128 (s0123), _mm256_extractf128_pd (s0123, 1));
        const __m128d b = _mm_add_pd (_mm256_castpd256_pd128 (s4567), _mm256_extractf128_pd (s4567, 1));
        const __m128d c = _mm_add_pd (a, b);
        return _mm_cvtsd_f64 (c) + _mm_cvtsd_f64 (_mm_unpackhi_pd (c, c));
    }

    TARNEL_AVX2_TARGET static double decimateAvx (const double* taps, int count, const double* x) noexcept
    {
        // lo holds partial sums 0 to 3 and hi 4 to 7, the same lanes that decimate keeps in s.
        __m256d lo = _mm256_setzero_pd(), hi = _mm256_setzero_pd();
        const int body = count - 1;
        for (int i = 0; i < body; i += 8)
        {
            lo = _mm256_add_pd (lo, _mm256_mul_pd (_mm256_loadu_pd (taps + i), _mm256_loadu_pd (x + i)));
            hi = _mm256_add_pd (hi, _mm256_mul_pd (_mm256_loadu_pd (taps + i + 4), _mm256_loadu_pd (x + i + 4)));
        }
        return combineAvx (lo, hi) + taps[body] * x[body];
    }

    TARNEL_AVX2_TARGET static void decimatePairAvx (const double* taps, int count, const double* x0, const double* x1,
                                                   double* out) noexcept
    {
        // Four running sums, two for each channel; each pair of tap registers is loaded once and
        // used for both histories.
        __m256d lo0 = _mm256_setzero_pd(), hi0 = _mm256_setzero_pd();
        __m256d lo1 = _mm256_setzero_pd(), hi1 = _mm256_setzero_pd();
        const int body = count - 1;
        for (int i = 0; i < body; i += 8)
        {
            const __m256d tLo = _mm256_loadu_pd (taps + i), tHi = _mm256_loadu_pd (taps + i + 4);
            lo0 = _mm256_add_pd (lo0, _mm256_mul_pd (tLo, _mm256_loadu_pd (x0 + i)));
            hi0 = _mm256_add_pd (hi0, _mm256_mul_pd (tHi, _mm256_loadu_pd (x0 + i + 4)));
            lo1 = _mm256_add_pd (lo1, _mm256_mul_pd (tLo, _mm256_loadu_pd (x1 + i)));
            hi1 = _mm256_add_pd (hi1, _mm256_mul_pd (tHi, _mm256_loadu_pd (x1 + i + 4)));
        }
        out[0] = combineAvx (lo0, hi0) + taps[body] * x0[body];
        out[1] = combineAvx (lo1, hi1) + taps[body] * x1[body];
    }
#endif

    //==========================================================================
    // Block loops, one per kernel family, so that the kernels inline into them.
    template <int L>
    static void upRun (Stage& s, const double* in, int inStride, double* out, int outStride, int count) noexcept
    {
        // Number of complete tap rows; the history holds one value more, for the final tap of
        // phase 0.
        const int rows = s.historyLength - 1;
        double sub[(size_t) L];
        for (int i = 0; i < count; ++i)
        {
            // pushUp has to store the new sample before the kernel reads, which passing its result
            // as the argument ensures. The sub-samples pass through sub because the output may be
            // strided.
            interpolate<L> (s.taps.data(), rows, pushUp (s, in[i * inStride]), sub);
            for (int k = 0; k < L; ++k)
                out[(i * L + k) * outStride] = sub[k];
        }
    }

    template <int L>
    static void upRunPair (Stage& a, Stage& b, const double* in, double* out, int count) noexcept
    {
        // Rows and taps come from a alone, so b must have the same design. Each stage still keeps
        // its own ring and write position.
        const int rows = a.historyLength - 1;
        for (int i = 0; i < count; ++i)
        {
            const double* h0 = pushUp (a, in[2 * i]);
            const double* h1 = pushUp (b, in[2 * i + 1]);
            interpolatePair<L> (a.taps.data(), rows, h0, h1, out + 2 * L * i);
        }
    }

    // Each output consumes factor inputs. Only sub-sample 0 and older ones enter the sum; the
    // later sub-samples of the group are stored now and first count in the next output.
    static void downRun (Stage& s, const double* in, int inStride, double* out, int outStride, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i * outStride] = decimate (s.taps.data(), s.tapCount, pushDown (s, in + i * s.factor * inStride, inStride));
    }

    static void downRunPair (Stage& a, Stage& b, const double* in, double* out, int count) noexcept
    {
        const int f = a.factor;
        for (int i = 0; i < count; ++i)
        {
            // The input interleaves the channels, so each is read with stride 2 and b starts one
            // value later. At factor 4, frame i occupies the eight values from in[8 * i].
            const double* x0 = pushDown (a, in + 2 * f * i, 2);
            const double* x1 = pushDown (b, in + 2 * f * i + 1, 2);
            decimatePair (a.taps.data(), a.tapCount, x0, x1, out + 2 * i);
        }
    }

#if TARNEL_SIMD_AVX2_KERNELS
    // This loop carries the same target mark as its kernel and may run only where wideKernels is
    // set, since the processor must support AVX2.
    template <int L>
    TARNEL_AVX2_TARGET static void upRunAvx (Stage& s, const double* in, int inStride, double* out, int outStride,
                                            int count) noexcept
    {
        const int rows = s.historyLength - 1;
        double sub[(size_t) L];
        for (int i = 0; i < count; ++i)
        {
            interpolateAvx<L> (s.taps.data(), rows, pushUp (s, in[i * inStride]), sub);
            for (int k = 0; k < L; ++k)
                out[(i * L + k) * outStride] = sub[k];
        }
    }

    template <int L>
    TARNEL_AVX2_TARGET static void upRunPairAvx (Stage& a, Stage& b, const double* in, double* out, int count) noexcept
    {
        const int rows = a.historyLength - 1;
        for (int i = 0; i < count; ++i)
        {
            const double* h0 = pushUp (a, in[2 * i]);
            const double* h1 = pushUp (b, in[2 * i + 1]);
            interpolatePairAvx<L> (a.taps.data(), rows, h0, h1, out + 2 * L * i);
        }
    }

    TARNEL_AVX2_TARGET static void downRunAvx (Stage& s, const double* in, int inStride, double* out, int outStride,
                                              int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            out[i * outStride] = decimateAvx (s.taps.data(), s.tapCount, pushDown (s, in + i * s.factor * inStride, inStride));
    }

    TARNEL_AVX2_TARGET static void downRunPairAvx (Stage& a, Stage& b, const double* in, double* out, int count) noexcept
    {
        const int f = a.factor;
        for (int i = 0; i < count; ++i)
        {
            const double* x0 = pushDown (a, in + 2 * f * i, 2);
            const double* x1 = pushDown (b, in + 2 * f * i + 1, 2);
            decimatePairAvx (a.taps.data(), a.tapCount, x0, x1, out + 2 * i);
        }
    }
#endif
};

//==============================================================================
bool OversamplingStage::prepare (double sampleRate, int newFactor)
{
    // Everything first returns to a pass-through state, so after a false result the stage copies
    // samples with zero latency instead of using an old design.
    factor = 1;
    wideKernels = false;
    latency = 0;
    historyLength = 0;
    tapCount = 0;
    downRingLength = 0;
    upWriteIndex = 0;
    downWriteIndex = 0;
    taps.clear();
    upHistory.clear();
    downHistory.clear();

    // Factor 1 needs neither taps nor rings, but an unusable sample rate is still reported.
    if (newFactor == 1)
        return std::isfinite (sampleRate) && sampleRate > 0.0;

    auto design = designKaiserLowpass (sampleRate, newFactor);
    if (design.empty())
        return false;

    factor = newFactor;
    // Chosen once for the whole design, so the processing calls need only test a flag.
    wideKernels = simd::useAvx2();
    taps = std::move (design);
    tapCount = (int32_t) taps.size();
    // The symmetric filter delays by half its length in each direction, and both delays add up in
    // sub-samples: 129 taps at factor 4 give (64 * 2) / 4 = 32 host samples for the round trip,
    // with no remainder.
    latency = ((tapCount - 1) / 2 * 2) / factor;
    // tapCount / factor rounded up: (4 + 129 - 1) / 4 = 33, the 32 full rows plus the final tap.
    historyLength = (factor + tapCount - 1) / factor;
    // The read starts factor - 1 slots past the write position and spans tapCount values, so the
    // ring must hold at least tapCount + factor - 1; this gives one slot more.
    downRingLength = tapCount + factor;
    // Twice the ring length, for the second copy of each value that makes wrap-free reads
    // possible.
    upHistory.assign ((size_t) (2 * historyLength), 0.0);
    downHistory.assign ((size_t) (2 * downRingLength), 0.0);
    return true;
}

// Silences the filter memory without touching the design or allocating, so the stage can go on at
// once with an unrelated signal.
void OversamplingStage::reset() noexcept
{
    std::fill (upHistory.begin(), upHistory.end(), 0.0);
    std::fill (downHistory.begin(), downHistory.end(), 0.0);
    upWriteIndex = 0;
    downWriteIndex = 0;
}

// subSamples must have room for factor values. It advances the same ring as upsampleBlock, so
// single and block calls may be mixed within one stream.
void OversamplingStage::upsample (double x, double* subSamples) noexcept
{
    if (factor == 1)
        subSamples[0] = x;
    else
        upsampleBlock (&x, 1, subSamples, 1, 1);
}

// Takes factor consecutive sub-samples and, like upsample, runs as a block of one on the shared
// state.
double OversamplingStage::downsample (const double* subSamples) noexcept
{
    if (factor == 1)
        return subSamples[0];
    double y = 0.0;
    downsampleBlock (subSamples, 1, &y, 1, 1);
    return y;
}

void OversamplingStage::upsampleBlock (const double* in, int inStride, double* out, int outStride, int count) noexcept
{
    using K = OversamplingKernels;
#if TARNEL_SIMD_AVX2_KERNELS
    // Writes count * factor values. Strides are in doubles, so an interleaved channel can be
    // processed in place within its frame layout, but out must not overlap input that is still to
    // be read.
    if (wideKernels)
    {
        switch (factor)
        {
            case 2: K::upRun<2> (*this, in, inStride, out, outStride, count); return;
            case 4: K::upRunAvx<4> (*this, in, inStride, out, outStride, count); return;
            case 8: K::upRunAvx<8> (*this, in, inStride, out, outStride, count); return;
            default: break;
        }
    }
#endif
    switch (factor)
    {
        case 2: K::upRun<2> (*this, in, inStride, out, outStride, count); return;
        case 4: K::upRun<4> (*this, in, inStride, out, outStride, count); return;
        case 8: K::upRun<8> (*this, in, inStride, out, outStride, count); return;
        // Only factor 1 arrives here, as prepare sets no factor other than 1, 2, 4 and 8.
        default:
            for (int i = 0; i < count; ++i)
                out[i * outStride] = in[i * inStride];
            return;
    }
}

void OversamplingStage::downsampleBlock (const double* in, int inStride, double* out, int outStride, int count) noexcept
{
    // Reads count * factor values and writes count. No switch on the factor follows, because the
    // decimation sums use eight lanes whatever the factor is.
    if (factor == 1)
    {
        for (int i = 0; i < count; ++i)
            out[i * outStride] = in[i * inStride];
        return;
    }
#if TARNEL_SIMD_AVX2_KERNELS
    if (wideKernels)
    {
        OversamplingKernels::downRunAvx (*this, in, inStride, out, outStride, count);
        return;
    }
#endif
    OversamplingKernels::downRun (*this, in, inStride, out, outStride, count);
}

// Tells whether two stages may go through the pair methods together. Write positions are left out
// because each stage pushes into its own ring, and latency because it follows from tapCount and
// factor.
bool OversamplingStage::sameDesign (const OversamplingStage& a, const OversamplingStage& b) noexcept
{
    return a.factor == b.factor && a.historyLength == b.historyLength && a.tapCount == b.tapCount
           && a.downRingLength == b.downRingLength && a.wideKernels == b.wideKernels && a.taps == b.taps;
}

void OversamplingStage::upsamplePair (OversamplingStage& a, OversamplingStage& b, const double* in, double* out,
                                      int count) noexcept
{
    using K = OversamplingKernels;
#if TARNEL_SIMD_AVX2_KERNELS
    // a decides the factor, the kernel and the taps for both channels, so sameDesign (a, b) must
    // hold. in has count interleaved frames and out receives count * factor of them.
    if (a.wideKernels)
    {
        switch (a.factor)
        {
            case 2: K::upRunPair<2> (a, b, in, out, count); return;
            case 4: K::upRunPairAvx<4> (a, b, in, out, count); return;
            case 8: K::upRunPairAvx<8> (a, b, in, out, count); return;
            default: break;
        }
    }
#endif
    switch (a.factor)
    {
        case 2: K::upRunPair<2> (a, b, in, out, count); return;
        case 4: K::upRunPair<4> (a, b, in, out, count); return;
        case 8: K::upRunPair<8> (a, b, in, out, count); return;
        default:
            // Both sides are interleaved alike, so pass-through copies two values per frame.
            for (int i = 0; i < 2 * count; ++i)
                out[i] = in[i];
            return;
    }
}

void OversamplingStage::downsamplePair (OversamplingStage& a, OversamplingStage& b, const double* in, double* out,
                                        int count) noexcept
{
    // The counterpart of upsamplePair, under the same condition on a and b: count * factor
    // interleaved frames come in and count go out.
    if (a.factor == 1)
    {
        for (int i = 0; i < 2 * count; ++i)
            out[i] = in[i];
        return;
    }
#if TARNEL_SIMD_AVX2_KERNELS
    if (a.wideKernels)
    {
        OversamplingKernels::downRunPairAvx (a, b, in, out, count);
        return;
    }
#endif
    OversamplingKernels::downRunPair (a, b, in, out, count);
}
