#include "engine/GhostEchoLine.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The echo's output low-pass: bilinear one-pole at 4 kHz (or 0.49 fs), y = a (d + x1) + b y1.
double outputFilterA (double fs)
{
    const double k = std::tan (pi * std::min (0.49 * fs, 4000.0) / fs);
    return k / (k + 1.0);
}

double levelFromGhost (double ghost)
{
    return ghost > 0.0 ? std::pow (10.0, (36.0 * ghost - 48.0) / 20.0) : 0.0;
}

double feedbackCoefficient (double position, double fs)
{
    return 1.0 - std::exp (-2.0 * pi * std::min (0.49 * fs, 6000.0 - 4500.0 * position) / fs);
}

struct LineSetup
{
    double fs = 48000.0;
    int period = 24000;
    double level = 0.0;
    double feedback = 0.0;
    double position = 0.0;
};

GhostEchoLine makeLine (const LineSetup& s)
{
    GhostEchoLine line;
    EXPECT_TRUE (line.prepare (s.fs));
    line.setLevel (s.level);
    line.setPeriod (s.period);
    line.setFeedback (s.feedback, 1.0 + 5.0 * s.position, feedbackCoefficient (s.position, s.fs));
    line.jumpToTargets();
    return line;
}

std::vector<double> run (GhostEchoLine& line, std::vector<double> x)
{
    for (auto& v : x)
        v = line.processSample (v);
    return x;
}

std::vector<double> impulse (size_t length, double amplitude, size_t at = 0)
{
    std::vector<double> x (length, 0.0);
    x[at] = amplitude;
    return x;
}

double sum (const std::vector<double>& y, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += y[i];
    return s;
}

