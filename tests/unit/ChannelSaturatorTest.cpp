// The channel's signal properties: dry alignment, mix and output gain, silence, level holding
// across settings changes, the glides of the shaping controls, ducking, damping, reset,
// block-size independence and the reuse of the other channel's level analysis.

#include "SaturatorReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace saturator_reference;

namespace
{
struct RateFactor
{
    double sampleRate;
    int factor;
};

std::ostream& operator<< (std::ostream& os, const RateFactor& c)
{
    return os << c.sampleRate << " Hz " << c.factor << "x";
}

const auto rateFactors = ::testing::Values (RateFactor { 48000.0, 1 }, RateFactor { 48000.0, 2 }, RateFactor { 48000.0, 4 },
                                            RateFactor { 48000.0, 8 }, RateFactor { 44100.0, 1 }, RateFactor { 44100.0, 2 },
                                            RateFactor { 44100.0, 4 }, RateFactor { 44100.0, 8 });

class DryPath : public ::testing::TestWithParam<RateFactor> {};
} // namespace

TEST_P (DryPath, MixZeroIsTheInputDelayedByTheLatencyTimesTheOutputGain)
{
    const auto [fs, factor] = GetParam();
    const int latency = latencyFor (fs, factor);
    const auto input = noise (4000, 11, 0.9);
    const std::vector<double> duckToZero (input.size(), 0.0);

    for (bool cycle : { false, true })
        for (double outGainDb : { 0.0, -7.5, 18.0 })
        {
            auto s = extremes (cycle, factor);
            s.mix = 0.0;
            s.outGain = outGainDb;
            ChannelSaturator sat;
            sat.prepare (fs, s);
            ASSERT_EQ (sat.getLatencySamples(), latency);

            // The dry path is taken before ducking, so even a duck gain of 0 leaves it alone.
            auto x = input;
            run (sat, x, 77, duckToZero.data());
            const double gain = std::pow (10.0, outGainDb / 20.0);
            for (int i = 0; i < (int) x.size(); ++i)
                ASSERT_EQ (x[(size_t) i], i < latency ? 0.0 : input[(size_t) (i - latency)] * gain)
                    << "sample " << i << ", output gain " << outGainDb << " dB";
        }
}

