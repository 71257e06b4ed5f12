/*
 * Checks the groove position models call by call against closed-form expectations. A test fills an
 * Inputs value, sets the elapsed time and perhaps a host position, and passes it with a
 * caller-owned state to originalPosition or cyclePosition, which advance that state by one block
 * and return the position at the block's end. Because the state carries progress, phase and anchor
 * from call to call, the order of calls within a test matters. The duration tables and the slew
 * rate are plain functions and are checked as value tables.
 */
#include "engine/GrooveModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Describes a playing host that offers no song position, so a model has to run on elapsed time.
// The elapsed time and the host position are not set here; a test assigns them before its first
// model call.
GrooveModel::Inputs engagedInputs (double tempo, double barQuarterNotes, int g, int side, double radius)
{
    GrooveModel::Inputs in;
    in.engaged = true;
    in.radius = radius;
    in.sideIndex = side;
    in.tempoBpm = tempo;
    in.barQuarterNotes = barQuarterNotes;
    in.grooveDurationIndex = g;
    in.playing = true;
    in.ppqValid = false;
    return in;
}

// The cosine swing of the Cycle model for a phase and radius.
double swing (double phase, double radius)
{
    // Phase 0 gives 0, phase 0.25 half the radius, phase 0.5 the full radius, and phase 1 is back
    // at 0. The radius is clamped first, so 1.5 swings like 1.0 and a negative radius gives no
    // swing.
    return (0.5 - 0.5 * std::cos (2.0 * pi * phase)) * std::clamp (radius, 0.0, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Duration choices

struct DurationCase
{
    int g, side;
    double barQuarterNotes;
    // Identifies the choice. With g at 0 the key is the side index itself, even for the
    // out-of-table values -1 and 9; from g = 1 to 8 it is 9 + g, and g = 9 shares key 17 with g =
    // 8.
    int key;
    bool tempoBased;
    double quarterNotes; // checked when tempo-based
    double seconds;      // checked for minute choices

    // GoogleTest prints a parameter through this operator, so a failing case is named by its
    // inputs rather than by its raw bytes.
    friend std::ostream& operator<< (std::ostream& os, const DurationCase& c)
    {
        return os << "g=" << c.g << " side=" << c.side << " Q=" << c.barQuarterNotes;
    }
};

class GrooveDuration : public ::testing::TestWithParam<DurationCase> {};

// Only the field in the duration's own unit is compared; the other column of the table holds a
// placeholder 0 that the model is not held to.
TEST_P (GrooveDuration, FollowsTheChoiceTables)
{
    const auto& c = GetParam();
    const auto d = GrooveModel::durationFor (c.g, c.side, c.barQuarterNotes);
    EXPECT_EQ (d.key, c.key);
    EXPECT_EQ (d.tempoBased, c.tempoBased);
    if (c.tempoBased)
        EXPECT_DOUBLE_EQ (d.quarterNotes, c.quarterNotes);
    else
        EXPECT_DOUBLE_EQ (d.seconds, c.seconds);
}

// Bar rows double from one to the next: side 4 is 16 bars, so a 3.5 quarter note bar gives 56. The
// choices g = 1 to 4 are fixed note lengths that ignore the bar, and g = 5 to 8 are 1, 2, 4 and 8
// bars.
INSTANTIATE_TEST_SUITE_P (Choices, GrooveDuration,
                          ::testing::Values (
                              // "Saved timing": the "side" bar rows scale with the bar length
                              DurationCase { 0, 0, 4.0, 0, true, 4.0, 0 },
                              DurationCase { 0, 1, 4.0, 1, true, 8.0, 0 },
                              DurationCase { 0, 2, 3.0, 2, true, 12.0, 0 },
                              DurationCase { 0, 3, 4.0, 3, true, 32.0, 0 },
                              DurationCase { 0, 4, 3.5, 4, true, 56.0, 0 },
                              DurationCase { 0, -1, 4.0, -1, true, 4.0, 0 }, // below the table: 1 bar
                              // "side" minute rows
                              DurationCase { 0, 5, 4.0, 5, false, 0, 60.0 },
                              DurationCase { 0, 6, 4.0, 6, false, 0, 180.0 },
                              DurationCase { 0, 7, 3.0, 7, false, 0, 600.0 },
                              DurationCase { 0, 8, 4.0, 8, false, 0, 1200.0 },
                              DurationCase { 0, 9, 4.0, 9, false, 0, 1200.0 }, // above the table: 20 min
                              // "grooveDuration" overrides "side", even a minute choice
                              DurationCase { 1, 6, 4.0, 10, true, 0.25, 0 },
                              DurationCase { 2, 0, 4.0, 11, true, 0.5, 0 },
                              DurationCase { 3, 8, 4.0, 12, true, 1.0, 0 },
                              DurationCase { 4, 2, 4.0, 13, true, 2.0, 0 },
                              DurationCase { 5, 0, 3.0, 14, true, 3.0, 0 },
                              DurationCase { 6, 0, 3.5, 15, true, 7.0, 0 },
                              DurationCase { 7, 0, 4.0, 16, true, 16.0, 0 },
                              DurationCase { 8, 0, 4.0, 17, true, 32.0, 0 },
                              DurationCase { 9, 0, 4.0, 17, true, 32.0, 0 })); // above the table: 8 bars

// ---------------------------------------------------------------------------------------------
// Original model

struct RunCase
{
    double tempo, barQuarterNotes;
    int g, side;
    double radius;
    // Written by hand rather than taken from durationFor, so an error in the tables cannot cancel
    // itself out. One 3.5 quarter note bar at 200 bpm is 3.5 x 60 / 200 = 1.05 s.
    double runSeconds; // the run's length from the tables: quarter notes x 60 / tempo, or minutes

    friend std::ostream& operator<< (std::ostream& os, const RunCase& c)
    {
        return os << c.tempo << "bpm Q=" << c.barQuarterNotes << " g=" << c.g << " side=" << c.side
                  << " r=" << c.radius;
    }
};

// Shared by the run tests of both models, which must agree on how long a choice lasts. The 140 bpm
// row pairs a 1/4 note with side 4 to show that the side choice is ignored there.
const auto runCases = ::testing::Values (RunCase { 120.0, 4.0, 0, 0, 0.25, 2.0 },        // 1 bar
                                         RunCase { 90.0, 3.0, 0, 1, 0.0, 4.0 },          // 2 bars of 3/4
                                         RunCase { 140.0, 4.0, 3, 4, 0.5, 60.0 / 140.0 }, // 1/4 note
                                         RunCase { 60.0, 4.0, 8, 0, 0.9, 32.0 },         // 8 bars
                                         RunCase { 200.0, 3.5, 5, 2, 0.1, 1.05 },        // 1 bar of 7/8
                                         RunCase { 20.0, 4.0, 1, 0, 0.6, 0.75 },         // 1/16 at the slowest tempo
                                         RunCase { 75.0, 4.0, 0, 5, 0.3, 60.0 });        // 1 min

class OriginalRun : public ::testing::TestWithParam<RunCase> {};

// Progress grows by 1/200 per call and the position is interpolated from the radius to 1. The
// second half of the calls checks that progress stops at 1 instead of running on.
TEST_P (OriginalRun, MovesLinearlyFromTheRadiusToTheLabelAndStays)
{
    const auto& c = GetParam();
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, c.radius);
    auto in = engagedInputs (c.tempo, c.barQuarterNotes, c.g, c.side, c.radius);

    // Two hundred calls per run length, then as much again at the label.
    constexpr int callsPerRun = 200;
    // A 2 s run is fed in blocks of 0.01 s. Summing 200 such steps gathers rounding error, hence
    // the 1e-9 tolerance in the loop.
    in.elapsedSeconds = c.runSeconds / callsPerRun;
    for (int k = 1; k <= 2 * callsPerRun; ++k)
    {
        const auto position = GrooveModel::originalPosition (state, in);
        const auto fraction = std::min (1.0, (double) k / callsPerRun);
        ASSERT_NEAR (position, c.radius + (1.0 - c.radius) * fraction, 1.0e-9) << "call " << k;
        ASSERT_NEAR (state.progress, fraction, 1.0e-9) << "call " << k;
    }
    // Compared exactly: once the run is over, progress must be clamped so that no rounding residue
    // keeps the position off 1. The start must still be the radius, since reaching the label is no
    // reason to restart.
    EXPECT_EQ (state.position, 1.0);
    EXPECT_EQ (state.startPosition, c.radius);
}

INSTANTIATE_TEST_SUITE_P (Durations, OriginalRun, runCases);

TEST (OriginalModel, OneBarAt120BpmReachesTheLabelAfterTwoSeconds)
{
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, 0.25);
    auto in = engagedInputs (120.0, 4.0, 0, 0, 0.25);
    in.elapsedSeconds = 0.01;

    double position = 0.0;
    for (int k = 0; k < 100; ++k)
        position = GrooveModel::originalPosition (state, in);
    // 100 calls of 0.01 s are half of the 2 s bar: 0.25 + 0.75 x 0.5 = 0.625.
    EXPECT_NEAR (position, 0.625, 1.0e-9);

    for (int k = 0; k < 100; ++k)
        position = GrooveModel::originalPosition (state, in);
    // The summed steps may still fall a rounding error short of the end here, so this check has a
    // tolerance; the exact one follows after further calls.
    EXPECT_NEAR (position, 1.0, 1.0e-9);

    for (int k = 0; k < 300; ++k)
        position = GrooveModel::originalPosition (state, in);
    EXPECT_EQ (position, 1.0);
}

