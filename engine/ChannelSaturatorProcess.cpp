// The channel saturator's sample loop. It runs one channel, or the two channels of a stereo pair
// side by side in the lanes of a DoublePair when their controls are in step: every control
// (ramps, makeup, coefficients) is then advanced once for both, and each lane does exactly the
// arithmetic the channel would do alone.
//
// The chain is run in short chunks, stage by stage (input side, interpolation, curve and
// exciter, decimation, output side), each stage over the whole chunk. A sample's trip through
// the chain is one long dependency chain; running a stage over many samples lets the processor
// overlap consecutive samples instead of waiting on each. Every value is computed from the same
// inputs by the same operations in the same order as sample by sample.
#include "engine/ChannelSaturator.h"
#include "engine/DoublePair.h"
#include "engine/DoubleQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// Host samples per pass. The stack buffers in processLanes are sized from it, and the last chunk
// of a block may be shorter: 100 samples run as 32, 32, 32 and 4. At factor 8 with two channels a
// full-rate buffer holds 32 · 8 · 2 = 512 doubles, so raising this value raises stack use
// directly.
constexpr int chunkLength = 32;

// Beyond this input the curve is ±1 to double precision, and the squares stay finite.
constexpr double shortcutInputLimit = 1.0e15;

// HardKnee raises its input to the 16th power, and 1e15 to that power is 1e240, still finite in a
// double. Unclamped, 1e20 would overflow to infinity there and x / inf would give 0 instead of a
// value near ±1.
template <typename V>
inline V clampShortcutInput (V x) noexcept
{
    return lanes::min (lanes::max (x, V (-shortcutInputLimit)), V (shortcutInputLimit));
}

// Exact shortcuts of the waveshaper for the two ends of the shape range, where the powers
// reduce to square roots: shape 0 gives k = 2, shape 1 gives k = 16.
struct RoundKnee // k = 2
{
    // Gives x / sqrt(1 + x²), an odd curve that stays within ±1; 0.75 becomes 0.75 / 1.25 = 0.6.
    // Being a template, the same body serves single doubles and vectors.
    template <typename V>
    V operator() (V x) const noexcept
    {
        x = clampShortcutInput (x);
        return x / lanes::sqrt (V (1.0) + x * x);
    }
};

struct HardKnee // k = 16
{
    // Gives x / (1 + x^16)^(1/16). It stays almost linear until close to 1 and then flattens
    // quickly: x = 1 yields 1 / 2^(1/16), about 0.958, where RoundKnee yields about 0.707.
    template <typename V>
    V operator() (V x) const noexcept
    {
        x = clampShortcutInput (x);
        // Four squarings in a row take x to x², x⁴, x⁸ and x¹⁶. The four nested square roots in
        // the return line undo exactly that exponent, so the two counts have to stay equal.
        V p = x * x;
        p = p * p;
        p = p * p;
        p = p * p;
        return x / lanes::sqrt (lanes::sqrt (lanes::sqrt (lanes::sqrt (V (1.0) + p))));
    }
};

// y = curve (u + h) - oh over a run of values, `W` of them at a time.
template <typename W, typename Curve>
inline void shapeRun (const Curve& curve, double h, double oh, const double* in, double* out, int n) noexcept
{
    // Whole vectors are handled while at least w values remain, then the rest one by one. With
    // four lanes and n = 34, the first loop covers 0 to 31 and the second covers 32 and 33; n = 0
    // does nothing.
    constexpr int w = lanes::count<W>;
    int i = 0;
    for (; i + w <= n; i += w)
        lanes::store (curve (lanes::loadLanes<W> (in + i) + W (h)) - W (oh), out + i);
    for (; i < n; ++i)
        out[i] = curve (in[i] + h) - oh;
}

// The two shortcut knees; the general curve runs through SaturatorCurve::shapeRun.
template <typename W>
inline void shapeRunKnee (bool hard, double h, double oh, const double* in, double* out, int n) noexcept
{
    // The knee is chosen once per run and becomes a compile-time type, so the inner loop carries
    // no branch on the shape.
    if (hard)
        shapeRun<W> (HardKnee {}, h, oh, in, out, n);
    else
        shapeRun<W> (RoundKnee {}, h, oh, in, out, n);
}

// q = (3 M)^2 / ((3 M)^2 + 1) in place.
template <typename W>
inline void squareRatioRun (double* values, int n) noexcept
{
    constexpr int w = lanes::count<W>;
    // The generic lambda serves both the vector loop and the scalar tail. The sign of m is lost in
    // the square, and the result rises from 0 towards 1: m = 0 gives 0, m = 1/3 gives 0.5 and m =
    // 1 gives 0.9.
    auto ratio = [] (auto m)
    {
        using T = decltype (m);
        const T m3 = T (3.0) * m;
        return (m3 * m3) / (m3 * m3 + T (1.0));
    };
    int i = 0;
    for (; i + w <= n; i += w)
        lanes::store (ratio (lanes::loadLanes<W> (values + i)), values + i);
    for (; i < n; ++i)
        values[i] = ratio (values[i]);
}

#if TARNEL_SIMD_AVX2_KERNELS
// Instantiates the four-lane version inside a function built for AVX2. It may be reached only when
// the caller's wide flag is set, because the processor has to support those instructions.
TARNEL_AVX2_KERNEL void shapeRunKneeAvx2 (bool hard, double h, double oh, const double* in, double* out, int n) noexcept
{
    shapeRunKnee<DoubleQuad> (hard, h, oh, in, out, n);
}

TARNEL_AVX2_KERNEL void squareRatioRunAvx2 (double* values, int n) noexcept
{
    squareRatioRun<DoubleQuad> (values, n);
}
#endif

// Shapes a run that shares one set of constants. The general exponent goes to SaturatorCurve, the
// two knee exponents to the square-root forms, each at the width the machine allows. oh must come
// from the same formula that is picked here, or silence would leave a small constant behind.
void shapeValues (const SaturatorCurve& curve, double h, double oh, const double* in, double* out, int n, bool wide) noexcept
{
    // The comparison is exact on purpose of the formulas: the square-root forms are valid for
    // precisely 2 and 16, so an exponent even slightly off, such as 2.001, takes the general
    // curve.
    if (curve.k != 2.0 && curve.k != 16.0)
    {
        curve.shapeRun (h, oh, in, out, n, wide);
        return;
    }
    const bool hard = curve.k == 16.0;
#if TARNEL_SIMD_AVX2_KERNELS
    if (wide)
    {
        shapeRunKneeAvx2 (hard, h, oh, in, out, n);
        return;
    }
#endif
    (void) wide;
    shapeRunKnee<DoublePair> (hard, h, oh, in, out, n);
}

// Has to agree with the exponent tests in shapeValues and shaperFor. The sample loop relies on it
// to decide whether a sample's offset output is computed at once by a knee or left for the general
// vector pass.
inline bool isKnee (const SaturatorCurve& curve) noexcept
{
    return curve.k == 2.0 || curve.k == 16.0;
}

// For a chunk of host samples whose shaper moves: each one's constants (S: the saturator's
// Shaper), one per host sample.
template <typename S>
bool noKnees (const S* shapers, int count) noexcept
{
    // A single knee in the chunk rules out the shared pass, because shapeMovingCurve evaluates
    // every value with the general curve.
    for (int i = 0; i < count; ++i)
        if (isKnee (shapers[i].curve))
            return false;
    return true;
}

