#include "engine/FirstOrderFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct ShelfCase
{
    double sampleRate;
    double cornerHz;
    double gainDb;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name a failing
// case, instead of dumping the struct's raw bytes.
std::ostream& operator<< (std::ostream& os, const ShelfCase& c)
{
    return os << c.sampleRate << " Hz rate, " << c.cornerHz << " Hz corner, " << c.gainDb << " dB";
}

// The analog prototype (1 + s·g/ω) / (1 + s/(g·ω)) seen through the bilinear map prewarped at
// the corner: the digital frequency f lands at s = j·K·tan(π·f/fs), K = ω / tan(ω / 2fs).
double prototypeMagnitude (const ShelfCase& c, double f)
{
    const double w = 2.0 * pi * c.cornerHz;
    const double K = w / std::tan (w / (2.0 * c.sampleRate));
    // g is the square root of the full gain. At the corner s = jω, and |1 + jg| / |1 + j/g| = g,
    // half the decibels; for large s the ratio tends to g², all of them. At 6 dB that is about
    // 1.41 and 2.00.
    const double g = std::sqrt (std::pow (10.0, c.gainDb / 20.0));
    const std::complex<double> s (0.0, K * std::tan (pi * f / c.sampleRate));
    return std::abs ((1.0 + s * g / w) / (1.0 + s / (g * w)));
}

// Steady-state gain of a section for a sine, measured by running it.
double measuredGain (const FirstOrderCoefficients& c, double f, double fs)
{
    FirstOrderSection section;
    section.c = c;
    // The first 20000 samples are run but not summed, so the start-up transient has died away. The
    // 40000 summed ones need not hold whole cycles (200 Hz at 48 kHz gives 166.7), which leaves a
    // small error in the ratio.
    const int settle = 20000, n = 40000;
    double sumIn = 0.0, sumOut = 0.0;
    for (int i = 0; i < settle + n; ++i)
    {
        const double x = std::sin (2.0 * pi * f * i / fs);
        const double y = section.process (x);
        if (i >= settle)
        {
            sumIn += x * x;
            sumOut += y * y;
        }
    }
    return std::sqrt (sumOut / sumIn);
}

class ShelfDesign : public ::testing::TestWithParam<ShelfCase> {};
} // namespace

TEST_P (ShelfDesign, ForwardShelfFollowsItsPrototype)
{
    const auto c = GetParam();
    const auto forward = designShelf (c.sampleRate, c.cornerHz, c.gainDb, false);
    const double fullGain = std::pow (10.0, c.gainDb / 20.0);

    EXPECT_NEAR (filterMagnitudeAt (forward, 0.0, c.sampleRate), 1.0, 1e-12);
    // Half the sample rate maps to infinite s, so this end is compared with the full gain itself,
    // with a tolerance that scales with it.
    EXPECT_NEAR (filterMagnitudeAt (forward, 0.5 * c.sampleRate, c.sampleRate), fullGain, 1e-9 * fullGain);
    // Half the decibels at the corner.
    EXPECT_NEAR (20.0 * std::log10 (filterMagnitudeAt (forward, c.cornerHz, c.sampleRate)), 0.5 * c.gainDb, 1e-9);

    for (double f : { 50.0, 300.0, 1000.0, 2500.0, 7000.0, 0.4 * c.sampleRate })
        EXPECT_NEAR (filterMagnitudeAt (forward, f, c.sampleRate), prototypeMagnitude (c, f), 1e-9) << f << " Hz";
}

TEST_P (ShelfDesign, InverseIsTheExactReciprocal)
{
    const auto c = GetParam();
    const auto forward = designShelf (c.sampleRate, c.cornerHz, c.gainDb, false);
    const auto inverse = designShelf (c.sampleRate, c.cornerHz, c.gainDb, true);

    for (double f : { 0.0, 100.0, 1000.0, c.cornerHz, 9000.0, 0.49 * c.sampleRate })
        EXPECT_NEAR (filterMagnitudeAt (forward, f, c.sampleRate) * filterMagnitudeAt (inverse, f, c.sampleRate), 1.0, 1e-12)
            << f << " Hz";

    // In series on noise the pair gives the input back.
    FirstOrderSection a, b;
    a.c = forward;
    b.c = inverse;
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const double x = noise (random);
        worst = std::max (worst, std::abs (b.process (a.process (x)) - x));
    }
    // The first samples count too, so both sections must start without leftover state; otherwise a
    // decaying error would show here.
    EXPECT_LT (worst, 1e-12);
}

TEST_P (ShelfDesign, MagnitudeFormulaMatchesARunningSection)
{
    const auto c = GetParam();
    for (bool inverse : { false, true })
    {
        const auto coefficients = designShelf (c.sampleRate, c.cornerHz, c.gainDb, inverse);
        for (double f : { 200.0, c.cornerHz, 6000.0 })
            EXPECT_NEAR (filterMagnitudeAt (coefficients, f, c.sampleRate), measuredGain (coefficients, f, c.sampleRate), 2e-4)
                << f << " Hz, inverse " << inverse;
    }
}