TEST_P (DryPath, MixBlendsDryAndWetLinearly)
{
    const auto [fs, factor] = GetParam();
    const auto input = sine (6000, 700.0, fs, 0.6);

    auto render = [&, fs = fs, factor = factor] (double mix)
    {
        auto s = extremes (true, factor);
        s.drive = 18.0;
        s.groovePosition = 0.4;
        s.outGain = -3.0;
        s.mix = mix;
        ChannelSaturator sat;
        sat.prepare (fs, s);
        auto x = input;
        run (sat, x, 100);
        return x;
    };

    const auto dry = render (0.0);
    const auto wet = render (1.0);
    for (double mix : { 0.25, 0.5, 0.9 })
    {
        const auto blend = render (mix);
        for (size_t i = 0; i < blend.size(); ++i)
            ASSERT_NEAR (blend[i], (1.0 - mix) * dry[i] + mix * wet[i], 1e-12) << "mix " << mix << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, DryPath, rateFactors);

//==============================================================================
namespace
{
class Silence : public ::testing::TestWithParam<RateFactor> {};
} // namespace

TEST_P (Silence, StaysDigitalSilenceAtExtremeSettings)
{
    const auto [fs, factor] = GetParam();
    for (bool cycle : { false, true })
        for (double bias : { -1.0, 1.0 })
            for (double shape : { 0.0, 0.37, 1.0 })
            {
                auto s = extremes (cycle, factor);
                s.bias = bias;
                s.shape = shape;
                s.character = -bias;
                s.tone = bias;
                ChannelSaturator sat;
                sat.prepare (fs, s);
                std::vector<double> x ((size_t) (0.1 * fs), 0.0);
                run (sat, x, 64);

                // And while every control glides to somewhere else.
                auto other = s;
                other.drive = 3.0;
                other.bias = -0.5 * bias;
                other.shape = 1.0 - shape;
                other.groovePosition = 0.3;
                other.tone = -bias;
                other.character = 0.0;
                other.cutter = 0.4;
                other.air = 0.6;
                other.mix = 0.7;
                sat.setSettings (other);
                std::vector<double> y ((size_t) (0.1 * fs), 0.0);
                run (sat, y, 64);

                for (double v : x)
                    ASSERT_EQ (v, 0.0);
                for (double v : y)
                    ASSERT_EQ (v, 0.0);
                for (int band = 0; band < ChannelSaturator::numBands; ++band)
                    EXPECT_EQ (sat.getBandMeanSquare (band), 0.0);
            }
}

INSTANTIATE_TEST_SUITE_P (Rates, Silence, rateFactors);

//==============================================================================
namespace
{
struct ChangeCase
{
    std::string name;
    std::function<void (SaturatorSettings&)> before;
    std::function<void (SaturatorSettings&)> after;
};

std::ostream& operator<< (std::ostream& os, const ChangeCase& c)
{
    return os << c.name;
}

const auto changeCases = ::testing::Values (
    ChangeCase { "driveUp", [] (SaturatorSettings& s) { s.drive = 0.0; }, [] (SaturatorSettings& s) { s.drive = 24.0; } },
    ChangeCase { "driveDown", [] (SaturatorSettings& s) { s.drive = 30.0; }, [] (SaturatorSettings& s) { s.drive = 6.0; } },
    ChangeCase { "shape", [] (SaturatorSettings& s) { s.shape = 0.0; }, [] (SaturatorSettings& s) { s.shape = 1.0; } },
    ChangeCase { "bias", [] (SaturatorSettings& s) { s.bias = 0.0; }, [] (SaturatorSettings& s) { s.bias = 0.7; } },
    ChangeCase { "tone", [] (SaturatorSettings& s) { s.tone = -1.0; }, [] (SaturatorSettings& s) { s.tone = 1.0; } },
    ChangeCase { "cycleGroove", [] (SaturatorSettings& s) { s.groovePosition = 0.0; },
                 [] (SaturatorSettings& s) { s.groovePosition = 1.0; } },
    ChangeCase { "originalGroove",
                 [] (SaturatorSettings& s)
                 {
                     s.cycleModel = false;
                     s.groovePosition = 0.1;
                 },
                 [] (SaturatorSettings& s)
                 {
                     s.cycleModel = false;
                     s.groovePosition = 0.9;
                 } },
    ChangeCase { "intoTheFade", [] (SaturatorSettings& s) { s.groovePosition = 0.0; },
                 [] (SaturatorSettings& s) { s.groovePosition = 0.03; } },
    ChangeCase { "withinTheFade",
                 [] (SaturatorSettings& s)
                 {
                     s.cycleModel = false;
                     s.groovePosition = 0.01;
                     s.drive = 30.0;
                 },
                 [] (SaturatorSettings& s)
                 {
                     s.cycleModel = false;
                     s.groovePosition = 0.045;
                     s.drive = 30.0;
                     s.shape = 1.0;
                 } },
    ChangeCase { "modelSwitch", [] (SaturatorSettings& s) { s.groovePosition = 0.6; },
                 [] (SaturatorSettings& s)
                 {
                     s.groovePosition = 0.6;
                     s.cycleModel = false;
                 } },
    ChangeCase { "everything",
                 [] (SaturatorSettings& s)
                 {
                     s.drive = 6.0;
                     s.shape = 0.2;
                 },
                 [] (SaturatorSettings& s)
                 {
                     s.drive = 20.0;
                     s.bias = -0.4;
                     s.shape = 0.8;
                     s.tone = 0.5;
                     s.groovePosition = 0.35;
                 } });

class LevelAcrossChanges : public ::testing::TestWithParam<ChangeCase> {};
} // namespace

// The makeup holds the 1 kHz reference tone at −12 dBFS at its own level, before, during and
// after a change of the shaping inputs. At rest the analysis and the audio differ only where
// the analysis simplifies (everything above the 16th harmonic at the 16th's weight, no
// decimation filter): within 0.25 dB. While the controls glide, the table is drawn with the
// new settings' emphasis and filter weights: within 0.75 dB, never stepping more than 0.2 dB
// from one period to the next. Without the makeup these changes move the level by 5 to 12 dB.
TEST_P (LevelAcrossChanges, ReferenceToneKeepsItsLevel)
{
    const double fs = 48000.0;
    const int period = 48;
    auto s = defaults();
    GetParam().before (s);
    auto t = defaults();
    GetParam().after (t);

    ChannelSaturator sat;
    sat.prepare (fs, s);
    const double amplitude = std::pow (10.0, -0.6);
    auto x = sine (48000, 1000.0, fs, amplitude);
    const int changeAt = 19200;
    const int settledAt = changeAt + 960 + 480; // glide plus latency and filter settling
    sat.process (x.data(), changeAt, nullptr);
    sat.setSettings (t);
    sat.process (x.data() + changeAt, (int) x.size() - changeAt, nullptr);

    const double reference = amplitude / std::sqrt (2.0);
    double previousDb = 0.0;
    for (int start = 4800; start + period <= (int) x.size(); start += period)
    {
        const double db = 20.0 * std::log10 (rms (x, start, period) / reference);
        const bool resting = start + period <= changeAt || start >= settledAt;
        EXPECT_LT (std::abs (db), resting ? 0.25 : 0.75) << "period starting at " << start;
        if (start > 4800)
        {
            EXPECT_LT (std::abs (db - previousDb), 0.2) << "step at " << start;
        }
        previousDb = db;
    }
}

// After a change and its 20 ms glide the channel plays exactly what a channel prepared with
// the new settings plays, once the filters' memories of the old sound have died away.
TEST_P (LevelAcrossChanges, GlideLandsOnThePreparedSound)
{
    const double fs = 44100.0;
    auto s = defaults();
    GetParam().before (s);
    s.character = 0.4;
    s.cutter = 0.2;
    s.air = 0.3;
    auto t = defaults();
    GetParam().after (t);
    t.character = -0.8;
    t.cutter = 0.7;
    t.air = 0.9;
    t.mix = 0.8;
    t.outGain = 4.0;

    ChannelSaturator moved, fresh;
    moved.prepare (fs, s);
    fresh.prepare (fs, t);
    auto x = noise (1000, 3, 0.4);
    run (moved, x, 100);
    moved.setSettings (t);

    const auto input = sine (44100, 440.0, fs, 0.3);
    auto a = input, b = input;
    run (moved, a, 100);
    run (fresh, b, 100);
    for (size_t i = 33075; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-9) << "sample " << i;
    EXPECT_DOUBLE_EQ (moved.getMakeup().makeupCurrent, fresh.getMakeup().makeupCurrent);
}

INSTANTIATE_TEST_SUITE_P (Changes, LevelAcrossChanges, changeCases, [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
namespace
{
class ControlGlide : public ::testing::TestWithParam<ChangeCase> {};
} // namespace

// Controls that need no new level analysis still glide over 20 ms. Per 1 ms period, the
// amplitude of the 5 kHz tone of a steady pair travels its way in small steps: a glide spread
// over 20 periods puts a few percent of its whole movement into each, a jump at its start or
// end would put a large share into one.
TEST_P (ControlGlide, MovesTheLevelWithoutSteps)
{
    const double fs = 48000.0;
    const int period = 48; // 1 ms holds whole periods of both tones
    auto s = defaults();
    GetParam().before (s);
    auto t = defaults();
    GetParam().after (t);

    ChannelSaturator sat;
    sat.prepare (fs, s);
    auto x = sine (14400, 1000.0, fs, 0.2);
    const auto high = sine (14400, 5000.0, fs, 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += high[i];
    const int changeAt = 9600;
    sat.process (x.data(), changeAt, nullptr);
    sat.setSettings (t);
    sat.process (x.data() + changeAt, (int) x.size() - changeAt, nullptr);

    std::vector<double> amplitudes;
    double largest = 0.0;
    for (int start = 4800; start + period <= (int) x.size(); start += period)
    {
        amplitudes.push_back (std::abs (dft (x, start, period, 5000.0, fs)) * 2.0 / period);
        largest = std::max (largest, amplitudes.back());
    }
    double travel = 0.0, largestStep = 0.0;
    for (size_t i = 1; i < amplitudes.size(); ++i)
    {
        const double step = std::abs (amplitudes[i] - amplitudes[i - 1]);
        travel += step;
        largestStep = std::max (largestStep, step);
    }
    EXPECT_GT (travel, 0.05 * largest); // the change is there at all
    EXPECT_LT (largestStep, 0.2 * travel);
}

INSTANTIATE_TEST_SUITE_P (
    Controls, ControlGlide,
    ::testing::Values (
        ChangeCase { "characterUp", [] (SaturatorSettings& s) { s.character = -1.0; }, [] (SaturatorSettings& s) { s.character = 1.0; } },
        ChangeCase { "characterOn", [] (SaturatorSettings& s) { s.character = 0.0; }, [] (SaturatorSettings& s) { s.character = -1.0; } },
        ChangeCase { "dampingOn", [] (SaturatorSettings& s) { s.cutter = 0.0; }, [] (SaturatorSettings& s) { s.cutter = 1.0; } },
        ChangeCase { "dampingDown", [] (SaturatorSettings& s) { s.cutter = 1.0; }, [] (SaturatorSettings& s) { s.cutter = 0.3; } },
        ChangeCase { "air", [] (SaturatorSettings& s) { s.air = 0.0; }, [] (SaturatorSettings& s) { s.air = 1.0; } },
        ChangeCase { "mix", [] (SaturatorSettings& s) { s.mix = 1.0; }, [] (SaturatorSettings& s) { s.mix = 0.0; } },
        ChangeCase { "outGain", [] (SaturatorSettings& s) { s.outGain = -18.0; }, [] (SaturatorSettings& s) { s.outGain = 18.0; } }),
    [] (const auto& testInfo) { return testInfo.param.name; });

TEST (ChannelSaturator, OnlyShapingInputsStartANewLevelTransition)
{
    const double fs = 48000.0;
    const int rampLength = (int) std::lround (0.02 * fs);
    ChannelSaturator sat;
    auto s = defaults();
    sat.prepare (fs, s);
    const double target = sat.getMakeup().makeupTarget;
    EXPECT_EQ (sat.getMakeup().makeupRemaining, 0);

    // Mix, output gain, character, damping and air glide, but the level analysis stands.
    s.mix = 0.4;
    s.outGain = 6.0;
    s.character = -0.3;
    s.cutter = 0.5;
    s.air = 0.8;
    sat.setSettings (s);
    EXPECT_EQ (sat.getMakeup().makeupRemaining, 0);
    EXPECT_EQ (sat.getMakeup().makeupTarget, target);

    // A tone change alters the emphasis around the curve and so the level it produces.
    s.tone = 0.5;
    sat.setSettings (s);
    EXPECT_EQ (sat.getMakeup().makeupRemaining, rampLength);
    EXPECT_NE (sat.getMakeup().makeupTarget, target);
}

TEST (ChannelSaturator, BlockSizeDoesNotChangeTheOutput)
{
    const double fs = 48000.0;
    auto s = extremes (true, 4);
    s.drive = 20.0;
    s.groovePosition = 0.5;
    s.mix = 0.8;
    const auto input = noise (9600, 21, 0.5);
    const auto duck = noise (9600, 22, 0.5);
    auto changed = s;
    changed.drive = 6.0;
    changed.character = -0.5;
    changed.cutter = 0.3;

    auto render = [&] (int block)
    {
        ChannelSaturator sat;
        sat.prepare (fs, s);
        auto x = input;
        for (int p = 0; p < (int) x.size(); p += block)
        {
            if (p <= 4800 && p + block > 4800)
            {
                // Settings arrive between calls; cut the block there.
                sat.process (x.data() + p, 4800 - p, duck.data() + p);
                sat.setSettings (changed);
                sat.process (x.data() + 4800, std::min (block, (int) x.size() - p) - (4800 - p), duck.data() + 4800);
                continue;
            }
            sat.process (x.data() + p, std::min (block, (int) x.size() - p), duck.data() + p);
        }
        return x;
    };

    const auto reference = render (1);
    for (int block : { 7, 64, 240, 1000 })
        EXPECT_EQ (render (block), reference) << "block " << block;
}

TEST (ChannelSaturator, ResetReturnsToTheFreshlyPreparedState)
{
    const double fs = 44100.0;
    auto s = extremes (false, 2);
    s.groovePosition = 0.7;
    s.drive = 15.0;
    ChannelSaturator used, fresh;
    used.prepare (fs, s);
    fresh.prepare (fs, s);

    auto x = noise (5000, 4, 0.8);
    run (used, x, 128);
    used.reset();

    // Nothing happens for an empty call.
    const auto before = x;
    used.process (x.data(), 0, nullptr);
    EXPECT_EQ (x, before);

    auto a = sine (4000, 2500.0, fs, 0.4);
    auto b = a;
    run (used, a, 128);
    run (fresh, b, 128);
    EXPECT_EQ (a, b);
}

TEST (ChannelSaturator, NullDuckGainsMeanUnity)
{
    const double fs = 48000.0;
    ChannelSaturator a, b;
    a.prepare (fs, defaults());
    b.prepare (fs, defaults());
    auto x = noise (3000, 8, 0.5);
    auto y = x;
    const std::vector<double> ones (x.size(), 1.0);
    run (a, x, 100, nullptr);
    run (b, y, 100, ones.data());
    EXPECT_EQ (x, y);
}

//==============================================================================
namespace
{
struct DuckCase
{
    double frequency;
    double duckGain;
};

std::ostream& operator<< (std::ostream& os, const DuckCase& c)
{
    return os << c.frequency << " Hz at duck gain " << c.duckGain;
}

class Ducking : public ::testing::TestWithParam<DuckCase> {};
} // namespace

// Ducking splits the input with three one-pole lowpasses at 3 kHz and scales the rest:
// (1 − L³)·d + L³. With a small signal everything after it is linear, so the output scales
// by that response.
TEST_P (Ducking, ScalesOnlyTheBandAboveTheSplit)
{
    const auto [f, d] = GetParam();
    const double fs = 48000.0;
    const int n = 24000;
    const std::vector<double> gains ((size_t) n, d);

    ChannelSaturator plain, ducked;
    plain.prepare (fs, defaults());
    ducked.prepare (fs, defaults());
    auto x = sine (n, f, fs, 1e-4);
    auto y = x;
    run (plain, x, 128);
    run (ducked, y, 128, gains.data());

    const auto L = onePoleLowpass (f, fs, 3000.0);
    const double expected = std::abs ((1.0 - L * L * L) * d + L * L * L);
    const int start = 12000, count = 12000;
    const double measured = std::abs (dft (y, start, count, f, fs) / dft (x, start, count, f, fs));
    EXPECT_NEAR (measured, expected, 1e-3 * std::max (expected, 0.01));
}

INSTANTIATE_TEST_SUITE_P (Bands, Ducking,
                          ::testing::Values (DuckCase { 100.0, 0.0 }, DuckCase { 1000.0, 0.0 }, DuckCase { 3000.0, 0.5 },
                                             DuckCase { 6000.0, 0.0 }, DuckCase { 12000.0, 0.25 }, DuckCase { 12000.0, 0.0 }));

//==============================================================================
namespace
{
struct DampingCase
{
    double cutter;
    double frequency;
    double amplitude;
    bool limited;
};

std::ostream& operator<< (std::ostream& os, const DampingCase& c)
{
    return os << "damping " << c.cutter << ", " << c.frequency << " Hz at " << c.amplitude;
}

class Damping : public ::testing::TestWithParam<DampingCase> {};
} // namespace

// The limiter acts on the band above 3 kHz once its envelope passes 10^((6 − 30·damping)/20):
// 2.0 at 0, 0.355 at 0.5, 0.063 at 1. Below that the output is the undamped one.
TEST_P (Damping, LimitsTheHighBandAboveItsThreshold)
{
    const auto c = GetParam();
    const double fs = 48000.0;
    SaturatorSettings s; // drive 0 dB, no groove, so the curve sees the pre-emphasised input
    auto damped = s;
    damped.cutter = c.cutter;

    ChannelSaturator plain, limiter;
    plain.prepare (fs, s);
    limiter.prepare (fs, damped);
    auto x = sine (24000, c.frequency, fs, c.amplitude);
    auto y = x;
    run (plain, x, 128);
    run (limiter, y, 128);

    const double ratioDb = 20.0 * std::log10 (rms (y, 12000, 12000) / rms (x, 12000, 12000));
    if (c.limited)
        EXPECT_LT (ratioDb, -3.0);
    else
        EXPECT_NEAR (ratioDb, 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Levels, Damping,
                          ::testing::Values (DampingCase { 1.0, 8000.0, 0.5, true }, DampingCase { 0.5, 8000.0, 0.9, true },
                                             DampingCase { 0.5, 8000.0, 0.25, false },
                                             DampingCase { 1.0, 8000.0, 0.04, false },
                                             DampingCase { 1.0, 100.0, 0.3, false }));

//==============================================================================
namespace
{
struct RestartCase
{
    std::string name;
    std::function<void (SaturatorSettings&)> start;
    std::function<void (SaturatorSettings&)> first;
    std::function<void (SaturatorSettings&)> second;
};

std::ostream& operator<< (std::ostream& os, const RestartCase& c)
{
    return os << c.name;
}

class ShapingGlides : public ::testing::TestWithParam<RestartCase> {};
} // namespace

// With everything around the curve at rest (1x, no tone, groove, damping, air or character,
// full mix) the channel is the DC blocker after makeup · (f(x·X + h) − f(h)). Fed a constant,
// with the blocker undone, it shows drive X, bias h and shape sample by sample. A second change
// of the shaping inputs 5 ms into a glide starts a new level transition, and drive, bias and
// shape set out afresh with it, from where they are to their targets in 20 ms, even those whose
// target stayed: so all three and the makeup arrive together, in the transition's last sample.
TEST_P (ShapingGlides, StartAfreshWithEveryNewLevelTransition)
{
    const auto& c = GetParam();
    const double fs = 48000.0;
    const int length = 960;
    SaturatorSettings s;
    s.oversamplingFactor = 1;
    c.start (s);
    auto a = s;
    c.first (a);
    auto b = a;
    c.second (b);

    ChannelSaturator sat;
    sat.prepare (fs, s);
    const int firstAt = 480, secondAt = firstAt + 240, n = secondAt + length + 240;
    const double level = 0.01;
    std::vector<double> out ((size_t) n), makeup ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        if (i == firstAt)
            sat.setSettings (a);
        if (i == secondAt)
            sat.setSettings (b);
        double v = level;
        sat.process (&v, 1, nullptr);
        out[(size_t) i] = v;
        makeup[(size_t) i] = sat.getMakeup().makeupCurrent;
    }

    auto path = [&] (double (*of) (const SaturatorSettings&))
    { return glidePath (of (s), { { firstAt, of (a) }, { secondAt, of (b) } }, length, n); };
    const auto drive = path (driveGain);
    const auto bias = path (effectiveBias);
    const auto shape = path (effectiveShape);

    const double R = 1.0 - 2.0 * pi * 10.0 / fs;
    double in1 = 0.0, out1 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double shaped = out[(size_t) i] - R * out1 + in1;
        in1 = shaped;
        out1 = out[(size_t) i];
        const double k = curveExponent (shape[(size_t) i]);
        const double h = 0.6 * bias[(size_t) i];
        const double expected = makeup[(size_t) i] * (curve (level * drive[(size_t) i] + h, k) - curve (h, k));
        ASSERT_NEAR (shaped, expected, 1e-9 * std::abs (expected)) << "sample " << i;
    }

    const double target = sat.getMakeup().makeupTarget;
    int arrived = secondAt;
    while (arrived < n && makeup[(size_t) arrived] != target)
        ++arrived;
    EXPECT_EQ (arrived, secondAt + length - 1);
}

INSTANTIATE_TEST_SUITE_P (
    Changes, ShapingGlides,
    ::testing::Values (RestartCase { "driveThenBias", [] (SaturatorSettings&) {},
                                     [] (SaturatorSettings& s) { s.drive = 18.0; },
                                     [] (SaturatorSettings& s) { s.bias = 0.5; } },
                       RestartCase { "biasThenDrive", [] (SaturatorSettings& s) { s.drive = 6.0; },
                                     [] (SaturatorSettings& s) { s.bias = -0.6; },
                                     [] (SaturatorSettings& s) { s.drive = 15.0; } },
                       RestartCase { "shapeThenBias", [] (SaturatorSettings& s) { s.drive = 12.0; },
                                     [] (SaturatorSettings& s) { s.shape = 0.7; },
                                     [] (SaturatorSettings& s) { s.bias = 0.3; } }),
    [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
namespace
{
// A reference channel, a `second` channel that is always given it, and a channel `alone` with
// the second's history that is never given one. Whatever the reference has been through,
// the second must end up exactly where the lone channel does.
struct ReuseHarness
{
    double fs = 48000.0;
    ChannelSaturator reference, second, alone;
    std::vector<double> input = noise (48000, 31, 0.5);
    size_t position = 0;

    std::vector<double> next (int n)
    {
        std::vector<double> x (input.begin() + (long) position, input.begin() + (long) position + n);
        position += (size_t) n;
        return x;
    }

    void setReference (const SaturatorSettings& s) { reference.setSettings (s); }

    void setSecond (const SaturatorSettings& s)
    {
        second.setSettings (s, &reference);
        alone.setSettings (s);
        const auto& a = second.getMakeup();
        const auto& b = alone.getMakeup();
        EXPECT_EQ (a.makeupTable, b.makeupTable);
        EXPECT_EQ (a.makeupCurrent, b.makeupCurrent);
        EXPECT_EQ (a.makeupTarget, b.makeupTarget);
        EXPECT_EQ (a.makeupStartDrive, b.makeupStartDrive);
        EXPECT_EQ (a.makeupLogRatio, b.makeupLogRatio);
        EXPECT_EQ (a.makeupRemaining, b.makeupRemaining);
        EXPECT_EQ (a.makeupFollowsDrive, b.makeupFollowsDrive);
    }

    // Both channels take every change, the reference first, as the processor pushes them.
    void push (const SaturatorSettings& s)
    {
        setReference (s);
        setSecond (s);
    }

    void runReference (int n)
    {
        auto x = next (n);
        reference.process (x.data(), n, nullptr);
    }

    void runSecond (int n)
    {
        auto x = next (n);
        auto y = x;
        second.process (x.data(), n, nullptr);
        alone.process (y.data(), n, nullptr);
        int firstDifference = -1;
        for (int i = 0; i < n && firstDifference < 0; ++i)
            if (x[(size_t) i] != y[(size_t) i])
                firstDifference = i;
        EXPECT_EQ (firstDifference, -1) << "given a reference " << x[(size_t) std::max (0, firstDifference)] << ", alone "
                                        << y[(size_t) std::max (0, firstDifference)];
    }

    void runBoth (int n)
    {
        const size_t at = position;
        runReference (n);
        position = at;
        runSecond (n);
    }
};

struct ReuseCase
{
    std::string name;
    std::function<void (ReuseHarness&)> scenario;
};

std::ostream& operator<< (std::ostream& os, const ReuseCase& c)
{
    return os << c.name;
}

SaturatorSettings changed (std::function<void (SaturatorSettings&)> change)
{
    auto s = defaults();
    change (s);
    return s;
}

class ReferenceChannel : public ::testing::TestWithParam<ReuseCase> {};
} // namespace

TEST_P (ReferenceChannel, MakesNoDifferenceToTheChannelGivenIt)
{
    ReuseHarness h;
    for (auto* c : { &h.reference, &h.second, &h.alone })
        c->prepare (h.fs, defaults());
    GetParam().scenario (h);
    // Play out whatever transitions are still running.
    h.runSecond (2000);
}

INSTANTIATE_TEST_SUITE_P (
    Histories, ReferenceChannel,
    ::testing::Values (
        // Both channels processed together: the second may take everything from the reference.
        // Changes 5 ms apart, so some arrive mid-glide.
        ReuseCase { "lockstep",
                    [] (ReuseHarness& h)
                    {
                        auto s = defaults();
                        s.drive = 24.0;
                        h.push (s);
                        h.runBoth (240);
                        s.mix = 0.5; // no new analysis
                        h.push (s);
                        h.runBoth (240);
                        s.shape = 0.6;
                        s.groovePosition = 0.2;
                        h.push (s);
                        h.runBoth (240);
                        s.drive = 3.0;
                        h.push (s);
                        h.runBoth (240);
                    } },
        // As in mono: the second channel takes every change but is not processed, so its
        // controls stand still while the reference's glide.
        ReuseCase { "secondNotProcessed",
                    [] (ReuseHarness& h)
                    {
                        h.push (changed ([] (SaturatorSettings& s) { s.drive = 24.0; }));
                        h.runReference (240);
                        h.push (changed ([] (SaturatorSettings& s) { s.drive = 6.0; s.bias = 0.4; s.shape = 0.3; }));
                        h.runReference (240);
                        h.push (changed ([] (SaturatorSettings& s) { s.drive = 6.0; s.bias = 0.4; s.shape = 0.3; s.tone = 0.5; }));
                        h.runReference (500);
                    } },
        // Only the tone moves, so drive, bias and shape stand still on both; only the gain in
        // use tells the reference's transition apart.
        ReuseCase { "secondNotProcessedToneOnly",
                    [] (ReuseHarness& h)
                    {
                        h.push (changed ([] (SaturatorSettings& s) { s.tone = 0.8; }));
                        h.runReference (240);
                        h.push (changed ([] (SaturatorSettings& s) { s.tone = -0.4; }));
                    } },
        // Level with the second channel but 5 ms into its transition: the second, coming back
        // from a change of its own to the reference's settings, starts a transition of its own.
        ReuseCase { "referenceAlreadyUnderWay",
                    [] (ReuseHarness& h)
                    {
                        const auto target = changed ([] (SaturatorSettings& s) { s.drive = 24.0; });
                        h.push (target);
                        h.runBoth (240);
                        h.setSecond (changed ([] (SaturatorSettings& s) { s.drive = 24.0; s.tone = 0.5; }));
                        h.setSecond (target);
                    } },
        // The curve is odd, so mirrored biases need the very same gain: the second, settled at
        // the mirrored bias, uses the reference's gain but glides its bias from elsewhere.
        ReuseCase { "mirroredBias",
                    [] (ReuseHarness& h)
                    {
                        h.push (changed ([] (SaturatorSettings& s) { s.bias = 0.5; }));
                        h.runBoth (2000);
                        h.setSecond (changed ([] (SaturatorSettings& s) { s.bias = -0.5; }));
                        h.runSecond (2000);
                        h.push (changed ([] (SaturatorSettings& s) { s.bias = 0.5; s.tone = 0.6; }));
                    } },
        // The reference holds other shaping inputs: its analysis is not the second's.
        ReuseCase { "referenceElsewhere",
                    [] (ReuseHarness& h)
                    {
                        h.setReference (changed ([] (SaturatorSettings& s) { s.drive = 30.0; }));
                        h.runReference (1000);
                        h.setSecond (changed ([] (SaturatorSettings& s) { s.drive = 10.0; }));
                        h.runSecond (240);
                        h.setReference (changed ([] (SaturatorSettings& s) { s.drive = 10.0; s.groovePosition = 0.2; }));
                        h.setSecond (changed ([] (SaturatorSettings& s) { s.drive = 10.0; s.tone = 0.2; }));
                    } },
        // A reference prepared at another rate weighs the harmonics differently.
        ReuseCase { "referenceAtOtherRate",
                    [] (ReuseHarness& h)
                    {
                        h.reference.prepare (44100.0, defaults());
                        h.push (changed ([] (SaturatorSettings& s) { s.drive = 20.0; s.tone = 1.0; }));
                    } },
        // A reference never prepared has no analysis to give.
        ReuseCase { "referenceNeverPrepared",
                    [] (ReuseHarness& h)
                    {
                        h.reference = ChannelSaturator();
                        h.setSecond (SaturatorSettings());
                    } }),
    [] (const auto& testInfo) { return testInfo.param.name; });
