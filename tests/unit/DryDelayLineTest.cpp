/*
 * Tests a delay line that mixes a processed (wet) signal with the input delayed by the chain's
 * latency. A test prepares the line with a rate, a delay and the starting bypass and delta states,
 * then feeds one sample at a time and typically retargets at sub-block starts. The expected values
 * come from the input itself: with a tolerance while a fade runs, exactly once it is over. The
 * last tests cover a changing delay, the limits of the ring, non-finite input and an unprepared
 * line.
 */
#include "engine/DryDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The values depend only on n and the seed. Callers give dry and wet different seeds, so that
// output taken from the wrong signal fails the comparison.
std::vector<float> noise (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> x (n);
    for (auto& v : x)
        v = d (rng);
    return x;
}

// Reference for the delay. With a delay of 37, n = 36 gives 0 and n = 37 gives x[0]. The
// comparison comes before the subtraction because size_t would wrap; delay must not be negative.
float delayed (const std::vector<float>& x, size_t n, int delay)
{
    return n >= (size_t) delay ? x[n - (size_t) delay] : 0.0f;
}

// Stricter than ==, which takes 0.0f and -0.0f for equal.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

int rampLength (double fs)
{
    return (int) std::lround (0.02 * fs);
}

// The block processing retargets once per sub-block; these tests do the same every 64 samples.
constexpr size_t subBlock = 64;
} // namespace

// ---------------------------------------------------------------------------------------------
// Bypass: the output fades to the input delayed by the latency, then is that input bit for bit.

struct LatencyCase
{
    double fs;
    int latency;
};

class DryBypass : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (DryBypass, FadesOverTwentyMillisecondsThenIsTheDelayedInputBitForBit)
{
    const auto c = GetParam();
    const int n = rampLength (c.fs);
    DryDelayLine line;
    line.prepare (c.fs, c.latency, false, false);

    // A multiple of subBlock, so a retarget falls exactly on this sample. It is also the longest
    // latency of these cases, so from here on the delayed input is signal and not leading zeros.
    const size_t switchAt = 4096;
    const auto x = noise (switchAt + (size_t) n + 5000, 3);
    const auto wet = noise (x.size(), 4);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const bool bypassOn = i >= switchAt;
        if (i % subBlock == 0)
            line.retarget (c.latency, bypassOn, false);
        const auto out = line.processSample (x[i], (double) wet[i]);
        const auto dry = (double) delayed (x, i, c.latency);