TEST (OriginalModel, FollowsTheHostPositionFromItsAnchor)
{
    // 1 bar of 4/4 at 120 bpm: 4 quarter notes. Blocks of 0.1 s are 0.2 quarter notes.
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, 0.2);
    auto in = engagedInputs (120.0, 4.0, 0, 0, 0.2);
    in.ppqValid = true;
    in.elapsedSeconds = 0.1;
    // An arbitrary start in the middle of a bar. The first call makes it the anchor, and progress
    // is counted from there, not from the song's start or a bar line.
    const double p0 = 37.5;
    auto positionFor = [] (double progress) { return 0.2 + 0.8 * progress; };

    for (int k = 0; k < 5; ++k)
    {
        in.ppqPosition = p0 + 0.2 * k;
        // The host position belongs to the block's start while the result belongs to its end, so
        // the block's own 0.2 quarter notes are added. The first call thus already gives progress
        // 0.2 / 4 = 0.05.
        EXPECT_NEAR (GrooveModel::originalPosition (state, in), positionFor ((k + 1) * 0.2 / 4.0), 1.0e-12) << k;
    }

    // The host jumps ahead: progress follows the host, not the elapsed time.
    in.ppqPosition = p0 + 2.8;
    // 2.8 quarter notes past the anchor plus the block's 0.2 make 3 of 4.
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), positionFor (3.0 / 4.0), 1.0e-12);

    // Back before the anchor: progress 0, not negative.
    in.ppqPosition = p0 - 3.0;
    // The block ends 2.8 quarter notes before the anchor. Clamping applies to the result only and
    // must not move the anchor, which the next check relies on.
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.2, 1.0e-12);
    EXPECT_EQ (state.progress, 0.0);

    // And forward again, still against the same anchor.
    in.ppqPosition = p0 + 0.8;
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), positionFor (1.0 / 4.0), 1.0e-12);
}