// The curve's value at its offset for the samples marked due, all in one vector pass; samples
// that did not move take their predecessor's constants, so they take its value as well.
template <typename S>
void resolveOffsetOutputs (S* shapers, const bool* due, const bool* moved, int count, bool wide) noexcept
{
    // The due entries are packed to the front so one run covers them without gaps. With due = {no,
    // yes, yes, no}, entries 1 and 2 land in slots 0 and 1 and n becomes 2. The array at holds the
    // offsets going in and the curve values coming out.
    double k[(size_t) chunkLength], inverseK[(size_t) chunkLength], at[(size_t) chunkLength];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (due[i])
        {
            k[n] = shapers[i].curve.k;
            inverseK[n] = shapers[i].curve.inverseK;
            at[n] = shapers[i].offset;
            ++n;
        }
    SaturatorCurve::evaluateRun (k, inverseK, at, at, n, wide);
    // Restarting the count lets the second walk take the results in the order the first walk
    // packed them.
    n = 0;
    for (int i = 0; i < count; ++i)
    {
        // There are three cases. A due sample takes its fresh result. A sample that did not move
        // copies its predecessor, which the forward walk has already resolved; its own copy may
        // still hold the value from before the move. A sample that moved but is not due sits on a
        // knee, already has its value from shaperFor, and is left alone. Sample 0 without movement
        // keeps what the previous chunk left.
        if (due[i])
            shapers[i].offsetOutput = at[n++];
        else if (! moved[i] && i > 0)
            shapers[i].offsetOutput = shapers[i - 1].offsetOutput;
    }
}

// y = f(u + h) - oh with each host sample's own general curve, offset and rest over its
// `width` values: one vector pass instead of a short one per host sample. kAt and inverseKAt
// are scratch of `count · width` values.
template <int width, typename S>
void shapeMovingCurve (const S* shapers, const double* in, double* out, double* kAt, double* inverseKAt, int count,
                       bool wide) noexcept
{
    // Repeats each host sample's constants over its own values so that a single run can cover the
    // chunk. At factor 8 with two channels width is 16, so sample 2, value 3 lands at v = 35. out
    // first holds the shifted inputs and is then evaluated in place.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < width; ++j)
        {
            const int v = i * width + j;
            kAt[v] = shapers[i].curve.k;
            inverseKAt[v] = shapers[i].curve.inverseK;
            out[v] = in[v] + shapers[i].offset;
        }
    SaturatorCurve::evaluateRun (kAt, inverseKAt, out, out, count * width, wide);
    // The rest value is subtracted per host sample, since each may have a different offset while
    // the bias or shape glides.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < width; ++j)
            out[i * width + j] = out[i * width + j] - shapers[i].offsetOutput;
}

// Turns the exciter's band signal into a level-dependent ratio in place. Each value depends only
// on itself, which is why this step can run at full vector width between the recursive filters.
void squareRatios (double* values, int n, bool wide) noexcept
{
#if TARNEL_SIMD_AVX2_KERNELS
    if (wide)
    {
        squareRatioRunAvx2 (values, n);
        return;
    }
#endif
    (void) wide;
    squareRatioRun<DoublePair> (values, n);
}

// The six band meters of one or two channels, lane by lane: band b of channel c at [b·N + c].
// Grouped into vectors of the machine's width, several meters go through one instruction; each
// lane still does exactly BandMeter::process.
struct MeterLanes
{
    // Two channels fill 12 lanes and one channel fills 6, which four-lane groups round up to 8.
    // Whole-vector loads and stores therefore stay within 16, and the padding lanes hold the zeros
    // of the initialisers.
    static constexpr int maxLanes = 16; // six bands of two channels, padded to whole vectors
    alignas (32) double s1[maxLanes] {};
    alignas (32) double s2[maxLanes] {};
    alignas (32) double meanSquare[maxLanes] {};
    alignas (32) double b0[maxLanes] {};
    // The numerator of each meter's filter is b0, 0, -b0. Storing the negated value once spares a
    // negation per sub-sample, and the zero in the middle is why the first state update in
    // runMeters has no input term.
    alignas (32) double minusB0[maxLanes] {};
    alignas (32) double a1[maxLanes] {};
    alignas (32) double a2[maxLanes] {};
    double smoothing = 0.0;
    // Counts lanes, not bands: four active bands give 4 for one channel and 8 for two.
    int activeLanes = 0; // active meters are a prefix of the bands
};

// Lanes k .. of a group vector hold: for one channel, consecutive bands; for two, the pattern
// channel 0, channel 1 repeated. These give a vector of t (or of a flag) in that pattern.
template <typename G, int N>
inline G spreadChannels (const double* t) noexcept
{
    if constexpr (N == 1)
        return G (*t);
    else
        return lanes::loadPairRepeated<G> (t);
}

// Builds a mask that is true for lanes below k. A k of 0 or less selects none and a k of 4 or more
// selects all.
template <typename G>
inline auto firstLanes (int k) noexcept
{
    bool flags[4];
    for (int i = 0; i < 4; ++i)
        flags[i] = i < k;
    return lanes::maskOf<G> (flags);
}

// With one channel its flag is repeated in every lane; with two the pattern is 0, 1, 0, 1, the
// same layout spreadChannels gives the input, so a flag always meets its own channel's bands.
template <typename G, int N>
inline auto channelFlags (const bool* perChannel) noexcept
{
    bool flags[4];
    for (int i = 0; i < 4; ++i)
        flags[i] = perChannel[i % N];
    return lanes::maskOf<G> (flags);
}

