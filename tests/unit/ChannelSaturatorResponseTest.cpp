// The channel held against its design formulas: small-signal frequency response, harmonic
// content of a sine, and what the band meters read.

#include "SaturatorReference.h"

#include <gtest/gtest.h>

#include <string>

using namespace saturator_reference;

namespace
{
struct ResponseCase
{
    std::string name;
    double sampleRate;
    SaturatorSettings settings;
};

std::ostream& operator<< (std::ostream& os, const ResponseCase& c)
{
    return os << c.name;
}

ResponseCase responseCase (std::string name, double fs, bool cycle, double position, int factor,
                           double tone = 0.0, double bias = 0.0, double shape = 0.0, double character = 0.0,
                           double drive = 12.0)
{
    auto s = defaults();
    s.drive = drive;
    s.cycleModel = cycle;
    s.groovePosition = position;
    s.oversamplingFactor = factor;
    s.tone = tone;
    s.bias = bias;
    s.shape = shape;
    s.character = character;
    return { std::move (name), fs, s };
}

class SmallSignalResponse : public ::testing::TestWithParam<ResponseCase> {};
} // namespace

// With a tiny input the curve is its slope at the bias point, the pre- and de-emphasis cancel,
// and what is left is drive · makeup · slope through the DC blocker and the faded groove
// lowpass, all delayed by the stage latency; the character shelf acts on wet minus dry. The
// makeup is the level analysis of the reference tone through the same chain, worked out here.
TEST_P (SmallSignalResponse, MatchesTheLinearChain)
{
    const auto& c = GetParam();
    const double fs = c.sampleRate;
    const auto& s = c.settings;

    ChannelSaturator sat;
    sat.prepare (fs, s);
    const int latency = latencyFor (fs, s.oversamplingFactor);
    ASSERT_EQ (sat.getLatencySamples(), latency);

    const int n = 1 << 15;
    const double impulse = 1e-6;
    std::vector<double> x ((size_t) n, 0.0);
    x[0] = impulse;
    run (sat, x, 256);

    const double makeup = makeupGain (s, fs);
    EXPECT_NEAR (sat.getMakeup().makeupCurrent, makeup, 1e-10 * makeup);
    EXPECT_EQ (sat.getMakeup().makeupTarget, sat.getMakeup().makeupCurrent);

    const double k = curveExponent (effectiveShape (s));
    const double wetGain = driveGain (s) * makeup * curveSlope (0.6 * effectiveBias (s), k);

    for (double f : { 40.0, 200.0, 1000.0, 2000.0, 3000.0, 5000.0, 8000.0, 12000.0, 16000.0, 18000.0 })
    {
        if (f > 0.4 * fs)
            continue;
        const Complex wet = wetGain * dcBlocker (f, fs) * fadedGrooveLowpass (s, f, fs);
        const Complex expected = (1.0 + shelf (f, fs, 3000.0, 9.0 * s.character) * (wet - 1.0))
                                 * std::polar (1.0, -2.0 * pi * f * latency / fs);
        const Complex measured = dft (x, 0, n, f, fs) / impulse;
        EXPECT_LT (std::abs (measured - expected), 1e-3 * std::abs (expected))
            << f << " Hz: measured " << std::abs (measured) << " expected " << std::abs (expected);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Settings, SmallSignalResponse,
    ::testing::Values (responseCase ("defaults", 48000.0, true, 0.0, 4),
                       responseCase ("defaults1x", 48000.0, true, 0.0, 1),
                       responseCase ("defaults44k8x", 44100.0, true, 0.0, 8),
                       responseCase ("cycle0025", 48000.0, true, 0.025, 4),
                       responseCase ("cycle03", 48000.0, true, 0.3, 2),
                       responseCase ("cycle07", 48000.0, true, 0.7, 4),
                       responseCase ("cycle1", 48000.0, true, 1.0, 8),
                       responseCase ("cycle1at1x", 44100.0, true, 1.0, 1),
                       responseCase ("original0025", 48000.0, false, 0.025, 4),
                       responseCase ("original05", 44100.0, false, 0.5, 2),
                       responseCase ("original1", 48000.0, false, 1.0, 4),
                       responseCase ("toneBiasShape", 48000.0, true, 0.4, 4, 1.0, 0.3, 0.5),
                       responseCase ("negativeToneBias", 48000.0, false, 0.6, 8, -1.0, -0.7, 0.8),
                       responseCase ("characterUp", 48000.0, true, 0.5, 4, 0.0, 0.0, 0.0, 1.0),
                       responseCase ("characterDown", 44100.0, false, 0.2, 2, 0.5, 0.2, 0.3, -0.6),
                       // Inside the groove lowpass's fade-in, driven hard so that the upper
                       // harmonics the faded lowpass weighs carry much of the level.
                       responseCase ("cycleFadeHard", 44100.0, true, 0.01, 4, 0.0, 0.0, 1.0, 0.0, 40.0),
                       responseCase ("originalFadeHard", 48000.0, false, 0.04, 2, 0.5, 0.3, 0.8, 0.0, 36.0),
                       responseCase ("originalFadeSoft", 44100.0, false, 0.02, 1, -0.5, -0.2, 0.0, 0.4, 24.0)),
    [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
namespace
{
struct HarmonicCase
{
    std::string name;
    SaturatorSettings settings;
    double amplitude;
};

std::ostream& operator<< (std::ostream& os, const HarmonicCase& c)
{
    return os << c.name;
}

HarmonicCase harmonicCase (std::string name, double bias, double shape, double position, bool cycle, double amplitude)
{
    auto s = defaults();
    s.bias = bias;
    s.shape = shape;
    s.groovePosition = position;
    s.cycleModel = cycle;
    s.oversamplingFactor = 8;
    return { std::move (name), s, amplitude };
}

// Harmonic h (complex Fourier coefficient) of f(a·sin θ + b) − f(b) over one period.
Complex curveHarmonic (double a, double b, double k, int h)
{
    const int n = 8192;
    Complex acc;
    for (int i = 0; i < n; ++i)
    {
        const double t = 2.0 * pi * (i + 0.5) / n;
        acc += (curve (a * std::sin (t) + b, k) - curve (b, k)) * std::polar (1.0, -h * t);
    }
    return acc * (2.0 / n);
}

constexpr double fs = 48000.0;
constexpr double f0 = 1000.0;

// Harmonic amplitudes 1 .. 8 of the channel's steady output for a 1 kHz sine.
std::vector<double> measureHarmonics (const SaturatorSettings& s, double amplitude)
{
    ChannelSaturator sat;
    sat.prepare (fs, s);
    auto x = sine (24000, f0, fs, amplitude);
    run (sat, x, 100);
    // 100 whole periods after 0.3 s of settling: every harmonic sits on a DFT bin.
    std::vector<double> levels;
    for (int h = 1; h <= 8; ++h)
        levels.push_back (std::abs (dft (x, 14400, 4800, h * f0, fs)) * 2.0 / 4800.0);
    return levels;
}

class HarmonicContent : public ::testing::TestWithParam<HarmonicCase> {};
} // namespace

// The curve's own Fourier series at the drive and bias the settings imply, carried through
// the filters after the curve (de-emphasis, groove lowpass, DC blocker) at each harmonic.
TEST_P (HarmonicContent, FollowsTheCurvesFourierSeries)
{
    const auto& c = GetParam();
    const auto& s = c.settings;
    const auto levels = measureHarmonics (s, c.amplitude);

    const double E = emphasisDb (s);
    const double a = c.amplitude * driveGain (s) * std::abs (shelf (f0, fs, 2000.0, E));
    const double b = 0.6 * effectiveBias (s);
    const double k = curveExponent (effectiveShape (s));
    auto post = [&] (double f)
    { return std::abs (dcBlocker (f, fs) * fadedGrooveLowpass (s, f, fs) / shelf (f, fs, 2000.0, E)); };

    const double fundamental = std::abs (curveHarmonic (a, b, k, 1)) * post (f0);
    for (int h = 2; h <= 8; ++h)
    {
        const double expected = std::abs (curveHarmonic (a, b, k, h)) * post (h * f0) / fundamental;
        const double measured = levels[(size_t) h - 1] / levels[0];
        if (expected < 1e-4)
        {
            // Below −80 dB (even harmonics of a symmetric curve): only the floor matters.
            EXPECT_LT (measured, 2e-4) << "harmonic " << h;
            continue;
        }
        EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (expected), 0.05) << "harmonic " << h;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, HarmonicContent,
                          ::testing::Values (harmonicCase ("defaults", 0.0, 0.0, 0.0, true, 0.25),
                                             harmonicCase ("bias", 0.5, 0.0, 0.0, true, 0.25),
                                             harmonicCase ("negativeBias", -0.8, 0.0, 0.0, false, 0.1),
                                             harmonicCase ("hardShape", 0.0, 1.0, 0.0, true, 0.25),
                                             harmonicCase ("midShape", 0.3, 0.5, 0.0, false, 0.2),
                                             harmonicCase ("cycleGroove", 0.0, 0.0, 0.5, true, 0.05),
                                             harmonicCase ("originalGroove", 0.2, 0.4, 0.8, false, 0.1)),
                          [] (const auto& testInfo) { return testInfo.param.name; });

TEST (HarmonicContent, BiasBringsEvenHarmonicsASymmetricCurveHasNone)
{
    for (int factor : { 1, 2, 4, 8 })
    {
        auto s = defaults();
        s.oversamplingFactor = factor;
        const auto plain = measureHarmonics (s, 0.25);
        s.bias = 0.5;
        const auto biased = measureHarmonics (s, 0.25);

        // At 48 kHz the aliases of odd harmonics of 1 kHz fall on odd bins too, so even at 1x
        // the symmetric curve leaves the even bins empty.
        for (int h : { 2, 4, 6 })
        {
            EXPECT_LT (plain[(size_t) h - 1] / plain[0], 1e-6) << factor << "x, harmonic " << h;
            EXPECT_GT (biased[(size_t) h - 1] / biased[0], 1e-3) << factor << "x, harmonic " << h;
        }
        EXPECT_GT (plain[2] / plain[0], 1e-2) << factor << "x";
    }
}

TEST (HarmonicContent, HarderShapeIsCleanerBelowTheKnee)
{
    auto soft = defaults();
    auto hard = defaults();
    hard.shape = 1.0;

    // At a fifth of full scale into the curve the hard knee (k = 16) is nearly straight, the
    // soft one (k = 2) already bends: far less third harmonic.
    const auto quietSoft = measureHarmonics (soft, 0.05);
    const auto quietHard = measureHarmonics (hard, 0.05);
    EXPECT_LT (quietHard[2] / quietHard[0], 0.01 * quietSoft[2] / quietSoft[0]);
}

//==============================================================================
namespace
{
struct MeterCase
{
    double sampleRate;
    int factor;
    double air;
};

std::ostream& operator<< (std::ostream& os, const MeterCase& c)
{
    return os << c.sampleRate << " Hz " << c.factor << "x air " << c.air;
}

class BandMeters : public ::testing::TestWithParam<MeterCase> {};

SaturatorSettings meterSettings (int factor, double air)
{
    SaturatorSettings s; // drive 0 dB, no groove: the curve sees the input unchanged
    s.oversamplingFactor = factor;
    s.air = air;
    return s;
}
} // namespace

// For a tiny tone the exciter adds air² · (shelf − 1) times the curve's output (the squared
// branch is second order), and each meter reads that through its band-pass: mean square
// |bandpass|² · |air² · (S − 1)|² · A² / 2.
TEST_P (BandMeters, ReadTheExcitersAdditionThroughTheirBands)
{
    const auto& c = GetParam();
    const double fs = c.sampleRate;
    const double r = c.factor * fs;
    const double amplitude = 1e-5;

    for (int tone = 0; tone < ChannelSaturator::numBands; ++tone)
    {
        const double f = ChannelSaturator::bandCentresHz[(size_t) tone];
        if (0.45 * fs <= f)
            continue;

        ChannelSaturator sat;
        sat.prepare (fs, meterSettings (c.factor, c.air));
        auto x = sine ((int) (0.3 * fs), f, fs, amplitude);
        run (sat, x, 64);

        const double added = std::abs (c.air * c.air * (shelf (f, r, std::min (0.35 * r, 8000.0), 9.0) - 1.0)) * amplitude;
        double strongest = 0.0;
        int strongestBand = -1;
        for (int band = 0; band < ChannelSaturator::numBands; ++band)
        {
            const double centre = ChannelSaturator::bandCentresHz[(size_t) band];
            const double reading = sat.getBandMeanSquare (band);
            if (0.45 * fs <= centre)
            {
                EXPECT_EQ (reading, 0.0) << "inactive band " << band;
                continue;
            }
            const double expected = std::norm (bandPass (f, centre, r)) * added * added / 2.0;
            EXPECT_NEAR (reading, expected, 0.03 * expected) << "tone " << f << " Hz, band " << band;
            if (reading > strongest)
            {
                strongest = reading;
                strongestBand = band;
            }
        }
        EXPECT_EQ (strongestBand, tone);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, BandMeters,
                          ::testing::Values (MeterCase { 48000.0, 1, 1.0 }, MeterCase { 48000.0, 4, 0.7 },
                                             MeterCase { 44100.0, 2, 1.0 }, MeterCase { 44100.0, 8, 0.5 },
                                             MeterCase { 32000.0, 4, 1.0 }, MeterCase { 22050.0, 1, 1.0 },
                                             MeterCase { 96000.0, 2, 0.8 }));

TEST (BandMeters, BandsAboveTheRateStayAtZeroEvenWithContentThere)
{
    // A loud, bright signal with full air: every band the rate carries reads, the others never.
    for (double fs : { 22050.0, 32000.0, 44100.0 })
    {
        ChannelSaturator sat;
        sat.prepare (fs, meterSettings (2, 1.0));
        auto x = noise ((int) (0.2 * fs), 5, 0.5);
        run (sat, x, 128);
        for (int band = 0; band < ChannelSaturator::numBands; ++band)
        {
            const bool carried = 0.45 * fs > ChannelSaturator::bandCentresHz[(size_t) band];
            if (carried)
                EXPECT_GT (sat.getBandMeanSquare (band), 1e-8) << fs << " Hz, band " << band;
            else
                EXPECT_EQ (sat.getBandMeanSquare (band), 0.0) << fs << " Hz, band " << band;
        }
    }
}

TEST (BandMeters, RestAtZeroWithoutAirAndClearWhenAirReachesZero)
{
    const double fs = 48000.0;
    ChannelSaturator sat;
    sat.prepare (fs, meterSettings (4, 0.0));
    auto x = noise ((int) fs, 9, 0.5);
    std::vector<double> part (x.begin(), x.begin() + 4800);
    run (sat, part, 128);
    for (int band = 0; band < ChannelSaturator::numBands; ++band)
        EXPECT_EQ (sat.getBandMeanSquare (band), 0.0) << "band " << band;

    sat.setSettings (meterSettings (4, 1.0));
    part.assign (x.begin() + 4800, x.begin() + 9600);
    run (sat, part, 128);
    for (int band = 0; band < ChannelSaturator::numBands; ++band)
        EXPECT_GT (sat.getBandMeanSquare (band), 0.0) << "band " << band;

    // Air glides to 0 over the 20 ms ramp; the meters read until it gets there, then clear.
    sat.setSettings (meterSettings (4, 0.0));
    const int rampLength = (int) std::lround (0.02 * fs);
    part.assign (x.begin() + 9600, x.begin() + 9600 + rampLength - 1);
    run (sat, part, 128);
    EXPECT_GT (sat.getBandMeanSquare (0), 0.0);
    part.assign (1, 0.3);
    run (sat, part, 1);
    for (int band = 0; band < ChannelSaturator::numBands; ++band)
        EXPECT_EQ (sat.getBandMeanSquare (band), 0.0) << "band " << band;
}

//==============================================================================
namespace
{
struct CharacterGlideCase
{
    std::string name;
    double sampleRate;
    int factor;
    double from;
    std::vector<GlideChange> changes;
};

std::ostream& operator<< (std::ostream& os, const CharacterGlideCase& c)
{
    return os << c.name;
}

class CharacterGlide : public ::testing::TestWithParam<CharacterGlideCase> {};
} // namespace

// While "character" glides, the shelf on the added distortion is designed anew every sample
// for the glide's value, 9·value dB at 3 kHz. A twin channel at character 0 (the shelf faded
// out) gives the wet signal the shelf sees, and the dry signal is the input delayed by the
// latency, so the expected output is dry + shelf(wet − dry) run here with per-sample
// coefficients, faded by the character's on/off glide where that moves too.
TEST_P (CharacterGlide, RedesignsTheShelfForEverySampleOfTheGlide)
{
    const auto& c = GetParam();
    const double fs = c.sampleRate;
    const int length = (int) std::lround (0.02 * fs);
    const int latency = latencyFor (fs, c.factor);
    const int n = c.changes.back().at + 2 * length;

    auto s = defaults();
    s.oversamplingFactor = c.factor;
    s.groovePosition = 0.3;
    s.bias = 0.2;
    s.character = c.from;
    auto bareSettings = s;
    bareSettings.character = 0.0;

    ChannelSaturator shaped, bare;
    shaped.prepare (fs, s);
    bare.prepare (fs, bareSettings);
    ASSERT_EQ (shaped.getLatencySamples(), latency);

    const auto input = noise (n, 17, 0.5);
    auto out = input, wet = input;
    int done = 0;
    for (const auto& change : c.changes)
    {
        shaped.process (out.data() + done, change.at - done, nullptr);
        s.character = change.target;
        shaped.setSettings (s);
        done = change.at;
    }
    shaped.process (out.data() + done, n - done, nullptr);
    run (bare, wet, 128);

    // The on/off glide moves only when the shelf switches between off and on.
    std::vector<GlideChange> onChanges;
    double on = c.from != 0.0 ? 1.0 : 0.0;
    for (const auto& change : c.changes)
    {
        const double target = change.target != 0.0 ? 1.0 : 0.0;
        if (target != on)
            onChanges.push_back ({ change.at, target });
        on = target;
    }
    const auto value = glidePath (c.from, c.changes, length, n);
    const auto fade = glidePath (c.from != 0.0 ? 1.0 : 0.0, onChanges, length, n);

    double x1 = 0.0, y1 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double dry = i >= latency ? input[(size_t) (i - latency)] : 0.0;
        const double w = wet[(size_t) i];
        const auto k = shelfCoefficients (fs, 3000.0, 9.0 * value[(size_t) i]);
        const double e = w - dry;
        const double shelved = k.b0 * e + k.b1 * x1 - k.a1 * y1;
        x1 = e;
        y1 = shelved;
        const double q = fade[(size_t) i];
        const double expected = w + (dry + shelved - w) * q;
        ASSERT_NEAR (out[(size_t) i], expected, 1e-9) << "sample " << i << ", character " << value[(size_t) i];
    }
}

INSTANTIATE_TEST_SUITE_P (
    Glides, CharacterGlide,
    ::testing::Values (CharacterGlideCase { "up", 48000.0, 4, -0.8, { { 4800, 0.9 } } },
                       CharacterGlideCase { "fullSweepDown", 44100.0, 1, 1.0, { { 3000, -1.0 } } },
                       CharacterGlideCase { "retargetMidGlide", 48000.0, 2, 0.3, { { 4000, -0.6 }, { 4300, 0.8 } } },
                       CharacterGlideCase { "switchOnThenTurn", 48000.0, 8, 0.0, { { 2400, 0.7 }, { 2640, -0.5 } } },
                       CharacterGlideCase { "switchOff", 44100.0, 2, 0.6, { { 2000, 0.0 } } }),
    [] (const auto& testInfo) { return testInfo.param.name; });