// With radius 0 the position equals the progress. Six blocks of 0.1 s in a 2 s run reach 0.3 on
// elapsed time alone before the host position appears.
TEST (OriginalModel, AHostPositionAppearingMidRunContinuesWithoutAJump)
{
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, 0.0);
    auto in = engagedInputs (120.0, 4.0, 0, 0, 0.0); // 2 s run
    in.elapsedSeconds = 0.1;
    for (int k = 0; k < 6; ++k)
        GrooveModel::originalPosition (state, in);
    ASSERT_NEAR (state.progress, 0.3, 1.0e-12);

    in.ppqValid = true;
    in.ppqPosition = 1000.25;
    // The new anchor has to be placed so that 0.3 is kept at the start of this block; the block
    // then adds 0.2 of 4 quarter notes, 0.05. Anchoring at the host position with progress 0 would
    // drop back to 0.05.
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.35, 1.0e-12);
    in.ppqPosition += 0.2;
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.40, 1.0e-12);
}

// A duration choice with or without a host position, for the stopped-transport tables.
struct ChoiceCase
{
    int g, side;
    bool ppqValid;

    friend std::ostream& operator<< (std::ostream& os, const ChoiceCase& c)
    {
        return os << "g=" << c.g << " side=" << c.side << (c.ppqValid ? " with ppq" : "");
    }
};