// One chunk: for host sample i, clearAt[i·N + c] clears channel c's meters first; then, when
// airAt[i] > 0, each of its `width / N` sub-samples feeds t = z - y to every active meter.
template <typename G, int N>
inline void runMeters (MeterLanes& m, const double* z, const double* y, const double* airAt, const bool* clearAt,
                       bool anyClear, int count, int width) noexcept
{
    // Both group counts round up. One channel in four-lane vectors needs (6 + 3) / 4 = 2 groups;
    // five active lanes also need 2, four need 1, and none need 0, in which case the feeding loop
    // has no groups to run.
    constexpr int w = lanes::count<G>;
    constexpr int groups = (ChannelSaturator::numBands * N + w - 1) / w;
    const int activeGroups = (m.activeLanes + w - 1) / w;
    const G oneLessSmoothing (1.0 - m.smoothing), smoothing (m.smoothing), zero (0.0);

    // States and coefficients live in locals for the whole chunk, so the inner loop works without
    // going back to the MeterLanes arrays. Only the states are stored again at the end, since the
    // coefficients do not change here.
    G s1[(size_t) groups], s2[(size_t) groups], meanSquare[(size_t) groups], b0[(size_t) groups];
    G minusB0[(size_t) groups], a1[(size_t) groups], a2[(size_t) groups];
    for (int g = 0; g < groups; ++g)
    {
        s1[g] = lanes::loadLanes<G> (m.s1 + g * w);
        s2[g] = lanes::loadLanes<G> (m.s2 + g * w);
        meanSquare[g] = lanes::loadLanes<G> (m.meanSquare + g * w);
        b0[g] = lanes::loadLanes<G> (m.b0 + g * w);
        minusB0[g] = lanes::loadLanes<G> (m.minusB0 + g * w);
        a1[g] = lanes::loadLanes<G> (m.a1 + g * w);
        a2[g] = lanes::loadLanes<G> (m.a2 + g * w);
    }
    // Marks which lanes of the last active group are in use. With 5 active lanes in groups of
    // four, activeGroups is 2 and the mask covers 5 - 4 = 1 lane; with 8 it covers all four.
    const auto lastActive = firstLanes<G> (m.activeLanes - (activeGroups - 1) * w);

    for (int i = 0; i < count; ++i)
    {
        if (anyClear)
        {
            const auto clear = channelFlags<G, N> (clearAt + i * N);
            // Clearing runs over every group, inactive ones included, and comes before any feeding
            // in the same host sample, so a meter restarts from zero rather than mixing in old
            // state.
            for (int g = 0; g < groups; ++g)
            {
                s1[g] = lanes::select (clear, zero, s1[g]);
                s2[g] = lanes::select (clear, zero, s2[g]);
                meanSquare[g] = lanes::select (clear, zero, meanSquare[g]);
            }
        }
        // With the air amount at zero the meters are neither fed nor decayed: they hold their
        // state, which a clear has set to zero when the air went off. The negated test also skips
        // a NaN amount.
        if (! (airAt[i] > 0.0))
            continue;
        for (int v = i * width; v < (i + 1) * width; v += N)
        {
            double t[(size_t) N];
            for (int c = 0; c < N; ++c)
                t[c] = z[v + c] - y[v + c];
            const G tv = spreadChannels<G, N> (t);
            for (int g = 0; g < activeGroups; ++g)
            {
                // One step of a second-order section in transposed form: the output uses the old
                // s1, then both states are rebuilt from that output. The out line must come first,
                // because n1 and n2 depend on it.
                const G out = b0[g] * tv + s1[g];
                G n1 = s2[g] - a1[g] * out;
                G n2 = minusB0[g] * tv - a2[g] * out;
                // A one-pole average of the squared output. With smoothing at 0.9, a steady output
                // of 2 moves the mean square from 0 to 0.4, then to 0.76, and on towards 4.
                G ms = oneLessSmoothing * out * out + smoothing * meanSquare[g];
                // Flush silence to true zero so quiet passages never run on denormals.
                const auto silent = lanes::less (ms, G (1e-30));
                if (lanes::any (silent))
                {
                    ms = lanes::select (silent, zero, ms);
                    // A tiny mean square alone does not settle a lane. A meter that has just
                    // started, or whose output is crossing zero, can have almost no average yet
                    // while its states hold signal, so those are zeroed only when both are tiny as
                    // well.
                    const auto settled = silent & lanes::less (lanes::abs (n1) + lanes::abs (n2), G (1e-15));
                    n1 = lanes::select (settled, zero, n1);
                    n2 = lanes::select (settled, zero, n2);
                }
                // Only the last active group can mix active and inactive lanes; the groups before
                // it are full. The selection comes after the flush so that the flush cannot alter
                // an inactive lane either.
                if (g == activeGroups - 1)
                {
                    // Lanes past the last active meter keep what they hold.
                    n1 = lanes::select (lastActive, n1, s1[g]);
                    n2 = lanes::select (lastActive, n2, s2[g]);
                    ms = lanes::select (lastActive, ms, meanSquare[g]);
                }
                s1[g] = n1;
                s2[g] = n2;
                meanSquare[g] = ms;
            }
        }
    }

    // All groups are written back, not just the active ones, because a clear may have zeroed
    // states beyond the active lanes.
    for (int g = 0; g < groups; ++g)
    {
        lanes::store (s1[g], m.s1 + g * w);
        lanes::store (s2[g], m.s2 + g * w);
        lanes::store (meanSquare[g], m.meanSquare + g * w);
    }
}

#if TARNEL_SIMD_AVX2_KERNELS
template <int N>
TARNEL_AVX2_KERNEL void runMetersAvx2 (MeterLanes& m, const double* z, const double* y, const double* airAt,
                                       const bool* clearAt, bool anyClear, int count, int width) noexcept
{
    runMeters<DoubleQuad, N> (m, z, y, airAt, clearAt, anyClear, count, width);
}
#endif

// The vector width is picked once per chunk. The lane layout in MeterLanes is the same for both
// widths, so the caller gathers and scatters without knowing which one ran.
template <int N>
void meterChunk (MeterLanes& m, const double* z, const double* y, const double* airAt, const bool* clearAt,
                 bool anyClear, int count, int width, bool wide) noexcept
{
#if TARNEL_SIMD_AVX2_KERNELS
    if (wide)
    {
        runMetersAvx2<N> (m, z, y, airAt, clearAt, anyClear, count, width);
        return;
    }
#endif
    (void) wide;
    runMeters<DoublePair, N> (m, z, y, airAt, clearAt, anyClear, count, width);
}

// Calls laneValue with lane 0 alone for a plain double and with 0 and 1 for a pair. That lets
// process pass one-element channel and buffer lists, since index 1 is then never touched.
template <typename V, typename F>
inline V makeLanes (F&& laneValue) noexcept
{
    if constexpr (lanes::count<V> == 1)
        return laneValue (0);
    else
        return V (laneValue (0), laneValue (1));
}

// Signal states of one filter section across the lanes; the coefficients are shared.
template <typename V>
struct OnePoleLanes
{
    // G and c1 are single values shared by all lanes, while x1 and y1, the previous input and
    // output, are held per channel.
    double G = 1.0;
    double c1 = 0.0;
    V x1, y1;

    // A first-order lowpass on the current and previous input. When c1 = 1 - 2G its gain at zero
    // frequency is 1: with G = 0.25 and c1 = 0.5, a constant input of 1 from rest gives 0.25,
    // 0.625, 0.8125 and so on towards 1.
    V process (V x) noexcept
    {
        const V y = V (G) * (x + x1) + V (c1) * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    // The lowpass output is taken away from the input, so this advances the same state as process.
    // A section must go through one of the two once per sample, not both.
    V processHighpass (V x) noexcept { return x - process (x); }
};

// The coefficients are passed with each call instead of being stored, so sections whose design
// glides can be given a new set for every sample while their state carries on.
template <typename V>
struct FirstOrderLanes
{
    V x1, y1;

