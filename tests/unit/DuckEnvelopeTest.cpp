/*
 * Tests a ducking gain stage against closed-form results. The stage takes its key from a
 * side-chain or from the programme above a split near 3 kHz, smooths it with separate attack and
 * release times, scales it by depth and turns it into a gain. The calls come in a fixed order:
 * prepare, then setBlockParameters for times, source and depth, then samples through processSample
 * or process, after which the reduction can be read in dB. Depth and source changes both ramp over
 * 20 ms, so a test either lets a ramp settle before it measures something else or puts the ramp
 * into the expected formula.
 */
#include "engine/DuckEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The gain for a reduction in dB.
double gainFor (double reductionDb)
{
    return std::pow (10.0, -reductionDb / 20.0);
}

// One-pole coefficient of a time constant: after tau the envelope has covered 1 - 1/e.
double coefficient (double milliseconds, double sampleRate)
{
    // The product over 1000 is the time constant in samples. For 2 ms at 48 kHz that is 96, which
    // gives a coefficient of about 0.0104.
    return 1.0 - std::exp (-1000.0 / (milliseconds * sampleRate));
}

int rampSamples (double sampleRate)
{
    return (int) std::lround (0.02 * sampleRate);
}

// dB of reduction per unit of envelope while below full reduction (24 dB at 0.25).
constexpr double dbPerEnvelope = 96.0;

// Prepared on construction, so that a test only has to set the block parameters before it runs
// samples.
struct Stage
{
    DuckEnvelope duck;

    explicit Stage (double sampleRate) { duck.prepare (sampleRate); }

    // Holds the four inputs constant and returns the gain of the last sample, or 1 if samples is
    // 0. The state carries over between calls, so tests can step with run (1, ...) and read
    // reduction() after each sample.
    double run (int samples, double l, double r, double sl, double sr)
    {
        double gain = 1.0;
        for (int i = 0; i < samples; ++i)
            gain = duck.processSample (l, r, sl, sr);
        return gain;
    }

    double reduction() const { return duck.getReductionDb(); }
};

// ---------------------------------------------------------------------------------------------
// Steady external keys

struct SteadyCase
{
    // The expected reduction is 96 dB times the larger magnitude of the two keys times depth; the
    // cases that reach full reduction stop at 24. For 0.05 and -0.02 at depth 0.5 that is 96 *
    // 0.05 * 0.5 = 2.4.
    double sampleRate, sideLeft, sideRight, depth, reductionDb;

    // GoogleTest prints a parameter with this operator; without it a failure would show the raw
    // bytes of the struct.
    friend std::ostream& operator<< (std::ostream& os, const SteadyCase& c)
    {
        return os << c.sampleRate << " Hz key (" << c.sideLeft << ", " << c.sideRight << ") depth " << c.depth;
    }
};

class DuckSteadyExternalKey : public ::testing::TestWithParam<SteadyCase> {};