struct StoppedCase
{
    ChoiceCase choice;
    // Whether the position should leave the radius while the transport is stopped.
    bool moves;

    friend std::ostream& operator<< (std::ostream& os, const StoppedCase& c) { return os << c.choice; }
};

class OriginalStopped : public ::testing::TestWithParam<StoppedCase> {};

// Minute durations run on elapsed time even with the transport stopped. Tempo-based ones must stay
// at the radius although elapsed time is still passed in.
TEST_P (OriginalStopped, OnlyMinuteDurationsMoveWithTheTransportStopped)
{
    const auto& c = GetParam().choice;
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, 0.4);
    auto in = engagedInputs (120.0, 4.0, c.g, c.side, 0.4);
    in.playing = false;
    in.ppqValid = c.ppqValid;
    // Stays the same through the calls, as it does in a stopped host. The 3 min case with a valid
    // host position must move all the same, so it cannot be reading its progress from here.
    in.ppqPosition = 12.0;
    in.elapsedSeconds = 0.5;

    double position = 0.0;
    for (int k = 0; k < 20; ++k) // 10 s
        position = GrooveModel::originalPosition (state, in);

    const auto seconds = GrooveModel::durationFor (c.g, c.side, 4.0).seconds;
    // For 3 min, 10 s give 0.4 + 0.6 x 10 / 180 = 0.4333; for 1 min they give 0.5. The division is
    // reached only for the minute choices, where the duration in seconds applies.
    EXPECT_NEAR (position, GetParam().moves ? 0.4 + 0.6 * 10.0 / seconds : 0.4, 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Transport, OriginalStopped,
                          ::testing::Values (StoppedCase { { 0, 6, false }, true },   // 3 min
                                             StoppedCase { { 0, 6, true }, true },
                                             StoppedCase { { 0, 5, false }, true },   // 1 min
                                             StoppedCase { { 0, 2, false }, false },  // 4 bars
                                             StoppedCase { { 0, 2, true }, false },
                                             StoppedCase { { 3, 6, false }, false })); // 1/4 overrides 3 min

// Halfway through a 2 s run from 0.2 (1 bar at 120 bpm): position 0.6, calls of 0.5 s.
GrooveModel::Inputs halfwayThroughARun (GrooveModel::OriginalState& state)
{
    GrooveModel::reset (state, 0.2);
    auto in = engagedInputs (120.0, 4.0, 0, 0, 0.2);
    in.elapsedSeconds = 0.5;
    GrooveModel::originalPosition (state, in);
    // The first call reached 0.4 and this one 0.6. A fatal ASSERT cannot be used in a function
    // that returns a value, so a failure here is recorded and the calling test goes on.
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.6, 1.0e-12);
    return in;
}

struct RadiusMoveCase
{
    double newRadius, position, startPosition;

    friend std::ostream& operator<< (std::ostream& os, const RadiusMoveCase& c) { return os << "to " << c.newRadius; }
};

class OriginalRadiusMove : public ::testing::TestWithParam<RadiusMoveCase> {};

// A restart sets progress to 0 before the call's own 0.5 s count, so the result is a quarter of
// the way from the new radius: 0.3 + 0.7 x 0.25 = 0.475. A change of 5e-8 leaves the run going to
// progress 0.75, still measured from 0.2.
TEST_P (OriginalRadiusMove, RestartsFromTheNewRadiusOnlyBeyondTheThreshold)
{
    const auto& c = GetParam();
    GrooveModel::OriginalState state;
    auto in = halfwayThroughARun (state);
    in.radius = c.newRadius;
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), c.position, 1.0e-12);
    EXPECT_EQ (state.startPosition, c.startPosition);
}