    V process (V x, const FirstOrderCoefficients& c) noexcept
    {
        // a1 is subtracted, so the section is (b0 + b1·z⁻¹) / (1 + a1·z⁻¹). The reciprocal in
        // coefficientsFromRamps depends on this sign.
        const V y = V (c.b0) * x + V (c.b1) * x1 - V (c.a1) * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// Coefficients come from channel 0 alone and states from each channel, so a pair may use this only
// when both channels carry the same design. get picks the section within a channel; the matching
// scatter call must name the same one.
template <typename V, typename Get>
OnePoleLanes<V> gatherOnePole (ChannelSaturator* const* channels, Get get) noexcept
{
    OnePoleLanes<V> lanesState;
    lanesState.G = get (*channels[0]).G;
    lanesState.c1 = get (*channels[0]).c1;
    lanesState.x1 = makeLanes<V> ([&] (int c) { return get (*channels[c]).x1; });
    lanesState.y1 = makeLanes<V> ([&] (int c) { return get (*channels[c]).y1; });
    return lanesState;
}

// Writes back the histories only. G and c1 are left as they are in the channels, and the groove
// lowpass, whose coefficients can glide, has them stored separately at the end of processLanes.
// get has to return a reference so that the writes reach the channel.
template <typename V, typename Get>
void scatterOnePole (const OnePoleLanes<V>& lanesState, ChannelSaturator* const* channels, Get get) noexcept
{
    for (int c = 0; c < lanes::count<V>; ++c)
    {
        get (*channels[c]).x1 = lanes::lane (lanesState.x1, c);
        get (*channels[c]).y1 = lanes::lane (lanesState.y1, c);
    }
}

// Takes no coefficients: the caller keeps them in its own locals and hands them to process.
template <typename V, typename Get>
FirstOrderLanes<V> gatherFirstOrder (ChannelSaturator* const* channels, Get get) noexcept
{
    FirstOrderLanes<V> lanesState;
    lanesState.x1 = makeLanes<V> ([&] (int c) { return get (*channels[c]).x1; });
    lanesState.y1 = makeLanes<V> ([&] (int c) { return get (*channels[c]).y1; });
    return lanesState;
}

template <typename V, typename Get>
void scatterFirstOrder (const FirstOrderLanes<V>& lanesState, ChannelSaturator* const* channels, Get get) noexcept
{
    for (int c = 0; c < lanes::count<V>; ++c)
    {
        get (*channels[c]).x1 = lanes::lane (lanesState.x1, c);
        get (*channels[c]).y1 = lanes::lane (lanesState.y1, c);
    }
}

// Compares representations rather than values. 0.0 and -0.0 count as different, and a NaN equals
// another with the same bits, the reverse of what == says. Sharing controls between lanes has to
// reproduce separate runs bit for bit, so equality by value would not be enough.
inline bool sameBits (double a, double b) noexcept
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// The position alone is not enough: two ramps at the same value with different steps or remaining
// counts would part on the next sample.
inline bool sameRamp (const Ramp& a, const Ramp& b) noexcept
{
    return sameBits (a.current, b.current) && sameBits (a.target, b.target) && sameBits (a.step, b.step)
           && a.remaining == b.remaining && a.length == b.length;
}

inline bool sameCoefficients (const FirstOrderCoefficients& a, const FirstOrderCoefficients& b) noexcept
{
    return sameBits (a.b0, b.b0) && sameBits (a.b1, b.b1) && sameBits (a.a1, b.a1);
}

// Covers the table and the running transition. One differing entry is enough to make processPair
// run the channels one after the other.
inline bool sameMakeup (const SaturatorMakeup& a, const SaturatorMakeup& b) noexcept
{
    for (size_t j = 0; j < a.makeupTable.size(); ++j)
        if (! sameBits (a.makeupTable[j], b.makeupTable[j]))
            return false;
    return sameBits (a.makeupCurrent, b.makeupCurrent) && sameBits (a.makeupTarget, b.makeupTarget)
           && sameBits (a.makeupStartDrive, b.makeupStartDrive) && sameBits (a.makeupLogRatio, b.makeupLogRatio)
           && a.makeupRampLength == b.makeupRampLength && a.makeupRemaining == b.makeupRemaining
           && a.makeupFollowsDrive == b.makeupFollowsDrive;
}
} // namespace

//==============================================================================
ChannelSaturator::Shaper ChannelSaturator::shaperFor (double shape, double bias) noexcept
{
    // Example: shape 0 with bias 0.5 gives k = 2, an offset of 0.3 and an offset output of 0.3 /
    // sqrt(1.09), about 0.287. An input of 0 is then shaped to 0.287 - 0.287 = 0.
    Shaper s;
    s.curve = SaturatorCurve::forShape (shape);
    s.offset = 0.6 * bias;
    // The same curve the sample loop picks for this exponent, so that f(0 + h) − f(h) is exactly 0
    // and silence stays digital silence.
    if (s.curve.k == 2.0)
        s.offsetOutput = RoundKnee {}(s.offset);
    else if (s.curve.k == 16.0)
        s.offsetOutput = HardKnee {}(s.offset);
    else
        s.offsetOutput = s.curve (s.offset);
    return s;
}

// Uses the ramps' current values, not their targets, so a shaper rebuilt in mid-glide matches the
// point the glide has reached.
void ChannelSaturator::updateShaper() noexcept
{
    shaper = shaperFor (shapeRamp.current, biasRamp.current);
}

void ChannelSaturator::coefficientsFromRamps (const Ramp& b0, const Ramp& b1, const Ramp& a1, const Ramp& grooveG,
                                              const FirstOrderCoefficients& deEmphasisTarget, double grooveC1Target,
                                              RampedCoefficients& out) noexcept
{
    out.preEmphasis = { b0.current, b1.current, a1.current };
    // The remaining counts are integers, so the OR is nonzero as soon as any one of the three
    // ramps still moves.
    if ((b0.remaining | b1.remaining | a1.remaining) != 0)
    {
        // The exact reciprocal of the forward section in use keeps the pair cancelling mid-glide.
        const double g = out.preEmphasis.b0;
        // Inverting (b0 + b1·z⁻¹) / (1 + a1·z⁻¹) swaps numerator and denominator and divides by b0
        // to bring the leading term back to 1. For {2, -1, -0.5} this gives {0.5, -0.25, -0.5}. b0
        // must not be zero.
        out.deEmphasis = { 1.0 / g, out.preEmphasis.a1 / g, out.preEmphasis.b1 / g };
    }
    else
    {
        // At rest the designed coefficients are used as they are, so rounding from the glide does
        // not remain.
        out.deEmphasis = deEmphasisTarget;
    }

    out.grooveLowpassG = grooveG.current;
    // While G glides, c1 is derived from it so that the gain at zero frequency stays 1 at each
    // step; G = 0.3 gives c1 = 0.4. Interpolating c1 separately could let the two drift apart.
    // Once the ramp rests, the stored target applies.
    out.grooveLowpassC1 = grooveG.isMoving() ? 1.0 - 2.0 * out.grooveLowpassG : grooveC1Target;
}

// Loads the ramps' present position into the filters without advancing the ramps or touching the
// filters' histories, so calling it again without a ramp change gives the same coefficients.
void ChannelSaturator::applyCoefficientRamps() noexcept
{
    RampedCoefficients c;
    c.preEmphasis = preEmphasis.c;
    c.deEmphasis = deEmphasis.c;
    coefficientsFromRamps (preB0Ramp, preB1Ramp, preA1Ramp, grooveLowpassRamp, deEmphasisDesign,
                           grooveLowpassTargetC1, c);
    preEmphasis.c = c.preEmphasis;
    deEmphasis.c = c.deEmphasis;
    grooveLowpass.G = c.grooveLowpassG;
    grooveLowpass.c1 = c.grooveLowpassC1;
}

void ChannelSaturator::updateCoefficients() noexcept
{
    applyCoefficientRamps();
    updateShaper();
}

//==============================================================================
bool ChannelSaturator::controlsMatch (const ChannelSaturator& o) const noexcept
{
    // The write index and line sizes belong here because processLanes uses channel 0's index, size
    // and latency for both channels' delay lines.
    if (! sameBits (sampleRate, o.sampleRate) || stageIndex != o.stageIndex || lineWriteIndex != o.lineWriteIndex
        || dryLine.size() != o.dryLine.size() || makeupLine.size() != o.makeupLine.size()
        || ! OversamplingStage::sameDesign (stages[(size_t) stageIndex], o.stages[(size_t) stageIndex]))
        return false;

    // The two lists are compared by position and the loop takes its length from this one. A new
    // ramp has to go into both at the same place, and into copyRunningControlsFrom as well.
    const Ramp* const mine[] = { &preB0Ramp, &preB1Ramp, &preA1Ramp, &grooveLowpassRamp, &driveGainRamp, &biasRamp,
                                 &shapeRamp, &mixRamp, &outputGainRamp, &airRamp, &grooveFadeRamp, &characterRamp,
                                 &characterOnRamp, &dampingRamp, &dampingOnRamp };
    const Ramp* const theirs[] = { &o.preB0Ramp, &o.preB1Ramp, &o.preA1Ramp, &o.grooveLowpassRamp, &o.driveGainRamp,
                                   &o.biasRamp, &o.shapeRamp, &o.mixRamp, &o.outputGainRamp, &o.airRamp,
                                   &o.grooveFadeRamp, &o.characterRamp, &o.characterOnRamp, &o.dampingRamp,
                                   &o.dampingOnRamp };
    for (size_t r = 0; r < std::size (mine); ++r)
        if (! sameRamp (*mine[r], *theirs[r]))
            return false;

    // Signal states such as filter histories, the damping envelope, meter contents and airActive
    // are left out, because processLanes keeps those per lane and they may differ between the
    // channels.
    return sameMakeup (makeup, o.makeup) && sameCoefficients (preEmphasis.c, o.preEmphasis.c)
           && sameCoefficients (deEmphasis.c, o.deEmphasis.c)
           && sameCoefficients (deEmphasisDesign, o.deEmphasisDesign)
           && sameCoefficients (characterShelf.c, o.characterShelf.c) && sameBits (grooveLowpass.G, o.grooveLowpass.G)
           && sameBits (grooveLowpass.c1, o.grooveLowpass.c1)
           && sameBits (grooveLowpassTargetC1, o.grooveLowpassTargetC1)
           && sameBits (characterWarp, o.characterWarp) && sameBits (characterSqrtGain, o.characterSqrtGain)
           && sameBits (characterSqrtGainRatio, o.characterSqrtGainRatio)
           && sameBits (characterSqrtGainTarget, o.characterSqrtGainTarget)
           && sameBits (dampingThreshold, o.dampingThreshold)
           && sameBits (dampingThresholdRatio, o.dampingThresholdRatio)
           && sameBits (dampingThresholdTarget, o.dampingThresholdTarget)
           && sameBits (dampingAttack, o.dampingAttack) && sameBits (dampingRelease, o.dampingRelease)
           && sameBits (dcBlocker.R, o.dcBlocker.R) && sameBits (splitCornerHz, o.splitCornerHz)
           && sameBits (shaper.curve.k, o.shaper.curve.k) && sameBits (shaper.curve.inverseK, o.shaper.curve.inverseK)
           && sameBits (shaper.offset, o.shaper.offset) && sameBits (shaper.offsetOutput, o.shaper.offsetOutput);
}

// Runs after a shared pass, in which processLanes stores the advanced ramps, makeup and write
// index in the first channel only. Without it the second channel would stay at the start of the
// block and the next controlsMatch would fail whenever something had moved.
void ChannelSaturator::copyRunningControlsFrom (const ChannelSaturator& o) noexcept
{
    // What the sample loop moves; everything else it only reads, and matched already.
    preB0Ramp = o.preB0Ramp;
    preB1Ramp = o.preB1Ramp;
    preA1Ramp = o.preA1Ramp;
    grooveLowpassRamp = o.grooveLowpassRamp;
    driveGainRamp = o.driveGainRamp;
    biasRamp = o.biasRamp;
    shapeRamp = o.shapeRamp;
    mixRamp = o.mixRamp;
    outputGainRamp = o.outputGainRamp;
    airRamp = o.airRamp;
    grooveFadeRamp = o.grooveFadeRamp;
    characterRamp = o.characterRamp;
    characterOnRamp = o.characterOnRamp;
    dampingRamp = o.dampingRamp;
    dampingOnRamp = o.dampingOnRamp;
    // Only these two makeup fields are carried over, the same two processLanes writes back.
    makeup.makeupCurrent = o.makeup.makeupCurrent;
    makeup.makeupRemaining = o.makeup.makeupRemaining;
    preEmphasis.c = o.preEmphasis.c;
    deEmphasis.c = o.deEmphasis.c;
    grooveLowpass.G = o.grooveLowpass.G;
    grooveLowpass.c1 = o.grooveLowpass.c1;
    // processLanes has already stored the emphasis and groove coefficients in both channels, but
    // the character shelf's only in the first, so the second gets them here.
    characterShelf.c = o.characterShelf.c;
    characterSqrtGain = o.characterSqrtGain;
    dampingThreshold = o.dampingThreshold;
    shaper = o.shaper;
    lineWriteIndex = o.lineWriteIndex;
}

// When this is false the buffer is left unchanged. An empty dry line is refused because the sample
// loop writes to it and wraps its index by its size.
bool ChannelSaturator::canProcess (const double* samples, int numSamples) const noexcept
{
    return numSamples >= 1 && samples != nullptr && ! dryLine.empty();
}

//==============================================================================
void ChannelSaturator::process (double* samples, int numSamples, const double* duckGains) noexcept
{
    if (! canProcess (samples, numSamples))
        return;

    ChannelSaturator* channels[] = { this };
    double* buffers[] = { samples };
    processLanesAnyFactor<double> (channels, buffers, numSamples, duckGains);
}

void ChannelSaturator::processPair (ChannelSaturator& left, ChannelSaturator& right, double* leftSamples,
                                    double* rightSamples, int numSamples, const double* duckGains) noexcept
{
    // Both checks on the buffers come before the comparison of controls. If any of the three
    // fails, each channel goes through process, which repeats the buffer check for itself, so one
    // unusable buffer does not stop the other channel.
    if (left.canProcess (leftSamples, numSamples) && right.canProcess (rightSamples, numSamples)
        && left.controlsMatch (right))
    {
        ChannelSaturator* channels[] = { &left, &right };
        double* buffers[] = { leftSamples, rightSamples };
        processLanesAnyFactor<DoublePair> (channels, buffers, numSamples, duckGains);
        // Must follow the shared pass, since it copies where the left channel's controls ended up.
        right.copyRunningControlsFrom (left);
        return;
    }

    left.process (leftSamples, numSamples, duckGains);
    right.process (rightSamples, numSamples, duckGains);
}

// Turns the runtime stage index into a compile-time factor: 0 is 1x, 1 is 2x, 2 is 4x and 3 is 8x.
// The loops and buffer sizes in processLanes are then fixed per instantiation.
template <typename V>
void ChannelSaturator::processLanesAnyFactor (ChannelSaturator* const* channels, double* const* samples,
                                              int numSamples, const double* duckGains) noexcept
{
    switch (channels[0]->stageIndex)
    {
        case 1: processLanes<2, V> (channels, samples, numSamples, duckGains); break;
        case 2: processLanes<4, V> (channels, samples, numSamples, duckGains); break;
        case 3: processLanes<8, V> (channels, samples, numSamples, duckGains); break;
        default: processLanes<1, V> (channels, samples, numSamples, duckGains); break;
    }
}

// Loads controls and states into locals, runs the chunks and writes everything back at the end. It
// needs at least one sample, a non-empty dry line and, for two lanes, channels that pass
// controlsMatch. Each ramp is advanced exactly once per host sample, in the pass that uses it, so
// moving a step to another pass must not add or drop an advance.
template <int Factor, typename V>
void ChannelSaturator::processLanes (ChannelSaturator* const* channels, double* const* samples, int numSamples,
                                     const double* duckGains) noexcept
{
    constexpr int N = lanes::count<V>;
    ChannelSaturator& c0 = *channels[0];
    const int stage = c0.stageIndex;
    const int latency = c0.stages[(size_t) stage].getLatency();
    const int lineSize = (int) c0.dryLine.size();
    const auto& meterDesign = c0.bandMeters[(size_t) stage];
    const int activeMeters = meterDesign.activeCount;
    const double meterSmoothing = meterDesign.smoothing;
    const auto& bankDesign = c0.stageFilters[(size_t) stage];

    // Controls, shared by the lanes, in locals so that nothing the loops store can alias them.
    Ramp preB0 = c0.preB0Ramp, preB1 = c0.preB1Ramp, preA1 = c0.preA1Ramp, grooveG = c0.grooveLowpassRamp;
    Ramp drive = c0.driveGainRamp, bias = c0.biasRamp, shape = c0.shapeRamp, mix = c0.mixRamp;
    Ramp outputGain = c0.outputGainRamp, air = c0.airRamp, grooveFade = c0.grooveFadeRamp;
    Ramp character = c0.characterRamp, characterOn = c0.characterOnRamp, damping = c0.dampingRamp;
    Ramp dampingOn = c0.dampingOnRamp;
    SaturatorMakeup makeup = c0.makeup;
    RampedCoefficients coefficients { c0.preEmphasis.c, c0.deEmphasis.c, c0.grooveLowpass.G, c0.grooveLowpass.c1 };
    const FirstOrderCoefficients deEmphasisTarget = c0.deEmphasisDesign;
    const double grooveC1Target = c0.grooveLowpassTargetC1;
    FirstOrderCoefficients characterCoefficients = c0.characterShelf.c;
    double characterSqrtGain = c0.characterSqrtGain;
    const double characterRatio = c0.characterSqrtGainRatio, characterTarget = c0.characterSqrtGainTarget;
    const double characterWarp = c0.characterWarp;
    double dampingThreshold = c0.dampingThreshold;
    const double dampingRatio = c0.dampingThresholdRatio, dampingTarget = c0.dampingThresholdTarget;
    const double attack = c0.dampingAttack, release = c0.dampingRelease;
    const double dcR = c0.dcBlocker.R;
    Shaper shaper = c0.shaper;
    int lineWrite = c0.lineWriteIndex;
    // The exciter's shelf has no ramp, so one copy of its coefficients serves the whole block.
    const FirstOrderCoefficients airShelfCoefficients = bankDesign.airShelf.c;

    // Signal states, one lane per channel.
    std::array<OnePoleLanes<V>, 3> duckSplit, dampingSplit;
    for (size_t s = 0; s < 3; ++s)
    {
        duckSplit[s] = gatherOnePole<V> (channels, [s] (ChannelSaturator& c) -> OnePoleLowpass& { return c.duckSplit.sections[s]; });
        dampingSplit[s] = gatherOnePole<V> (channels, [s] (ChannelSaturator& c) -> OnePoleLowpass& { return c.dampingSplit.sections[s]; });
    }
    V envelope = makeLanes<V> ([&] (int c) { return channels[c]->dampingEnvelope; });
    auto preEmphasis = gatherFirstOrder<V> (channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.preEmphasis; });
    auto deEmphasis = gatherFirstOrder<V> (channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.deEmphasis; });
    auto characterShelf = gatherFirstOrder<V> (channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.characterShelf; });
    auto grooveLowpass = gatherOnePole<V> (channels, [] (ChannelSaturator& c) -> OnePoleLowpass& { return c.grooveLowpass; });
    V dcX1 = makeLanes<V> ([&] (int c) { return channels[c]->dcBlocker.x1; });
    V dcY1 = makeLanes<V> ([&] (int c) { return channels[c]->dcBlocker.y1; });

    // Selects the filters of the active oversampling stage. It returns a reference, so the same
    // accessor can gather at the start and scatter at the end; the banks of the other stages are
    // not touched.
    auto bankOf = [stage] (ChannelSaturator& c) -> FilterBank& { return c.stageFilters[(size_t) stage]; };
    auto highpass0 = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airHighpass[0]; });
    auto highpass1 = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airHighpass[1]; });
    auto bandLowpass = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airBandLowpass; });
    auto squareLowpass = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSquareLowpass; });
    auto smoothing0 = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSmoothing[0]; });
    auto smoothing1 = gatherOnePole<V> (channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSmoothing[1]; });
    auto airShelf = gatherFirstOrder<V> (channels, [&] (ChannelSaturator& c) -> FirstOrderSection& { return bankOf (c).airShelf; });

    MeterLanes meters;
    meters.smoothing = meterSmoothing;
    meters.activeLanes = activeMeters * N;
    for (int b = 0; b < numBands; ++b)
        for (int c = 0; c < N; ++c)
        {
            const auto& mine = channels[c]->bandMeters[(size_t) stage].meters[(size_t) b];
            const int lane = b * N + c;
            meters.s1[lane] = mine.s1;
            meters.s2[lane] = mine.s2;
            meters.meanSquare[lane] = mine.meanSquare;
            meters.b0[lane] = mine.b0;
            meters.minusB0[lane] = -mine.b0;
            meters.a1[lane] = mine.a1;
            meters.a2[lane] = mine.a2;
        }

    bool airActive[(size_t) N];
    double* dryLine[(size_t) N];
    double* makeupLine[(size_t) N];
    OversamplingStage* stages[(size_t) N];
    for (int c = 0; c < N; ++c)
    {
        airActive[c] = channels[c]->airActive;
        dryLine[c] = channels[c]->dryLine.data();
        makeupLine[c] = channels[c]->makeupLine.data();
        stages[c] = &channels[c]->stages[(size_t) stage];
    }

    // Per chunk: lane c of sample i at [i·N + c], sub-sample j of sample i at [(i·Factor + j)·N + c].
    double subSamples[(size_t) (chunkLength * Factor * N)];
    double upInput[(size_t) (Factor == 1 ? 1 : chunkLength * N)];
    double downOutput[(size_t) (Factor == 1 ? 1 : chunkLength * N)];
    double delayedDry[(size_t) (chunkLength * N)];
    double delayedMakeup[(size_t) (chunkLength * N)];
    double shaped[(size_t) (chunkLength * Factor * N)];
    double squared[(size_t) (chunkLength * Factor * N)];
    double shelved[(size_t) (chunkLength * Factor * N)];
    Shaper shaperAt[(size_t) chunkLength];
    double airAt[(size_t) chunkLength];
    bool clearAt[(size_t) (chunkLength * N)];
    const bool wide = c0.wideKernels;
    // At factor 1 there is nothing to resample: the input pass writes straight into subSamples and
    // the output pass reads from there, which is why upInput and downOutput shrink to one element.
    double* const stageInput = Factor == 1 ? subSamples : upInput;
    double* const stageOutput = Factor == 1 ? subSamples : downOutput;

    // The passes depend on this order, each reading what the one before stored. Ramps and filter
    // states persist in the locals from chunk to chunk, so a chunk boundary does not restart
    // anything.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - start);

        // Input side: ducking, drive, pre-emphasis and damping. The coefficient ramps are
        // followed here on copies; the output side advances the ramps themselves.
        {
            // Input and output side need the same coefficient path over the chunk, sample by
            // sample. Had the input side advanced the real ramps, the output side would begin
            // where the chunk ends and de-emphasis would no longer match pre-emphasis.
            Ramp b0Copy = preB0, b1Copy = preB1, a1Copy = preA1, grooveCopy = grooveG;
            FirstOrderCoefficients preCoefficients = coefficients.preEmphasis;
            for (int i = 0; i < count; ++i)
            {
                const int n = start + i;
                if ((b0Copy.remaining | b1Copy.remaining | a1Copy.remaining | grooveCopy.remaining) != 0)
                {
                    b0Copy.advance();
                    b1Copy.advance();
                    a1Copy.advance();
                    grooveCopy.advance();
                    preCoefficients = { b0Copy.current, b1Copy.current, a1Copy.current };
                }

                // The drive moves first and the makeup takes that very value, so both describe the
                // same sample.
                const double X = drive.advance();
                // Level compensation follows the drive along the current transition.
                const double makeupNow = makeup.advance (X);

                // Dry signal and makeup gain, delayed to meet the wet signal.
                int readIndex = lineWrite - latency;
                // Wraps the read position once, which is enough while the latency is smaller than
                // the line. With a line of 64, latency 20 and write index 5, the read index is -15
                // and becomes 49.
                if (readIndex < 0)
                    readIndex += lineSize;
                for (int c = 0; c < N; ++c)
                {
                    // The write comes before the read, so with zero latency the sample reads back
                    // its own value. The dry signal is taken before ducking and drive, and before
                    // the output pass overwrites the buffer.
                    dryLine[c][lineWrite] = samples[c][n];
                    makeupLine[c][lineWrite] = makeupNow;
                    delayedDry[i * N + c] = dryLine[c][readIndex];
                    delayedMakeup[i * N + c] = makeupLine[c][readIndex];
                }
                if (++lineWrite == lineSize)
                    lineWrite = 0;

                const V x = makeLanes<V> ([&] (int c) { return samples[c][n]; });

                // Ducking touches only the band above the split.
                V low = x;
                // The split runs even when no ducking applies, so its state is up to date when a
                // gain other than 1 arrives and the low band does not start from stale history.
                for (auto& s : duckSplit)
                    low = s.process (low);
                V s = x;
                if (duckGains != nullptr)
                {
                    const double duck = duckGains[n];
                    // At unity the sample passes untouched, whereas (s - low) + low could round
                    // differently. Otherwise only the upper band is scaled: x = 0.5, low = 0.2 and
                    // a gain of 0.5 give 0.3 · 0.5 + 0.2 = 0.35.
                    if (duck != 1.0)
                        s = (s - low) * V (duck) + low;
                }

                const V C = preEmphasis.process (s * V (X), preCoefficients);

                // Damping: a fast limiter on the band above the split.
                if (damping.isMoving())
                {
                    damping.advance();
                    // The threshold moves by a constant ratio, and the last step sets the target
                    // itself so that rounding from the repeated products does not stay. From 1.0
                    // to 0.25 in two steps the ratio is 0.5: first 0.5, then the target 0.25.
                    dampingThreshold = damping.isMoving() ? dampingThreshold * dampingRatio : dampingTarget;
                }
                V D = C;
                for (auto& sec : dampingSplit)
                    D = sec.process (D);
                const V e = lanes::abs (C - D);
                // Follows the band's magnitude with one coefficient when it rises and another when
                // it falls, chosen per lane, so each channel has its own envelope even though the
                // constants are shared.
                envelope = envelope + (e - envelope) * lanes::select (lanes::less (envelope, e), V (attack), V (release));
                // The upper band is scaled by threshold / envelope only where the envelope exceeds
                // the threshold; threshold 0.5 and envelope 1.0 halve it. Both select arguments
                // are computed in each lane, but a quotient by a zero envelope is discarded, since
                // the threshold is not below zero there.
                const V threshold (dampingThreshold);
                V F = D + (C - D) * lanes::select (lanes::less (threshold, envelope), threshold / envelope, V (1.0));
                // Fades between the undamped signal and the limited one. The split and the
                // envelope above run regardless of this value, so switching damping on meets an
                // envelope that already follows the signal. At 0 the result is C itself, with no
                // rounding.
                const double on = dampingOn.advance();
                if (on != 1.0)
                    F = on > 0.0 ? C + (F - C) * V (on) : C;

                lanes::store (F, stageInput + i * N);
            }
        }

        // A pair is interpolated in one call, but each channel passes its own stage and so keeps
        // its own filter history. At factor 1 neither branch is compiled.
        if constexpr (Factor > 1 && N == 2)
            OversamplingStage::upsamplePair (*stages[0], *stages[1], upInput, subSamples, count);
        else if constexpr (Factor > 1)
            stages[0]->upsampleBlock (upInput, 1, subSamples, 1, count);

        // The curve and the exciter at the oversampled rate, in passes over the chunk. The curve
        // and the exciter's squaring look at nothing but their own input, so they run as wide
        // as the machine allows; the filters between them go sample by sample.
        constexpr int width = Factor * N; // values per host sample
        const int values = count * width;
        bool shaperSteady = true;
        bool anyAir = false;
        bool anyClear = false;
        // A moving general curve's value at its offset is left for one vector pass below.
        bool offsetDue[(size_t) chunkLength];
        bool shaperMovedAt[(size_t) chunkLength];
        int offsetsDue = 0;
        for (int i = 0; i < count; ++i)
        {
            // Read before the ramps advance, so that the step that lands on the target still
            // counts as moving. Read afterwards, it would be false on that step and the shaper
            // would stay one step short of its final curve.
            const bool shaperMoving = bias.isMoving() || shape.isMoving();
            bias.advance();
            shape.advance();
            offsetDue[i] = false;
            shaperMovedAt[i] = shaperMoving;
            if (shaperMoving)
            {
                shaper.curve = SaturatorCurve::forShape (shape.current);
                shaper.offset = 0.6 * bias.current;
                // A knee is computed completely here, including its offset output from the
                // matching formula. A general curve gets only its exponent and offset now, and its
                // offset output still holds the old value until resolveOffsetOutputs fills it in.
                if (isKnee (shaper.curve))
                    shaper = shaperFor (shape.current, bias.current);
                else
                    offsetDue[i] = true;
                offsetsDue += offsetDue[i] ? 1 : 0;
                shaperSteady = false;
            }
            shaperAt[i] = shaper;
            const double airAmount = air.advance();
            airAt[i] = airAmount;
            anyAir = anyAir || airAmount > 0.0;

            // Meters read only the exciter's contribution; with air off they rest at zero.
            for (int c = 0; c < N; ++c)
            {
                // Fires on the sample where the air drops to zero, and once only, as airActive is
                // updated right after. For amounts 0.1, 0, 0 starting with airActive true, the
                // flags are no, yes, no. airActive is kept between blocks, so a drop at a block
                // boundary is noticed too.
                clearAt[i * N + c] = airAmount <= 0.0 && airActive[c];
                anyClear = anyClear || clearAt[i * N + c];
                airActive[c] = airAmount > 0.0;
            }
        }

        if (offsetsDue > 0)
            resolveOffsetOutputs (shaperAt, offsetDue, shaperMovedAt, count, wide);
        // Has to come after the offsets are resolved; otherwise the next chunk, and the channel at
        // the end of the block, would carry on with an outdated offset output.
        shaper = shaperAt[count - 1];

        // Steady constants need one run over all values. If they move and no sample sits on a
        // knee, one run with constants per value does it, borrowing squared and shelved as scratch
        // because they are filled only in the next loop. A chunk that touches a knee falls back to
        // a short run per host sample.
        if (shaperSteady)
            shapeValues (shaperAt[0].curve, shaperAt[0].offset, shaperAt[0].offsetOutput, subSamples, shaped, values, wide);
        else if (noKnees (shaperAt, count))
            shapeMovingCurve<width> (shaperAt, subSamples, shaped, squared, shelved, count, wide);
        else
            for (int i = 0; i < count; ++i)
                shapeValues (shaperAt[i].curve, shaperAt[i].offset, shaperAt[i].offsetOutput, subSamples + i * width,
                             shaped + i * width, width, wide);

        // These filters are recursive, so they go in time order, one step per sub-sample with the
        // channels side by side. squared receives the shaped signal after two highpasses and a
        // lowpass, shelved the shaped signal after the shelf, and shaped itself stays intact for
        // later passes.
        for (int v = 0; v < values; v += N)
        {
            const V y = lanes::loadLanes<V> (shaped + v);
            V l = highpass0.processHighpass (y);
            l = highpass1.processHighpass (l);
            lanes::store (bandLowpass.process (l), squared + v);
            lanes::store (airShelf.process (y, airShelfCoefficients), shelved + v);
        }

        // The values are still the plain band signal up to here; this replaces them with the
        // ratio, and the next loop filters the result.
        squareRatios (squared, values, wide);

        for (int i = 0; i < count; ++i)
        {
            const double airAmount = airAt[i];
            const double airSquared = airAmount * airAmount;
            for (int v = i * width; v < (i + 1) * width; v += N)
            {
                V q = lanes::loadLanes<V> (squared + v);
                // The ratio is never negative and so carries a slowly varying mean. Subtracting
                // its own lowpass removes that mean before the two smoothing sections.
                q = q - squareLowpass.process (q);
                q = smoothing1.process (smoothing0.process (q));
                const V y = lanes::loadLanes<V> (shaped + v);
                const V P = lanes::loadLanes<V> (shelved + v);
                // The air amount enters squared: 0.5 gives a weight of 0.25. With y = 0.4, P = 0.6
                // and q = 0.2 the added part is 0.25 · (0.2 + 0.13) = 0.0825, so z = 0.4825. At
                // zero y passes unchanged, though the filters above still ran and stay current.
                const V z = airAmount != 0.0 ? y + V (airSquared) * ((P - y) + V (0.65) * q) : y;
                lanes::store (z, subSamples + v);
            }
        }

        // subSamples now holds z and shaped still holds y, so their difference is the exciter's
        // part alone. With no air and nothing to clear in the chunk the meters would not change,
        // and the pass is skipped.
        if (anyAir || anyClear)
            meterChunk<N> (meters, subSamples, shaped, airAt, clearAt, anyClear, count, width, wide);

        if constexpr (Factor > 1 && N == 2)
            OversamplingStage::downsamplePair (*stages[0], *stages[1], subSamples, downOutput, count);
        else if constexpr (Factor > 1)
            stages[0]->downsampleBlock (subSamples, 1, downOutput, 1, count);

        // Output side: makeup first, then DC blocking, de-emphasis, groove lowpass, character and mix.
        for (int i = 0; i < count; ++i)
        {
            const int n = start + i;
            // Moves the real ramps along the path the input side followed on its copies, so sample
            // i gets the de-emphasis that belongs to the pre-emphasis used for sample i.
            if ((preB0.remaining | preB1.remaining | preA1.remaining | grooveG.remaining) != 0)
            {
                preB0.advance();
                preB1.advance();
                preA1.advance();
                grooveG.advance();
                coefficientsFromRamps (preB0, preB1, preA1, grooveG, deEmphasisTarget, grooveC1Target, coefficients);
                // Unlike the first-order sections, the groove lowpass lanes hold their own
                // coefficients, so a new set has to be copied in here.
                grooveLowpass.G = coefficients.grooveLowpassG;
                grooveLowpass.c1 = coefficients.grooveLowpassC1;
            }

            const V y0 = lanes::loadLanes<V> (stageOutput + i * N);
            const V g = lanes::loadLanes<V> (delayedMakeup + i * N);
            const V dry = lanes::loadLanes<V> (delayedDry + i * N);

            const V gained = g * y0;
            // The same recursion as DcBlocker::process, carried out per lane. A constant input c
            // gives c, then R·c, then R²·c, which dies away while R is below 1; this removes the
            // offset an asymmetric curve adds.
            const V y1 = gained - dcX1 + V (dcR) * dcY1;
            dcX1 = gained;
            dcY1 = y1;
            const V y2 = deEmphasis.process (y1, coefficients.deEmphasis);
            V y3 = grooveLowpass.process (y2);
            // The lowpass has already run on this sample whatever the fade is, so its state keeps
            // up while it is faded out. At 0 the unfiltered y2 is used exactly.
            const double fade = grooveFade.advance();
            if (fade != 1.0)
                y3 = fade > 0.0 ? y2 + (y3 - y2) * V (fade) : y2;

            if (character.isMoving())
            {
                character.advance();
                // As with the damping threshold, the gain moves by a constant ratio and the last
                // step takes the exact target. The shelf is redesigned on each moving sample, and
                // its last design stays in use once the ramp rests.
                characterSqrtGain = character.isMoving() ? characterSqrtGain * characterRatio : characterTarget;
                characterCoefficients = designShelfFromWarp (characterWarp, characterSqrtGain, false);
            }
            // The shelf colours only what the saturator added, not the dry signal underneath.
            V y4 = dry + characterShelf.process (y3 - dry, characterCoefficients);
            // Cross-fades the shelf's effect. Its filter has run before this, so its history is
            // current when the stage is switched on again; at 0 the result is y3 itself.
            const double on = characterOn.advance();
            if (on != 1.0)
                y4 = on > 0.0 ? y3 + (y4 - y3) * V (on) : y3;

            const double wet = mix.advance();
            const double gain = outputGain.advance();
            // With wet = 0.25, dry = 0.8 and y4 = 0.4 the mix is 0.6 + 0.1 = 0.7, then scaled by
            // the output gain, which therefore applies to the dry part too. dry is the delayed
            // copy, not the current buffer content.
            const V out = (V (1.0 - wet) * dry + V (wet) * y4) * V (gain);
            for (int c = 0; c < N; ++c)
                samples[c][n] = lanes::lane (out, c);
        }
    }

    // Back into the channels: the controls into the first, every signal state into its own.
    c0.preB0Ramp = preB0;
    c0.preB1Ramp = preB1;
    c0.preA1Ramp = preA1;
    c0.grooveLowpassRamp = grooveG;
    c0.driveGainRamp = drive;
    c0.biasRamp = bias;
    c0.shapeRamp = shape;
    c0.mixRamp = mix;
    c0.outputGainRamp = outputGain;
    c0.airRamp = air;
    c0.grooveFadeRamp = grooveFade;
    c0.characterRamp = character;
    c0.characterOnRamp = characterOn;
    c0.dampingRamp = damping;
    c0.dampingOnRamp = dampingOn;
    // Only the two fields that advance are stored, leaving the table and the transition's settings
    // in the channel as they were.
    c0.makeup.makeupCurrent = makeup.makeupCurrent;
    c0.makeup.makeupRemaining = makeup.makeupRemaining;
    c0.characterSqrtGain = characterSqrtGain;
    c0.characterShelf.c = characterCoefficients;
    c0.dampingThreshold = dampingThreshold;
    c0.shaper = shaper;
    c0.lineWriteIndex = lineWrite;

    // The emphasis and groove coefficients go to every channel along with its own states. The
    // other controls were stored in the first channel only, and processPair copies those to the
    // second.
    for (int c = 0; c < N; ++c)
    {
        ChannelSaturator& ch = *channels[c];
        ch.preEmphasis.c = coefficients.preEmphasis;
        ch.deEmphasis.c = coefficients.deEmphasis;
        ch.grooveLowpass.G = coefficients.grooveLowpassG;
        ch.grooveLowpass.c1 = coefficients.grooveLowpassC1;
        ch.dampingEnvelope = lanes::lane (envelope, c);
        ch.dcBlocker.x1 = lanes::lane (dcX1, c);
        ch.dcBlocker.y1 = lanes::lane (dcY1, c);
        ch.airActive = airActive[c];
        // Writes the meter states back by the same [b·N + c] layout used to gather them, for all
        // bands, so a cleared inactive band is stored as well. The meters' coefficients were only
        // read.
        for (int b = 0; b < numBands; ++b)
        {
            auto& m = ch.bandMeters[(size_t) stage].meters[(size_t) b];
            m.s1 = meters.s1[b * N + c];
            m.s2 = meters.s2[b * N + c];
            m.meanSquare = meters.meanSquare[b * N + c];
        }
    }
    // Every section gathered at the start needs its counterpart here with the same accessor. One
    // left out would begin the next block with the history it had before this one, which would be
    // heard as a discontinuity.
    for (size_t s = 0; s < 3; ++s)
    {
        scatterOnePole (duckSplit[s], channels, [s] (ChannelSaturator& c) -> OnePoleLowpass& { return c.duckSplit.sections[s]; });
        scatterOnePole (dampingSplit[s], channels, [s] (ChannelSaturator& c) -> OnePoleLowpass& { return c.dampingSplit.sections[s]; });
    }
    scatterFirstOrder (preEmphasis, channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.preEmphasis; });
    scatterFirstOrder (deEmphasis, channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.deEmphasis; });
    scatterFirstOrder (characterShelf, channels, [] (ChannelSaturator& c) -> FirstOrderSection& { return c.characterShelf; });
    scatterOnePole (grooveLowpass, channels, [] (ChannelSaturator& c) -> OnePoleLowpass& { return c.grooveLowpass; });
    scatterOnePole (highpass0, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airHighpass[0]; });
    scatterOnePole (highpass1, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airHighpass[1]; });
    scatterOnePole (bandLowpass, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airBandLowpass; });
    scatterOnePole (squareLowpass, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSquareLowpass; });
    scatterOnePole (smoothing0, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSmoothing[0]; });
    scatterOnePole (smoothing1, channels, [&] (ChannelSaturator& c) -> OnePoleLowpass& { return bankOf (c).airSmoothing[1]; });
    scatterFirstOrder (airShelf, channels, [&] (ChannelSaturator& c) -> FirstOrderSection& { return bankOf (c).airShelf; });
}