TEST_P (DuckSteadyExternalKey, ReducesByDepthTimes24dBTimesFourTimesTheKey)
{
    const auto& c = GetParam();
    Stage stage (c.sampleRate);
    // The arguments are attack and release in ms, whether the external key is used, and depth. The
    // second of samples below is 1000 attack time constants and far longer than the 20 ms depth
    // ramp, so its last sample is the steady state.
    stage.duck.setBlockParameters (1.0, 50.0, true, c.depth);

    // A loud, bright programme must not matter while the external key is chosen.
    double gain = 1.0;
    for (int i = 0; i < (int) c.sampleRate; ++i)
    {
        const auto programme = 0.9 * std::sin (2.0 * pi * 9000.0 * i / c.sampleRate);
        gain = stage.duck.processSample (programme, -programme, c.sideLeft, c.sideRight);
    }
    EXPECT_NEAR (stage.reduction(), c.reductionDb, 1.0e-9);
    EXPECT_NEAR (gain, gainFor (c.reductionDb), 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Levels, DuckSteadyExternalKey,
                          ::testing::Values (SteadyCase { 48000.0, 0.125, 0.0, 1.0, 12.0 },
                                             SteadyCase { 48000.0, 0.0, -0.125, 1.0, 12.0 },
                                             SteadyCase { 44100.0, 0.25, 0.1, 1.0, 24.0 },
                                             SteadyCase { 48000.0, 0.9, -0.9, 1.0, 24.0 }, // beyond full reduction
                                             SteadyCase { 96000.0, 0.05, -0.02, 0.5, 2.4 },
                                             SteadyCase { 48000.0, -0.0625, 0.03, 0.75, 4.5 },
                                             SteadyCase { 22050.0, 0.2, 0.2, 0.25, 4.8 },
                                             SteadyCase { 48000.0, 0.5, 0.5, 1.7, 24.0 })); // depth clamped to 1

// ---------------------------------------------------------------------------------------------
// The internal key: the programme above the 3 kHz split

enum class Side
{
    left,
    right,
    both
};

// The side says which channels carry the tone. The expected reduction does not depend on it: the
// same tone on both channels must not add up to a larger key.
struct BandCase
{
    double sampleRate, frequency, amplitude;
    Side side;

    friend std::ostream& operator<< (std::ostream& os, const BandCase& c)
    {
        return os << c.sampleRate << " Hz, " << c.frequency << " Hz tone at " << c.amplitude << " side " << (int) c.side;
    }
};

class DuckInternalKey : public ::testing::TestWithParam<BandCase> {};

TEST_P (DuckInternalKey, FollowsTheProgrammeAboveThreeKilohertz)
{
    const auto& c = GetParam();
    // The split moves down at low rates. At 6 kHz, 3 kHz would be half the sample rate, where the
    // tangent has its pole, so 0.49 fs = 2940 Hz is used.
    const auto fs = c.sampleRate;

    // Three bilinear first-order low-passes at min(3 kHz, 0.49 fs); the key is what they remove.
    const auto k = std::tan (pi * std::min (3000.0, 0.49 * fs) / fs);
    // A first-order low-pass is 1 / (1 + j w / wc), and the bilinear transform maps a frequency f
    // to tan (pi f / fs). At the split this gives 1 / (1 + j).
    const std::complex<double> lowpass = 1.0 / std::complex<double> (1.0, std::tan (pi * c.frequency / fs) / k);
    // The subtraction is done on complex values because the low-passes also shift the phase. At
    // the split the cube is (-1 - j) / 4, so the result is |5 + j| / 4, about 1.27 and not below
    // 1.
    const auto highBandGain = std::abs (1.0 - lowpass * lowpass * lowpass);

    // Equal attack and release make the envelope a plain average of the rectified band, whose
    // mean for a sine is 2 / pi of its peak.
    const auto expected = dbPerEnvelope * 2.0 / pi * c.amplitude * highBandGain;
    // Four times the envelope is the fraction of full reduction. The envelope ripples around its
    // mean, so the mean has to stay clear of 1; clipped peaks would pull the average below the
    // formula.
    ASSERT_LT (4.0 * 2.0 / pi * c.amplitude * highBandGain, 0.9); // stays below full reduction

    Stage stage (fs);
    stage.duck.setBlockParameters (200.0, 200.0, false, 1.0);

    const int settle = (int) (3.0 * fs);
    const int measure = (int) fs; // a whole number of periods for a whole-hertz tone
    double sum = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const auto x = c.amplitude * std::sin (2.0 * pi * c.frequency * i / fs);
        const auto l = c.side == Side::right ? 0.0 : x;
        const auto r = c.side == Side::left ? 0.0 : x;
        stage.duck.processSample (l, r, 0.0, 0.0);
        if (i >= settle)
            sum += stage.reduction();
    }
    EXPECT_NEAR (sum / measure, expected, 0.01 * expected + 1.0e-6);
}