INSTANTIATE_TEST_SUITE_P (Radii, OriginalRadiusMove,
                          ::testing::Values (RadiusMoveCase { 0.3, 0.3 + 0.7 * 0.25, 0.3 },       // restart
                                             RadiusMoveCase { 0.1, 0.1 + 0.9 * 0.25, 0.1 },
                                             RadiusMoveCase { 0.2 + 5.0e-8, 0.2 + 0.8 * 0.75, 0.2 })); // jitter

// Unlike a radius move, a new duration keeps the current position as the start of the next run, so
// the stylus does not jump. From 0.6, a quarter of the remaining 0.4 gives 0.7.
TEST (OriginalModel, ANewDurationRestartsFromWhereTheStylusIs)
{
    GrooveModel::OriginalState state;
    auto in = halfwayThroughARun (state);

    // "1/4" at 120 bpm: 0.5 s; a quarter of it per call.
    in.grooveDurationIndex = 3;
    in.elapsedSeconds = 0.125;
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.6 + 0.4 * 0.25, 1.0e-12);
    EXPECT_NEAR (state.startPosition, 0.6, 1.0e-12);

    // Another "side" choice is no change while "grooveDuration" decides.
    in.sideIndex = 3;
    // A restart would give 0.7 + 0.3 x 0.25 = 0.775; carrying on gives 0.8.
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.6 + 0.4 * 0.5, 1.0e-12);
}

// Disengaging clears the run, so nothing of the finished one survives. After re-engaging, 1 s of
// the 2 s bar gives 0.5 + 0.5 x 0.5 = 0.75.
TEST (OriginalModel, DisengagedItRestsAtTheRadiusAndReengagingStartsAgain)
{
    GrooveModel::OriginalState state;
    GrooveModel::reset (state, 0.5);
    auto in = engagedInputs (120.0, 4.0, 0, 0, 0.5);
    in.elapsedSeconds = 3.0; // past the 2 s run
    ASSERT_EQ (GrooveModel::originalPosition (state, in), 1.0);

    in.engaged = false;
    EXPECT_EQ (GrooveModel::originalPosition (state, in), 0.5);
    EXPECT_FALSE (state.running);
    EXPECT_EQ (state.progress, 0.0);

    in.engaged = true;
    in.elapsedSeconds = 1.0;
    EXPECT_NEAR (GrooveModel::originalPosition (state, in), 0.75, 1.0e-12);
}

// ---------------------------------------------------------------------------------------------
// Cycle model

class CycleRun : public ::testing::TestWithParam<RunCase> {};

// Runs three full cycles to cover the wrap. Positions are compared rather than phases: a phase
// just below 1 and one at 0 differ by almost a whole cycle, yet both give a swing of nearly 0.
TEST_P (CycleRun, SwingsOnceBetweenZeroAndTheRadiusPerDuration)
{
    const auto& c = GetParam();
    GrooveModel::CycleState state;
    auto in = engagedInputs (c.tempo, c.barQuarterNotes, c.g, c.side, c.radius);

    // A call without elapsed time starts the cycle without advancing it, so the following calls
    // fall on whole multiples of 1/64.
    in.elapsedSeconds = 0.0;
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), 0.0, 1.0e-12);

    constexpr int callsPerCycle = 64;
    in.elapsedSeconds = c.runSeconds / callsPerCycle;
    for (int k = 1; k <= 3 * callsPerCycle; ++k)
    {
        const auto phase = std::fmod ((double) k / callsPerCycle, 1.0);
        ASSERT_NEAR (GrooveModel::cyclePosition (state, in), swing (phase, c.radius), 1.0e-9) << "call " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Durations, CycleRun, runCases);

struct CyclePeakCase
{
    double radius, peak;

    friend std::ostream& operator<< (std::ostream& os, const CyclePeakCase& c) { return os << "radius " << c.radius; }
};

class CyclePeak : public ::testing::TestWithParam<CyclePeakCase> {};