        if (i < switchAt)
            ASSERT_EQ (out, (double) wet[i]) << i; // bypass off: the wet signal untouched
        else if (i < switchAt + (size_t) n - 1)
        {
            // Sample k of the fade weighs the dry signal (k + 1) / n.
            const double b = (double) (i - switchAt + 1) / n;
            // At 48 kHz b starts at 1 / 960. The sample where it reaches 1 is left to the branch
            // below, which demands identical bits.
            ASSERT_NEAR (out, (1.0 - b) * wet[i] + b * dry, 1e-12) << i;
        }
        else
            ASSERT_TRUE (sameBits ((float) out, delayed (x, i, c.latency))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLatencies, DryBypass,
                          ::testing::Values (LatencyCase { 48000.0, 0 }, LatencyCase { 48000.0, 37 },
                                             LatencyCase { 44100.0, 123 }, LatencyCase { 96000.0, 4096 },
                                             LatencyCase { 8000.0, 1 }));

TEST (DryBypass, RampLengthIsTwentyMilliseconds)
{
    // At 48 kHz the fade is 960 samples: the last faded sample is still not the dry one.
    DryDelayLine line;
    line.prepare (48000.0, 0, false, false);
    line.retarget (0, true, false);
    // With dry 1 and wet 0 the output is the fade weight itself: 959 / 960 at k = 958 and exactly
    // 1 one sample later.
    for (int k = 0; k < 959; ++k)
        EXPECT_NE (line.processSample (1.0f, 0.0), 1.0) << k;
    EXPECT_EQ (line.processSample (1.0f, 0.0), 1.0);
    line.retarget (0, false, false);
    for (int k = 0; k < 959; ++k)
        EXPECT_NE (line.processSample (1.0f, 0.0), 0.0) << k;
    EXPECT_EQ (line.processSample (1.0f, 0.0), 0.0);
}

TEST (DryBypass, PreparedOnStartsAtTheDrySignalWithoutAFade)
{
    DryDelayLine line;
    // Both states are on and bypass wins: the outputs are 0, 0, 0.5 and -0.25, with no trace of
    // the wet 9.
    line.prepare (48000.0, 2, true, true);
    const float x[] = { 0.5f, -0.25f, 0.125f, 0.75f };
    for (size_t i = 0; i < std::size (x); ++i)
        EXPECT_EQ (line.processSample (x[i], 9.0), (double) delayed ({ std::begin (x), std::end (x) }, i, 2));
}

// Delta ramps in from sample 0 under a bypass that is already full, and the ramp must not show in
// the output even while it moves.
TEST (DryBypass, WithDeltaAlsoOnTheOutputIsStillTheDrySignal)
{
    DryDelayLine line;
    line.prepare (48000.0, 5, true, false);
    const auto x = noise (3000, 5);
    const auto wet = noise (x.size(), 6);
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i % subBlock == 0)
            line.retarget (5, true, true);
        ASSERT_TRUE (sameBits ((float) line.processSample (x[i], wet[i]), delayed (x, i, 5))) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Delta: what the chain adds. A chain that adds nothing (a pure delay of the latency, as the
// saturator at mix 0 is) leaves exact silence.

class DryDelta : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (DryDelta, OfAWetSignalThatIsTheAlignedDryOneIsExactSilence)
{
    const auto c = GetParam();
    const int n = rampLength (c.fs);
    DryDelayLine line;
    line.prepare (c.fs, c.latency, false, false);
    const size_t switchAt = 16 * subBlock;
    const auto x = noise (switchAt + (size_t) n + 4000, 8);
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i % subBlock == 0)
            line.retarget (c.latency, false, i >= switchAt);
        // Float to double is exact, so wet equals the line's own tap and the difference needs no
        // tolerance. Samples inside the ramp go unchecked, as delta is only partly in there.
        const double wet = delayed (x, i, c.latency);
        const auto out = line.processSample (x[i], wet);
        if (i < switchAt)
            ASSERT_EQ (out, wet);
        else if (i >= switchAt + (size_t) n - 1)
            ASSERT_EQ (out, 0.0) << i;
    }
}

TEST_P (DryDelta, LeavesWhatTheChainAddsOnceTheRampHasEnded)
{
    const auto c = GetParam();
    DryDelayLine line;
    line.prepare (c.fs, c.latency, false, true);
    const auto x = noise (5000, 9);
    const auto added = noise (x.size(), 10);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double wet = (double) delayed (x, i, c.latency) + (double) added[i];
        // The tolerance covers the rounding of the sum: its size is at most 2, where a double
        // rounds by about 1e-16.
        ASSERT_NEAR (line.processSample (x[i], wet), (double) added[i], 1e-15) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLatencies, DryDelta,
                          ::testing::Values (LatencyCase { 48000.0, 0 }, LatencyCase { 48000.0, 64 },
                                             LatencyCase { 44100.0, 511 }, LatencyCase { 192000.0, 3 }));

// ---------------------------------------------------------------------------------------------
// A changed latency: a 20 ms crossfade from the old tap to the new one.