// No tone shares a factor with its sample rate, so one second samples the sine at as many
// different phases as there are samples, and the mean of its magnitude comes close to 2 / pi. A
// tone of 12 kHz at 48 kHz would hit only 0, 1, 0 and -1, with a mean of 0.5 instead of 0.637.
INSTANTIATE_TEST_SUITE_P (Frequencies, DuckInternalKey,
                          ::testing::Values (BandCase { 48000.0, 101.0, 0.5, Side::left },  // almost no key
                                             BandCase { 48000.0, 997.0, 0.25, Side::right },
                                             BandCase { 48000.0, 2999.0, 0.25, Side::both },
                                             BandCase { 48000.0, 5003.0, 0.2, Side::left },
                                             BandCase { 48000.0, 12343.0, 0.2, Side::right },
                                             BandCase { 44100.0, 3001.0, 0.2, Side::left },
                                             BandCase { 44100.0, 20011.0, 0.2, Side::both },
                                             BandCase { 96000.0, 7919.0, 0.2, Side::right },
                                             BandCase { 6000.0, 997.0, 0.2, Side::left },   // split at 0.49 fs
                                             BandCase { 6000.0, 2503.0, 0.2, Side::both }));

// ---------------------------------------------------------------------------------------------
// Attack and release

struct TimingCase
{
    double sampleRate, attackMs, releaseMs;
    double effectiveAttackMs, effectiveReleaseMs; // after the 0.1 ms and 1 ms floors

    friend std::ostream& operator<< (std::ostream& os, const TimingCase& c)
    {
        return os << c.sampleRate << " Hz attack " << c.attackMs << " release " << c.releaseMs;
    }
};

class DuckTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P (DuckTiming, AttackAndReleaseFollowTheirTimeConstants)
{
    const auto& c = GetParam();
    const auto fs = c.sampleRate;
    const double key = 0.2; // 19.2 dB when fully attacked
    const double depth = 1.0;

    Stage stage (fs);
    stage.duck.setBlockParameters (c.attackMs, c.releaseMs, true, depth);
    // After preparation the depth climbs from 0. That ramp has to be over, or it would multiply
    // the attack curve measured next.
    stage.run (2 * rampSamples (fs), 0.0, 0.0, 0.0, 0.0); // the depth ramp settles, the key is 0
    ASSERT_EQ (stage.reduction(), 0.0);

    // Attack: envelope = key (1 - exp (-t / tau)).
    const auto attackSamples = c.effectiveAttackMs * fs / 1000.0;
    // 8 time constants bring the envelope to 99.97 % of the key. For 0.1 ms at 48 kHz this is 39
    // samples.
    const int attackLength = (int) std::ceil (8.0 * attackSamples);
    for (int n = 1; n <= attackLength; ++n)
    {
        stage.run (1, 0.0, 0.0, key, 0.0);
        const auto expected = dbPerEnvelope * depth * key * (1.0 - std::exp (-n / attackSamples));
        ASSERT_NEAR (stage.reduction(), expected, 1.0e-9 * dbPerEnvelope) << "attack sample " << n;
    }