// One bar lasts 2 s, so calls of 1 s land on phase 0.5 and then on the wrap. The peaks are literal
// numbers, which checks the radius clamp at both ends without relying on the swing helper.
TEST_P (CyclePeak, OneBarSwingPeaksAtTheRadiusHalfwayAndReturnsToZero)
{
    const auto& c = GetParam();
    GrooveModel::CycleState state;
    auto in = engagedInputs (120.0, 4.0, 0, 0, c.radius);
    in.elapsedSeconds = 0.0;
    EXPECT_EQ (GrooveModel::cyclePosition (state, in), 0.0);
    in.elapsedSeconds = 1.0;
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), c.peak, 1.0e-12);
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), 0.0, 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Radii, CyclePeak,
                          ::testing::Values (CyclePeakCase { 1.0, 1.0 }, CyclePeakCase { 0.5, 0.5 },
                                             CyclePeakCase { 1.5, 1.0 }, CyclePeakCase { -0.2, 0.0 }));

TEST (CycleModel, FollowsTheHostPositionAndLoopsWithIt)
{
    // 2 bars of 4/4: 8 quarter notes per swing.
    GrooveModel::CycleState state;
    auto in = engagedInputs (120.0, 4.0, 0, 1, 1.0);
    in.ppqValid = true;
    in.elapsedSeconds = 0.25; // half a quarter note
    in.ppqPosition = 100.0;
    // The first call anchors at 100, and the 0.25 s block adds 0.5 quarter notes at 120 bpm.
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (0.5 / 8.0, 1.0), 1.0e-12);

    in.ppqPosition = 102.5;
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (3.0 / 8.0, 1.0), 1.0e-12);

    // A host loop back by exactly one swing lands on the same point.
    in.ppqPosition = 94.5;
    // The block ends at 95, 5 quarter notes before the anchor; -5/8 wraps to 3/8.
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (3.0 / 8.0, 1.0), 1.0e-12);

    // Before the anchor the phase wraps instead of going negative.
    in.ppqPosition = 97.5;
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (6.0 / 8.0, 1.0), 1.0e-12);
    // The swing is the same for phase -2/8 and 6/8, so the position check above cannot tell
    // whether the phase was wrapped. These two bounds do.
    EXPECT_GE (state.phase, 0.0);
    EXPECT_LT (state.phase, 1.0);
}

// Each host position here is where the previous block ended, so the timeline is continuous and the
// phase may change only by the block's own length measured in the new duration.
TEST (CycleModel, ANewDurationCarriesOnFromTheCurrentPhase)
{
    GrooveModel::CycleState state;
    auto in = engagedInputs (120.0, 4.0, 0, 0, 1.0); // 1 bar: 4 quarter notes
    in.ppqValid = true;
    in.elapsedSeconds = 0.6; // 1.2 quarter notes
    in.ppqPosition = 8.0;
    GrooveModel::cyclePosition (state, in);
    ASSERT_NEAR (state.phase, 0.3, 1.0e-12);

    // "2 bars" from here: re-anchored at phase 0.3, then 1.2 of 8 quarter notes further.
    in.sideIndex = 1;
    in.ppqPosition = 9.2;
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (0.3 + 1.2 / 8.0, 1.0), 1.0e-12);

    // A new bar length changes the duration too, and also re-anchors.
    in.barQuarterNotes = 3.0; // 6 quarter notes
    in.ppqPosition = 10.4;
    // The choice indices are unchanged; only the length differs. The phase carries on from 0.3 +
    // 1.2 / 8 = 0.45 and moves by 1.2 / 6 to 0.65.
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (0.45 + 1.2 / 6.0, 1.0), 1.0e-12);
}

class CycleStopped : public ::testing::TestWithParam<ChoiceCase> {};

// Minute choices hold here too, unlike in the Original model, where they keep moving with the
// transport stopped.
TEST_P (CycleStopped, HoldsItsPhaseWhileTheTransportIsStopped)
{
    const auto& c = GetParam();
    GrooveModel::CycleState state;
    auto in = engagedInputs (120.0, 4.0, c.g, c.side, 1.0);
    in.ppqValid = c.ppqValid;
    const auto d = GrooveModel::durationFor (c.g, c.side, 4.0);
    // At 120 bpm a quarter note lasts 0.5 s. One block of a fifth of the duration then brings each
    // choice to phase 0.2, from 0.4 s for one bar to 240 s for 20 min.
    const auto seconds = d.tempoBased ? d.quarterNotes * 0.5 : d.seconds;
    in.elapsedSeconds = 0.2 * seconds;
    in.ppqPosition = 0.0;
    const auto held = GrooveModel::cyclePosition (state, in);
    ASSERT_NEAR (held, swing (0.2, 1.0), 1.0e-12);

    in.playing = false;
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ (GrooveModel::cyclePosition (state, in), held);
}