TEST (DryLatencyChange, CrossfadesBetweenTheTapsAndThenIsTheNewTapExactly)
{
    const double fs = 48000.0;
    const int n = rampLength (fs);
    const int oldDelay = 10, newDelay = 200;
    DryDelayLine line;
    line.prepare (fs, oldDelay, true, false);

    // An exact ramp in float: the taps differ by 190 steps, a jump a crossfade must hide.
    const double step = 1.0 / 65536.0;
    auto x = [&] (long i) { return i >= 0 ? (float) (i * step) : 0.0f; };

    const long changeAt = 1000;
    double previous = 0.0, largestStep = 0.0;
    for (long i = 0; i < changeAt + n + 500; ++i)
    {
        // Sample 1000 is not a multiple of 64, so the change needs a retarget of its own.
        if (i % (long) subBlock == 0 || i == changeAt)
            line.retarget (i >= changeAt ? newDelay : oldDelay, true, false);
        const auto out = line.processSample (x (i), 0.0);
        if (i >= changeAt && i < changeAt + n - 1)
        {
            const double f = (double) (i - changeAt + 1) / n;
            ASSERT_NEAR (out, f * x (i - newDelay) + (1.0 - f) * x (i - oldDelay), 1e-12) << i;
        }
        else if (i >= changeAt + n - 1)
            ASSERT_EQ (out, (double) x (i - newDelay)) << i;
        else
            ASSERT_EQ (out, (double) x (i - oldDelay)) << i;
        if (i > oldDelay + 1)
            largestStep = std::max (largestStep, std::abs (out - previous));
        previous = out;
    }
    // One ramp step per sample, plus the tap difference spread over the fade: never the jump.
    EXPECT_LE (largestStep, step * (1.0 + (double) (newDelay - oldDelay) / n) * (1.0 + 1e-9));
}

TEST (DryLatencyChange, AChangeDuringACrossfadeIsTakenUpWhenItEnds)
{
    DryDelayLine line;
    line.prepare (48000.0, 0, false, false);
    line.retarget (100, false, false);
    EXPECT_TRUE (line.isCrossfading());
    for (int k = 0; k < 500; ++k)
        line.processSample (0.0f, 0.0);
    // Only 500 of the 960 fade samples have run, so the fade keeps its target of 100 and this
    // request has no effect yet.
    line.retarget (300, false, false);
    EXPECT_EQ (line.getCurrentDelay(), 100);
    for (int k = 0; k < 460; ++k)
        line.processSample (0.0f, 0.0);
    EXPECT_FALSE (line.isCrossfading());
    // The earlier request did not start by itself when the fade ended. The caller has to ask
    // again, as a retarget at each sub-block does.
    line.retarget (300, false, false);
    EXPECT_TRUE (line.isCrossfading());
    EXPECT_EQ (line.getCurrentDelay(), 300);
}

TEST (DryLatencyChange, DelaysAreKeptWithinTheRing)
{
    DryDelayLine line;
    line.prepare (48000.0, std::numeric_limits<int>::max(), false, false);
    // The largest delay is one less than the ring size: 196097 slots allow up to 196096 samples.
    EXPECT_EQ (line.getRingSize(), 4 * 48000 + 4096 + 1);
    EXPECT_EQ (line.getCurrentDelay(), line.getRingSize() - 1);
    line.prepare (48000.0, -5, false, false);
    EXPECT_EQ (line.getCurrentDelay(), 0);
    // -1 is clamped to 0, which is the current delay already, so no fade starts.
    line.retarget (-1, false, false);
    EXPECT_FALSE (line.isCrossfading());
}

// ---------------------------------------------------------------------------------------------

TEST (DryDelayLine, ANonFiniteInputIsStoredAsZeroAndNeverReachesTheOutput)
{
    DryDelayLine line;
    line.prepare (48000.0, 4, true, false);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    std::vector<float> x (64, 0.5f);
    // Bad values go in at 10, 17 and 24, so with a latency of 4 their zeros come out at 14, 21 and
    // 28.
    for (size_t k = 0; k < std::size (bad); ++k)
        x[10 + 7 * k] = bad[k];
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto out = line.processSample (x[i], 0.0);
        const auto expected = i < 4 ? 0.0 : (std::isfinite (x[i - 4]) ? (double) x[i - 4] : 0.0);
        ASSERT_EQ (out, expected) << i;
    }
}

// Neither bypass nor delta is on in a line that was just constructed, so processSample returns wet
// unchanged before any prepare.
TEST (DryDelayLine, UnpreparedItPassesTheWetSignal)
{
    DryDelayLine line;
    EXPECT_EQ (line.processSample (1.0f, 0.25), 0.25);
}