size_t firstNonZero (const std::vector<double>& y, size_t from)
{
    for (size_t i = from; i < y.size(); ++i)
        if (y[i] != 0.0)
            return i;
    return y.size();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// An impulse comes back once per rotation for every choice and tempo, at the level the level
// rule gives, and each further rotation is the feedback amount quieter.

struct EchoCase
{
    int choice;
    double tempo, quarterNotesPerBar, fs;
    int expectedPeriod; // worked out by hand from the choice's period
    double ghost, memory;
};

class RotationEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P (RotationEcho, ArrivesOncePerRotationAtTheLevelAndFeedbackGiven)
{
    const auto c = GetParam();
    const auto seconds = TarnelProcessor::getGhostPeriodSeconds (c.choice, c.tempo, c.quarterNotesPerBar);
    const int period = TarnelProcessor::getGhostPeriodSamples (seconds, c.fs);
    ASSERT_EQ (period, c.expectedPeriod);

    const double level = levelFromGhost (c.ghost);
    const double feedback = 0.72 * c.memory;
    auto line = makeLine ({ c.fs, period, level, feedback, 0.0 });

    // Small enough that tanh (g x) / g is x to well below the tolerances used here.
    const double a = std::ldexp (1.0, -10);
    const auto p = (size_t) period;
    const auto y = run (line, impulse (3 * p + 6000, a));

    EXPECT_EQ (y[0], a);
    EXPECT_EQ (firstNonZero (y, 1), p) << "the first echo is exactly one rotation late";
    EXPECT_NEAR (y[p], level * outputFilterA (c.fs) * a, 1e-12 * a);

    // The output filter has unity gain at DC, so each rotation's echo sums to its level.
    EXPECT_NEAR (sum (y, p, 2 * p), level * a, 1e-4 * level * a);
    EXPECT_NEAR (sum (y, 2 * p, 3 * p), level * feedback * a, 1e-4 * level * a);
    EXPECT_NEAR (sum (y, 3 * p, y.size()), level * feedback * feedback * a, 1e-4 * level * a);
    if (feedback > 0.0)
        EXPECT_EQ (firstNonZero (y, p + 5000), 2 * p) << "the second echo is two rotations late";
    else
        EXPECT_EQ (firstNonZero (y, p + 5000), y.size()) << "without memory there is one echo only";
}

INSTANTIATE_TEST_SUITE_P (
    ChoicesAndTempi, RotationEcho,
    ::testing::Values (EchoCase { 0, 120.0, 4.0, 48000.0, 86400, 1.0, 1.0 },     // 33 1/3 rpm: 1.8 s
                       EchoCase { 0, 120.0, 4.0, 44100.0, 79380, 0.5, 0.5 },     // 1.8 s at 44.1 kHz
                       EchoCase { 1, 90.0, 3.0, 48000.0, 64000, 0.75, 0.25 },    // 45 rpm: 4/3 s
                       EchoCase { 2, 120.0, 4.0, 48000.0, 36923, 1.0, 0.0 },     // 78 rpm: 0.76923 s
                       EchoCase { 3, 120.0, 4.0, 48000.0, 24000, 0.25, 1.0 },    // a beat at 120 bpm
                       EchoCase { 3, 10.0, 4.0, 48000.0, 144000, 1.0, 0.5 },     // 10 bpm counts as 20
                       EchoCase { 4, 20.0, 4.0, 48000.0, 576000, 1.0, 0.5 },     // a 4/4 bar at 20 bpm: 12 s
                       EchoCase { 4, 140.0, 3.5, 96000.0, 144000, 0.5, 1.0 },    // 7/8 at 140 bpm: 1.5 s
                       EchoCase { 4, 20.0, 16.0, 48000.0, 1152000, 1.0, 0.5 })); // 48 s, played as 24 s

// ---------------------------------------------------------------------------------------------
// The level, feedback, drive and darkness rules as numbers.

struct LevelCase
{
    double ghost, expectedDb;
};

class GhostLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P (GhostLevel, RisesFromMinus48ToMinus12Decibels)
{
    const auto c = GetParam();
    const auto gain = TarnelProcessor::getGhostLevelGain (c.ghost);
    EXPECT_NEAR (20.0 * std::log10 (gain), c.expectedDb, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Table, GhostLevel,
                          ::testing::Values (LevelCase { 1.0e-3, -47.964 }, LevelCase { 0.25, -39.0 },
                                             LevelCase { 0.5, -30.0 }, LevelCase { 1.0, -12.0 }));

TEST (GhostLevel, IsSilentAtZeroAndBelow)
{
    for (const double ghost : { 0.0, -0.5, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (TarnelProcessor::getGhostLevelGain (ghost), 0.0) << ghost;
}

struct ControlCase
{
    double value, feedback, drive, cornerHz, fs;
};

class GhostControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P (GhostControls, FollowMemoryAndGroovePosition)
{
    const auto c = GetParam();
    EXPECT_DOUBLE_EQ (GhostEchoLine::feedbackFor (c.value), c.feedback);
    EXPECT_DOUBLE_EQ (GhostEchoLine::driveFor (c.value), c.drive);
    // A one-pole smoother with coefficient c has pole 1 - c = exp (-2 pi f / fs).
    const auto coefficient = GhostEchoLine::filterCoefficientFor (c.value, c.fs);
    EXPECT_NEAR (-std::log (1.0 - coefficient) * c.fs / (2.0 * pi), c.cornerHz, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Table, GhostControls,
                          ::testing::Values (ControlCase { 0.0, 0.0, 1.0, 6000.0, 48000.0 },
                                             ControlCase { 0.5, 0.36, 3.5, 3750.0, 48000.0 },
                                             ControlCase { 1.0, 0.72, 6.0, 1500.0, 48000.0 },
                                             ControlCase { 2.0, 0.72, 6.0, 1500.0, 44100.0 },
                                             ControlCase { -1.0, 0.0, 1.0, 6000.0, 96000.0 },
                                             ControlCase { 0.0, 0.0, 1.0, 3920.0, 8000.0 })); // 0.49 fs

// A loud impulse: the second echo starts with the feedback filter's first step, saturated by the
// drive, so its first sample shows feedback, drive and darkness together.
struct DriveCase
{
    double position, memory;
};

class GhostRepeats : public ::testing::TestWithParam<DriveCase> {};

TEST_P (GhostRepeats, AreSaturatedAndDarkenedByTheGroovePosition)
{
    const auto c = GetParam();
    const double fs = 48000.0;
    const int period = 24000;
    const double level = levelFromGhost (1.0);
    const double feedback = 0.72 * c.memory;
    auto line = makeLine ({ fs, period, level, feedback, c.position });

    const auto y = run (line, impulse (2 * period + 10, 1.0));
    const double g = 1.0 + 5.0 * c.position;
    const double firstRepeat = feedback * std::tanh (g * feedbackCoefficient (c.position, fs)) / g;
    EXPECT_NEAR (y[2 * (size_t) period], level * outputFilterA (fs) * firstRepeat, 1e-6 * level * firstRepeat);
}

INSTANTIATE_TEST_SUITE_P (Table, GhostRepeats,
                          ::testing::Values (DriveCase { 0.0, 1.0 }, DriveCase { 0.5, 1.0 }, DriveCase { 1.0, 1.0 },
                                             DriveCase { 0.25, 0.5 }, DriveCase { 1.0, 0.3 }));

// ---------------------------------------------------------------------------------------------
// Period changes: a 20 ms crossfade between the taps, never a jump.

TEST (GhostPeriodCrossfade, MovesBetweenTapsWithoutAClick)
{
    const double fs = 48000.0;
    const int n = 960;
    const int p1 = 20000, p2 = 40000;
    const double level = levelFromGhost (1.0);
    auto line = makeLine ({ fs, p1, level, 0.0, 0.0 });

    // A slow ramp: two taps 20000 samples apart differ by 0.2, a step the ear would hear.
    const double slope = 1.0e-5;
    std::vector<double> y;
    double maxStep = 0.0;
    int i = 0;
    auto feed = [&] (int count)
    {
        for (int k = 0; k < count; ++k, ++i)
        {
            y.push_back (line.processSample (slope * i));
            if (y.size() > 1)
                maxStep = std::max (maxStep, std::abs (y.back() - y[y.size() - 2]));
        }
    };

    feed (p2 + 1000);
    line.setPeriod (p2);
    EXPECT_TRUE (line.isCrossfading());
    feed (n - 1);
    EXPECT_TRUE (line.isCrossfading()) << "the crossfade lasts 20 ms";
    feed (1);
    EXPECT_FALSE (line.isCrossfading());
    feed (3000);

    // Steady state changes by (1 + level) slope per sample; the crossfade adds at most
    // level x (tap difference) / n per sample. A jump would add level x a x 0.2 at once.
    const double bound = (1.0 + level) * slope + level * (p2 - p1) * slope / n;
    EXPECT_LE (maxStep, bound * 1.01);

    // Afterwards the echo is the new tap: the echo part equals the ramp p2 samples ago.
    const auto last = y.size() - 1;
    // (The output filter lags a ramp by under two samples, hence the tolerance.)
    EXPECT_NEAR (y[last] - slope * (double) last, level * slope * (double) (last - (size_t) p2), 1e-5);
}

TEST (GhostPeriodCrossfade, AChangeDuringACrossfadeWaitsForItsEnd)
{
    auto line = makeLine ({ 48000.0, 1000, 0.1, 0.0, 0.0 });
    line.setPeriod (2000);
    for (int k = 0; k < 480; ++k)
        line.processSample (0.0);
    line.setPeriod (3000);
    EXPECT_EQ (line.getCurrentDelay(), 2000);
    for (int k = 0; k < 480; ++k)
        line.processSample (0.0);
    EXPECT_FALSE (line.isCrossfading());
    EXPECT_EQ (line.getCurrentDelay(), 2000);
    line.processSample (0.0);
    EXPECT_TRUE (line.isCrossfading());
    EXPECT_EQ (line.getCurrentDelay(), 3000);
}

TEST (GhostPeriodCrossfade, AJumpTakesTheNewTapAtOnce)
{
    auto line = makeLine ({ 48000.0, 1000, 0.1, 0.0, 0.0 });
    line.setPeriod (5000);
    line.jumpToTargets();
    EXPECT_FALSE (line.isCrossfading());
    EXPECT_EQ (line.getCurrentDelay(), 5000);
    const auto y = run (line, impulse (6000, 1.0));
    EXPECT_EQ (firstNonZero (y, 1), 5000u);
}

// ---------------------------------------------------------------------------------------------
// The 24 s ring.

class GhostRing : public ::testing::TestWithParam<double> {};

TEST_P (GhostRing, HoldsTwentyFourSecondsAndClampsLongerPeriods)
{
    const double fs = GetParam();
    GhostEchoLine line;
    ASSERT_TRUE (line.prepare (fs));
    const int longest = (int) std::ceil (24.0 * fs);
    EXPECT_EQ (line.getRingSize(), longest + 1);
    line.setPeriod (std::numeric_limits<int>::max());
    EXPECT_EQ (line.getTargetDelay(), longest);
    line.setPeriod (0);
    EXPECT_EQ (line.getTargetDelay(), 1);
}

INSTANTIATE_TEST_SUITE_P (Rates, GhostRing, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0, 192000.0));

TEST (GhostRing, PeriodsBeyondTwentyFourSecondsArePlayedAtTwentyFour)
{
    for (const double fs : { 44100.0, 48000.0 })
    {
        const auto seconds = TarnelProcessor::getGhostPeriodSeconds (4, 20.0, 16.0);
        EXPECT_DOUBLE_EQ (seconds, 48.0);
        EXPECT_EQ (TarnelProcessor::getGhostPeriodSamples (seconds, fs), (int) std::lround (24.0 * fs));
    }
}

TEST (GhostRing, UnusableRatesLeaveAnEmptyLineThatPassesItsInput)
{
    for (const double fs : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1.0e9 })
    {
        GhostEchoLine line;
        EXPECT_FALSE (line.prepare (fs)) << fs;
        EXPECT_EQ (line.getRingSize(), 0);
        EXPECT_EQ (line.processSample (0.25), 0.25);
    }
}

// ---------------------------------------------------------------------------------------------
// Level 0, reset and unusable output.

TEST (GhostLine, AtLevelZeroTheOutputIsTheInputButTheRingStillFills)
{
    const int period = 12000;
    auto line = makeLine ({ 48000.0, period, 0.0, 0.72, 0.5 });
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (period - 2000);
    for (auto& v : x)
        v = noise (rng);
    x[0] = 0.5;
    const auto y = run (line, x);
    EXPECT_EQ (y, x);

    // Raised before the rotation comes round, the ghost plays the rotation recorded at level 0.
    const double level = levelFromGhost (1.0);
    line.setLevel (level);
    for (int k = 0; k < 2000; ++k)
        line.processSample (0.0);
    // Sample 12000 reads what was written at 0 (0.5, nothing had been fed back yet); the tap
    // before it lies behind the filled count, so the filter starts from silence.
    const double echo = line.processSample (0.0);
    EXPECT_NEAR (echo, level * outputFilterA (48000.0) * 0.5, 1e-12);
}

TEST (GhostLine, AfterAResetNothingWrittenBeforeIsHeard)
{
    const int period = 4000;
    auto line = makeLine ({ 48000.0, period, levelFromGhost (1.0), 0.5, 0.0 });
    auto y = run (line, impulse (1000, 1.0));
    line.reset();
    EXPECT_EQ (line.getFilledCount(), 0);

    // The impulse before the reset would come back at 4000; one 500 samples after it comes back
    // a rotation later, as the ring refills.
    y = run (line, impulse (6000, 1.0, 500));
    EXPECT_EQ (firstNonZero (y, 501), 500u + (size_t) period);
}

struct BadSample
{
    double value;
};

class GhostUnusableOutput : public ::testing::TestWithParam<BadSample> {};

TEST_P (GhostUnusableOutput, IsZeroedAndResetsTheLine)
{
    const int period = 2000;
    auto line = makeLine ({ 48000.0, period, levelFromGhost (1.0), 0.72, 1.0 });
    std::vector<double> block (256, 0.0);
    block[0] = 1.0;
    EXPECT_FALSE (line.process (block.data(), (int) block.size()));

    std::fill (block.begin(), block.end(), 0.0);
    block[10] = GetParam().value;
    EXPECT_TRUE (line.process (block.data(), (int) block.size()));
    EXPECT_EQ (block[10], 0.0);
    EXPECT_EQ (line.getFilledCount(), 0);

    // The impulse and the bad value written before the reset never come back.
    std::vector<double> after (3 * period, 0.0);
    EXPECT_FALSE (line.process (after.data(), (int) after.size()));
    for (const auto v : after)
        ASSERT_EQ (v, 0.0);
}

INSTANTIATE_TEST_SUITE_P (Values, GhostUnusableOutput,
                          ::testing::Values (BadSample { std::numeric_limits<double>::quiet_NaN() },
                                             BadSample { std::numeric_limits<double>::infinity() },
                                             BadSample { -std::numeric_limits<double>::infinity() },
                                             BadSample { 1.0e300 }));

TEST (GhostLine, OutputDoesNotDependOnHowTheSignalIsCutIntoBlocks)
{
    const LineSetup setup { 48000.0, 3000, levelFromGhost (0.8), 0.6, 0.7 };
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (20000);
    for (auto& v : x)
        v = noise (rng);

    auto whole = makeLine (setup);
    auto reference = x;
    whole.process (reference.data(), (int) reference.size());

    auto cut = makeLine (setup);
    auto pieces = x;
    std::uniform_int_distribution<int> length (0, 700);
    for (size_t pos = 0; pos < pieces.size();)
    {
        const auto count = std::min ((size_t) length (rng), pieces.size() - pos);
        cut.process (pieces.data() + pos, (int) count);
        pos += count;
    }
    EXPECT_EQ (pieces, reference);
}