INSTANTIATE_TEST_SUITE_P (Transport, CycleStopped,
                          ::testing::Values (ChoiceCase { 0, 0, false }, ChoiceCase { 0, 0, true },
                                             ChoiceCase { 5, 6, true }, ChoiceCase { 0, 6, false },
                                             ChoiceCase { 0, 8, true }));

// 0.7 s of the 2 s bar is phase 0.35, a swing of about 0.79, so dropping to exactly 0 is a real
// jump and not a fade.
TEST (CycleModel, DisengagingReturnsZeroAtOnceAndReengagingStartsAtPhaseZero)
{
    GrooveModel::CycleState state;
    auto in = engagedInputs (120.0, 4.0, 0, 0, 1.0);
    in.elapsedSeconds = 0.7;
    ASSERT_GT (GrooveModel::cyclePosition (state, in), 0.5);

    in.engaged = false;
    EXPECT_EQ (GrooveModel::cyclePosition (state, in), 0.0);
    EXPECT_FALSE (state.running);

    in.engaged = true;
    in.elapsedSeconds = 0.5;
    // Starting afresh, 0.5 s gives phase 0.25 and position 0.5. Resuming the old phase would give
    // 0.35 + 0.25 = 0.6, a swing of about 0.90.
    EXPECT_NEAR (GrooveModel::cyclePosition (state, in), swing (0.25, 1.0), 1.0e-12);
}

// ---------------------------------------------------------------------------------------------
// Slew rate

struct SlewCase
{
    int g;
    double radius, tempo, barQuarterNotes, rate;

    friend std::ostream& operator<< (std::ostream& os, const SlewCase& c)
    {
        return os << "g=" << c.g << " r=" << c.radius << " " << c.tempo << " bpm Q=" << c.barQuarterNotes;
    }
};

class GrooveSlewRate : public ::testing::TestWithParam<SlewCase> {};

// The cosine swing is steepest at a quarter of its cycle, where its slope is pi x radius /
// duration. The rate must reach that slope to keep up, and it does not fall below 4 per second.
TEST_P (GrooveSlewRate, IsFastEnoughForHalfASwingPerDuration)
{
    const auto& c = GetParam();
    EXPECT_NEAR (GrooveModel::slewRate (c.g, c.radius, c.tempo, c.barQuarterNotes), c.rate, 1.0e-9);
}

// For 1/16 at 120 bpm, 0.25 x 0.5 s = 0.125 s gives pi / 0.125, about 25.1. The last row takes 8
// bars of 0.25 quarter notes, 2 quarter notes or 0.4 s at 300 bpm, about 7.85.
INSTANTIATE_TEST_SUITE_P (Choices, GrooveSlewRate,
                          ::testing::Values (SlewCase { 0, 1.0, 300.0, 4.0, 4.0 },         // "Saved timing"
                                             SlewCase { 5, 1.0, 120.0, 4.0, 4.0 },         // max (4, pi / 2)
                                             SlewCase { 1, 1.0, 120.0, 4.0, pi / 0.125 },  // 1/16 lasts 0.125 s
                                             SlewCase { 1, 0.5, 120.0, 4.0, 0.5 * pi / 0.125 },
                                             SlewCase { 1, 2.0, 120.0, 4.0, pi / 0.125 },  // radius clamped
                                             SlewCase { 3, 1.0, 180.0, 4.0, 3.0 * pi },    // 1/4 at 180 bpm
                                             SlewCase { 2, 0.1, 60.0, 4.0, 4.0 },          // 0.2 pi is slower
                                             SlewCase { 5, 1.0, 240.0, 1.0, 4.0 * pi },    // 1 bar of 1/4
                                             SlewCase { 9, 1.0, 300.0, 0.25, pi / 0.4 })); // counts as 8 bars
} // namespace