// Boosts and cuts, with corners from about 0.03 to 0.35 of the sample rate. The lowest rate, 22050
// Hz, still keeps the highest fixed test frequency, 9000 Hz, below half the rate.
INSTANTIATE_TEST_SUITE_P (Designs, ShelfDesign,
                          ::testing::Values (ShelfCase { 48000.0, 2000.0, 6.0 }, ShelfCase { 48000.0, 2000.0, -6.0 },
                                             ShelfCase { 44100.0, 2000.0, 15.0 }, ShelfCase { 96000.0, 3000.0, 9.0 },
                                             ShelfCase { 48000.0, 3000.0, -9.0 }, ShelfCase { 192000.0, 8000.0, 9.0 },
                                             ShelfCase { 22050.0, 7717.5, 9.0 }));

TEST (ShelfDesign, ZeroDecibelsIsTheIdentity)
{
    // a = b, so b1 = a1 and the section cancels its own pole: every output equals its input
    // up to the rounding of one addition, and the error never accumulates.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (bool inverse : { false, true })
        {
            FirstOrderSection s;
            s.c = designShelf (fs, 2000.0, 0.0, inverse);
            EXPECT_EQ (s.c.b0, 1.0);
            // Pole and zero must coincide exactly, as any difference would leak past samples into
            // the output.
            EXPECT_EQ (s.c.b1, s.c.a1);
            std::mt19937 random (3);
            std::uniform_real_distribution<double> noise (-1.0, 1.0);
            for (int i = 0; i < 1000; ++i)
            {
                const double x = noise (random);
                ASSERT_NEAR (s.process (x), x, 1e-15);
            }
        }
}

TEST (ShelfDesign, WarpedFormMatchesTheDirectDesign)
{
    // A gliding shelf keeps the warp and changes only the gain; both routes must agree.
    const double fs = 48000.0, f = 3000.0;
    for (double db : { -9.0, -2.5, 0.0, 4.0, 9.0 })
    {
        const auto direct = designShelf (fs, f, db, false);
        // Dividing by 40 gives the square root of the full gain: at 9 dB about 1.679, whose square
        // is 2.818. Dividing by 20 would double the shelf's decibels.
        const auto warped = designShelfFromWarp (shelfWarp (fs, f), std::pow (10.0, db / 40.0), false);
        EXPECT_NEAR (warped.b0, direct.b0, 1e-14);
        EXPECT_NEAR (warped.b1, direct.b1, 1e-14);
        EXPECT_NEAR (warped.a1, direct.a1, 1e-14);
    }
}

// At slow rates the corners the chain asks for (2 kHz emphasis, 3 kHz character) lie at or
// beyond Nyquist. The design then holds the corner at 0.49·fs: pole and zero stay inside the
// unit circle, so the shelf and its inverse are both stable, and the shelf still gives half its
// decibels at the corner it was held to.
TEST (ShelfDesign, IsStableWithItsCornerHeldBelowNyquistAtEveryRate)
{
    std::vector<double> rates;
    for (double fs = 100.0; fs <= 8000.0; fs += 50.0)
        rates.push_back (fs);
    for (double fs : { 11025.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        rates.push_back (fs);

    for (double fs : rates)
        for (double corner : { 2000.0, 3000.0, 8000.0 })
            for (double db : { -15.0, -9.0, 4.0, 9.0, 15.0 })
                for (bool inverse : { false, true })
                {
                    const auto c = designShelf (fs, corner, db, inverse);
                    ASSERT_LT (std::abs (c.a1), 1.0) << fs << " Hz rate, " << corner << " Hz, " << db << " dB";
                    ASSERT_LT (std::abs (c.b1 / c.b0), 1.0) << fs << " Hz rate, " << corner << " Hz, " << db << " dB";

                    const double heldCorner = std::min (corner, 0.49 * fs);
                    const double sign = inverse ? -1.0 : 1.0;
                    EXPECT_NEAR (20.0 * std::log10 (filterMagnitudeAt (c, heldCorner, fs)), sign * 0.5 * db, 1e-9)
                        << fs << " Hz rate, " << corner << " Hz, " << db << " dB";
                    EXPECT_NEAR (filterMagnitudeAt (c, 0.0, fs), 1.0, 1e-12);
                }
}

TEST (ShelfDesign, HeldCornerIsTheSameDesignAsAskingForItDirectly)
{
    for (double fs : { 1000.0, 3000.0, 4000.0, 5000.0 })
        for (double corner : { 0.49 * fs, 0.5 * fs, 2000.0, 3000.0, 1.5 * fs, 100.0 * fs })
        {
            if (corner < 0.49 * fs)
                continue;
            const auto held = designShelf (fs, corner, 9.0, false);
            const auto direct = designShelf (fs, 0.49 * fs, 9.0, false);
            EXPECT_EQ (held.b0, direct.b0) << fs << " " << corner;
            EXPECT_EQ (held.b1, direct.b1) << fs << " " << corner;
            EXPECT_EQ (held.a1, direct.a1) << fs << " " << corner;
            EXPECT_EQ (shelfWarp (fs, corner), shelfWarp (fs, 0.49 * fs));
        }
}