    // Release from there: envelope = start exp (-t / tau).
    const auto start = key * (1.0 - std::exp (-attackLength / attackSamples));
    // The release is measured from start, the value the attack really reached, since the envelope
    // never quite gets to the key.
    const auto releaseSamples = c.effectiveReleaseMs * fs / 1000.0;
    const int releaseLength = (int) std::ceil (3.0 * releaseSamples);
    for (int n = 1; n <= releaseLength; ++n)
    {
        stage.run (1, 0.0, 0.0, 0.0, 0.0);
        const auto expected = dbPerEnvelope * depth * start * std::exp (-n / releaseSamples);
        ASSERT_NEAR (stage.reduction(), expected, 1.0e-9 * dbPerEnvelope) << "release sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Times, DuckTiming,
                          ::testing::Values (TimingCase { 48000.0, 0.1, 1.0, 0.1, 1.0 },
                                             TimingCase { 48000.0, 0.02, 0.5, 0.1, 1.0 }, // floors
                                             TimingCase { 44100.0, 5.0, 150.0, 5.0, 150.0 },
                                             TimingCase { 96000.0, 20.0, 400.0, 20.0, 400.0 },
                                             TimingCase { 22050.0, 1.0, 2000.0, 1.0, 2000.0 },
                                             TimingCase { 48000.0, 200.0, 7.0, 200.0, 7.0 }));

TEST (DuckEnvelope, ShortestAttackAt48kHzCoversAboutAFifthPerSample)
{
    Stage stage (48000.0);
    stage.duck.setBlockParameters (0.1, 150.0, true, 1.0);
    stage.run (2000, 0.0, 0.0, 0.0, 0.0);
    stage.run (1, 0.0, 0.0, 0.2, 0.2);
    // Divided by the full 19.2 dB, the first sample shows the attack coefficient itself: 0.1 ms is
    // 4.8 samples, and 1 - exp (-1 / 4.8) is 0.188.
    EXPECT_NEAR (stage.reduction() / (dbPerEnvelope * 0.2), 0.188, 5.0e-4);
}

// ---------------------------------------------------------------------------------------------
// Depth

TEST (DuckEnvelope, ADepthChangeRampsOverTwentyMilliseconds)
{
    const double fs = 44100.0;
    const int n = rampSamples (fs);
    const double key = 0.15;
    Stage stage (fs);
    stage.duck.setBlockParameters (1.0, 100.0, true, 0.5);
    stage.run ((int) fs, 0.0, 0.0, key, key);
    ASSERT_NEAR (stage.reduction(), dbPerEnvelope * key * 0.5, 1.0e-9);

    // Only depth changes and the envelope already stands at the key, so the reduction follows the
    // ramp alone: from 7.2 dB through 10.8 dB at sample 441 of 882 to 14.4 dB, which must then
    // hold for 50 more samples.
    stage.duck.setBlockParameters (1.0, 100.0, true, 1.0);
    for (int i = 1; i <= n + 50; ++i)
    {
        stage.run (1, 0.0, 0.0, key, key);
        const auto depth = 0.5 + 0.5 * std::min (i, n) / (double) n;
        ASSERT_NEAR (stage.reduction(), dbPerEnvelope * key * depth, 1.0e-9) << i;
    }
}

TEST (DuckEnvelope, ZeroDepthNeverReduces)
{
    Stage stage (48000.0);
    std::mt19937 random (7);
    std::uniform_real_distribution<double> loud (-1.0, 1.0);

    // A block of 480 samples is half a 20 ms fade and the source flips with every block, so from
    // the third block on a switch arrives while the previous fade is half done. The checks are
    // exact: at depth 0 none of this may leave even a rounding error in the gain.
    for (int block = 0; block < 40; ++block)
    {
        // Both sources, either source-switch direction, attack and release at their extremes.
        stage.duck.setBlockParameters (block % 3 == 0 ? 0.1 : 200.0, block % 5 == 0 ? 1.0 : 2000.0, block % 2 == 0, 0.0);
        for (int i = 0; i < 480; ++i)
        {
            const auto gain = stage.duck.processSample (loud (random), loud (random), loud (random), loud (random));
            ASSERT_EQ (gain, 1.0);
            ASSERT_EQ (stage.reduction(), 0.0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Source switching

struct SwitchCase
{
    double sampleRate, attackMs, releaseMs;
    bool toExternal;

    friend std::ostream& operator<< (std::ostream& os, const SwitchCase& c)
    {
        return os << c.sampleRate << " Hz attack " << c.attackMs << " release " << c.releaseMs
                  << (c.toExternal ? " to external" : " to internal");
    }
};

class DuckSourceSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P (DuckSourceSwitch, BlendsTheKeysLinearlyOverTwentyMilliseconds)
{
    // Silent programme (internal key 0) and a steady external key k: during the switch the key
    // is a linear ramp between 0 and k over N samples, and the envelope is a one-pole filter of
    // that ramp. For a ramp of slope s from 0, a one-pole with coefficient c (a = 1 - c) gives
    //   e(n) = s (n - (a / c) (1 - a^n)),
    // and after the ramp it settles exponentially on the final key.
    const auto& c = GetParam();
    const auto fs = c.sampleRate;
    const int n = rampSamples (fs);
    const double k = 0.2;
    const double depth = 0.8;

    Stage stage (fs);
    // Starts on the opposite source and gives it one second, so that the depth ramp is over and
    // the envelope rests on the old key: 0 for the silent programme or 0.2 for the external key.
    stage.duck.setBlockParameters (c.attackMs, c.releaseMs, ! c.toExternal, depth);
    stage.run ((int) fs, 0.0, 0.0, k, k);
    ASSERT_NEAR (stage.reduction(), c.toExternal ? 0.0 : dbPerEnvelope * depth * k, 1.0e-9);

    stage.duck.setBlockParameters (c.attackMs, c.releaseMs, c.toExternal, depth);
    // Only one of the two times matters per case. Towards the external source the key rises and
    // the attack applies; towards the internal one it falls and the release applies.
    const auto coeff = coefficient (c.toExternal ? c.attackMs : c.releaseMs, fs);
    const auto a = 1.0 - coeff;
    const auto s = k / n;
    // After a few time constants the envelope trails the ramp by a / coeff samples, about 4.3 for
    // 0.1 ms at 48 kHz.
    auto onRamp = [&] (int i) { return s * (i - a / coeff * (1.0 - std::pow (a, i))); };

    for (int i = 1; i <= 4 * n; ++i)
    {
        stage.run (1, 0.0, 0.0, k, k);
        const auto rising = i <= n ? onRamp (i) : k - (k - onRamp (n)) * std::pow (a, i - n);
        // With one constant coefficient the filter is linear, so the fall from k to 0 is the rise
        // turned upside down.
        const auto envelope = c.toExternal ? rising : k - rising;
        ASSERT_NEAR (stage.reduction(), dbPerEnvelope * depth * envelope, 1.0e-7) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Switches, DuckSourceSwitch,
                          ::testing::Values (SwitchCase { 48000.0, 0.1, 150.0, true },
                                             SwitchCase { 48000.0, 5.0, 150.0, true },
                                             SwitchCase { 44100.0, 2.0, 1.0, false },
                                             SwitchCase { 44100.0, 0.1, 30.0, false },
                                             SwitchCase { 96000.0, 1.0, 10.0, true }));

TEST (DuckEnvelope, TheFirstBlockAfterPreparationTakesTheSourceAtOnce)
{
    const double fs = 48000.0;
    const int n = rampSamples (fs);
    const double k = 0.2, depth = 0.6;
    const auto a = 1.0 - coefficient (2.0, fs);

    for (int pass = 0; pass < 2; ++pass)
    {
        // A second preparation must behave as the first.
        Stage stage (fs);
        if (pass == 1)
        {
            // Leaves behind an envelope, a full depth and the other source, so that anything
            // prepare does not clear would shift the results of the second pass.
            stage.duck.setBlockParameters (2.0, 50.0, false, 1.0);
            stage.run (5000, 0.3, -0.3, 0.7, 0.7);
            stage.duck.prepare (fs);
        }

        // The envelope sees the full external key from the first sample; only the depth ramps in.
        stage.duck.setBlockParameters (2.0, 50.0, true, depth);
        for (int i = 1; i <= 2 * n; ++i)
        {
            stage.run (1, 0.0, 0.0, k, 0.0);
            // Two curves multiply here. At sample 480 the depth is half way at 0.3 and the
            // envelope, 5 time constants of 96 samples in, is at 99.3 % of 0.2, which gives about
            // 5.72 dB.
            const auto rampedDepth = depth * std::min (i, n) / (double) n;
            ASSERT_NEAR (stage.reduction(), dbPerEnvelope * rampedDepth * k * (1.0 - std::pow (a, i)), 1.0e-9)
                << "pass " << pass << " sample " << i;
        }
    }
}

TEST (DuckEnvelope, ExternalWithNothingConnectedReleasesToZero)
{
    const double fs = 48000.0;
    const int n = rampSamples (fs);
    const double releaseMs = 40.0;
    Stage stage (fs);
    stage.duck.setBlockParameters (1.0, releaseMs, false, 1.0);

    std::vector<float> bright ((size_t) fs);
    for (size_t i = 0; i < bright.size(); ++i)
        bright[i] = (float) (0.2 * std::sin (2.0 * pi * 12343.0 * (double) i / fs));
    std::vector<double> gains (bright.size());
    // Null side-chain pointers mean that nothing is connected. With the internal source they play
    // no part, and the bright tone ducks by itself.
    stage.duck.process (bright.data(), bright.data(), nullptr, nullptr, gains.data(), (int) bright.size());
    const auto ducked = stage.reduction();
    ASSERT_GT (ducked, 3.0);

    // After the source fade the key is exactly 0, so from there on the envelope only releases.
    stage.duck.setBlockParameters (1.0, releaseMs, true, 1.0);
    stage.duck.process (bright.data(), bright.data(), nullptr, nullptr, gains.data(), n);
    const auto atFadeEnd = stage.reduction();
    const int more = 2000;
    stage.duck.process (bright.data() + n, bright.data() + n, nullptr, nullptr, gains.data(), more);
    // 40 ms is 1920 samples, so 2000 samples leave about 35 % of the reduction. If the bright
    // programme still leaked into the key, more would remain.
    EXPECT_NEAR (stage.reduction(), atFadeEnd * std::pow (1.0 - coefficient (releaseMs, fs), more), 1.0e-9 * atFadeEnd);

    stage.duck.process (bright.data(), bright.data(), nullptr, nullptr, gains.data(), (int) bright.size());
    EXPECT_LT (stage.reduction(), 1.0e-6 * ducked);
    EXPECT_NEAR (gains.back(), 1.0, 1.0e-6);
}

TEST (DuckEnvelope, BlockStepMatchesTheSampleStepWithMonoAndMissingChannels)
{
    // A mono programme is the left channel on both sides; a mono side-chain the same.
    const double fs = 44100.0;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> signal (-0.5f, 0.5f);
    std::vector<float> main (2000), side (2000);
    for (size_t i = 0; i < main.size(); ++i)
    {
        main[i] = signal (random);
        side[i] = signal (random);
    }

    for (const bool external : { false, true })
    {
        // Each path needs a stage of its own, since processing advances the state. Float to double
        // is exact, so both stages see the same numbers and the gains can be compared without a
        // tolerance.
        Stage block (fs), sample (fs);
        block.duck.setBlockParameters (3.0, 80.0, external, 0.9);
        sample.duck.setBlockParameters (3.0, 80.0, external, 0.9);
        std::vector<double> gains (main.size());
        // A null right channel next to a left one means mono, unlike a pair of nulls, which counts
        // as silence.
        block.duck.process (main.data(), nullptr, side.data(), nullptr, gains.data(), (int) main.size());
        for (size_t i = 0; i < main.size(); ++i)
            ASSERT_EQ (gains[i], sample.duck.processSample (main[i], main[i], side[i], side[i])) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// Non-finite values

enum class Where
{
    sideLeft,
    sideRight,
    left,
    right
};

struct BadSampleCase
{
    double value;
    Where where;

    friend std::ostream& operator<< (std::ostream& os, const BadSampleCase& c)
    {
        return os << c.value << " in input " << (int) c.where;
    }
};

class DuckNonFiniteSample : public ::testing::TestWithParam<BadSampleCase> {};

TEST_P (DuckNonFiniteSample, CountsAsZero)
{
    const auto& c = GetParam();
    // Selects the source that the bad input feeds; with the other source the bad value might never
    // reach the key.
    const bool external = c.where == Where::sideLeft || c.where == Where::sideRight;
    Stage bad (48000.0), clean (48000.0);
    for (auto* s : { &bad, &clean })
        s->duck.setBlockParameters (0.5, 60.0, external, 1.0);

    std::mt19937 random (11);
    std::uniform_real_distribution<double> signal (-0.3, 0.3);
    for (int i = 0; i < 9600; ++i)
    {
        double in[4] = { signal (random), signal (random), signal (random), signal (random) };
        double cleanIn[4] = { in[0], in[1], in[2], in[3] };
        // The slots follow the argument order of processSample, programme first, which is not the
        // order of the enum.
        const auto slot = c.where == Where::left ? 0 : c.where == Where::right ? 1 : c.where == Where::sideLeft ? 2 : 3;
        // Bad values come at samples 3, 10, 17 and so on, with good ones between them, so that a
        // NaN caught in the envelope or in a recursive filter would show in the samples that
        // follow.
        if (i % 7 == 3)
        {
            in[slot] = c.value;
            cleanIn[slot] = 0.0;
        }
        const auto gain = bad.duck.processSample (in[0], in[1], in[2], in[3]);
        ASSERT_EQ (gain, clean.duck.processSample (cleanIn[0], cleanIn[1], cleanIn[2], cleanIn[3])) << i;
        ASSERT_TRUE (std::isfinite (bad.reduction()));
    }
    // Without any ducking in the clean stage, the equal gains above would prove nothing.
    EXPECT_GT (clean.reduction(), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Values, DuckNonFiniteSample,
                          ::testing::Values (BadSampleCase { std::numeric_limits<double>::quiet_NaN(), Where::sideLeft },
                                             BadSampleCase { std::numeric_limits<double>::infinity(), Where::sideRight },
                                             BadSampleCase { -std::numeric_limits<double>::infinity(), Where::sideLeft },
                                             BadSampleCase { std::numeric_limits<double>::quiet_NaN(), Where::left },
                                             BadSampleCase { std::numeric_limits<double>::infinity(), Where::right },
                                             BadSampleCase { -std::numeric_limits<double>::infinity(), Where::left }));

struct BadSettingCase
{
    double attackMs, releaseMs, depth, key;
    const char* what;

    friend std::ostream& operator<< (std::ostream& os, const BadSettingCase& c) { return os << c.what; }
};

class DuckNonFiniteGain : public ::testing::TestWithParam<BadSettingCase> {};

TEST_P (DuckNonFiniteGain, GivesUnityGainAndResetsTheStage)
{
    const auto& c = GetParam();
    const double fs = 48000.0;
    Stage stage (fs);
    stage.duck.setBlockParameters (c.attackMs, c.releaseMs, true, c.depth);
    // The bad setting stays in force for the whole loop, so each of the 2000 samples has to give
    // unity gain, not just the first.
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_EQ (stage.duck.processSample (0.1, 0.1, c.key, c.key), 1.0) << i;
        ASSERT_EQ (stage.reduction(), 0.0) << i;
    }

    // A stage that failed on its only sample (with programme in its split filters) is as good
    // as a freshly prepared one: the next block starts the source without a fade, the depth
    // from 0 and the filters from rest.
    // The internal source shows the filters, the external one the source start.
    for (const bool external : { false, true })
    {
        Stage failed (fs), fresh (fs);
        failed.duck.setBlockParameters (c.attackMs, c.releaseMs, true, c.depth);
        failed.run (1, 0.4, -0.4, c.key, c.key);
        failed.duck.setBlockParameters (3.0, 90.0, external, 0.7);
        fresh.duck.setBlockParameters (3.0, 90.0, external, 0.7);
        for (int i = 0; i < 3000; ++i)
        {
            const auto x = 0.3 * std::sin (0.05 * i);
            ASSERT_EQ (failed.duck.processSample (x, -x, 0.5 * x, 0.1), fresh.duck.processSample (x, -x, 0.5 * x, 0.1))
                << (external ? "external " : "internal ") << i;
        }
    }
}

// The NaN release row uses a key of 0, because a key above the envelope would select the attack
// and leave the release out of it. The other rows use 0.2, so that the envelope has to rise.
INSTANTIATE_TEST_SUITE_P (Settings, DuckNonFiniteGain,
                          ::testing::Values (BadSettingCase { 5.0, 150.0, std::numeric_limits<double>::quiet_NaN(), 0.2, "NaN depth" },
                                             BadSettingCase { std::numeric_limits<double>::quiet_NaN(), 150.0, 1.0, 0.2, "NaN attack" },
                                             BadSettingCase { 5.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, "NaN release" }));
} // namespace
