/*
 * Drives GrooveStage block by block and compares its output with positions worked out from elapsed
 * samples. A test calls prepare, then beginBlock once per audio block, then controlStep for
 * offsets inside that block. beginBlock moves the active model to the block's end and reports it;
 * controlStep looks ahead from the block's start and moves only the slewed position, so it depends
 * on the block begun last. Further tests read the values a whole processor publishes when it is
 * prepared, and feed zero or NaN transport values.
 */
#include "support/ProcessorParameters.h"
#include "engine/GrooveStage.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
constexpr int step = 240; // 5 ms at 48 kHz

// Builds the inputs for one block at 120 bpm with four quarter notes to the bar, so a bar lasts 2
// s or 96000 samples. With ppqValid false the model advances by the samples it is given, which
// lets the tests predict positions from block lengths alone.
GrooveStage::BlockInputs blockInputs (bool cycle, bool engaged, double radius, int g = 0, int side = 0)
{
    GrooveStage::BlockInputs in;
    in.cycle = cycle;
    in.engaged = engaged;
    in.radius = radius;
    in.grooveDurationIndex = g;
    in.sideIndex = side;
    in.tempoBpm = 120.0;
    in.barQuarterNotes = 4.0;
    in.playing = true;
    in.ppqValid = false;
    return in;
}

// Expected position of the Cycle model at a phase counted in turns: 0 at phase 0, half the radius
// at 0.25, the full radius at 0.5 and back to 0 at 1. For example, swing (0.25, 0.8) is 0.4.
double swing (double phase, double radius)
{
    return (0.5 - 0.5 * std::cos (2.0 * pi * phase)) * radius;
}

struct PrepareCase
{
    bool cycle;
    double radius;

    // GoogleTest prints a failing parameter through this operator; without it the report would
    // show raw bytes.
    friend std::ostream& operator<< (std::ostream& os, const PrepareCase& c)
    {
        return os << (c.cycle ? "cycle" : "original") << " radius " << c.radius;
    }
};

class GroovePrepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P (GroovePrepare, StartsBothModelsOverAtTheActiveModelsIdleOutput)
{
    const auto& c = GetParam();
    GrooveStage groove;

    // Leave both states mid-run first, so that the reset has something to undo.
    groove.prepare (rate, step, ! c.cycle, 0.3);
    for (int k = 0; k < 20; ++k)
    {
        // The calls alternate between the models, so each one after the first is a model switch.
        groove.beginBlock (blockInputs (! c.cycle, true, 0.3), 4800);
        groove.beginBlock (blockInputs (c.cycle, true, 0.3), 4800);
    }

    groove.prepare (rate, step, c.cycle, c.radius);
    // The Original model rests at the radius and the Cycle model at 0. Both states take the idle
    // value of the model being prepared, so originalModelState expects 0 under Cycle even with a
    // radius of 0.4.
    const auto idle = c.cycle ? 0.0 : c.radius;
    EXPECT_EQ (groove.cycleModelActive, c.cycle);
    EXPECT_EQ (groove.slewedGroovePosition, idle);
    EXPECT_EQ (groove.originalModelState.position, idle);
    EXPECT_EQ (groove.originalModelState.startPosition, idle);
    EXPECT_EQ (groove.originalModelState.lastRadius, idle);
    EXPECT_EQ (groove.originalModelState.progress, 0.0);
    EXPECT_FALSE (groove.originalModelState.running);
    EXPECT_EQ (groove.originalModelState.durationKey, -1);
    EXPECT_EQ (groove.cycleModelState.phase, 0.0);
    EXPECT_FALSE (groove.cycleModelState.running);
    EXPECT_EQ (groove.cycleModelState.durationKey, -1);
}

// Radius 0 brings the Original model's idle value down to 0 as well, and radius 1 shows that the
// Cycle model still idles at 0 with a full radius.
INSTANTIATE_TEST_SUITE_P (Models, GroovePrepare,
                          ::testing::Values (PrepareCase { false, 0.4 }, PrepareCase { true, 0.4 },
                                             PrepareCase { false, 0.0 }, PrepareCase { true, 1.0 }));

TEST (GrooveStage, SwitchingModelsRestartsBothFromTheirStart)
{
    // 1 bar at 120 bpm: 2 s. Blocks of 0.1 s.
    GrooveStage groove;
    groove.prepare (rate, step, true, 0.8);
    const int block = 4800;

    GrooveStage::BlockReport report;
    for (int k = 0; k < 5; ++k)
        report = groove.beginBlock (blockInputs (true, true, 0.8), block);
    // Five blocks are 0.5 s of the 2 s bar, hence phase 0.25 and position 0.4.
    ASSERT_NEAR (report.position, swing (0.25, 0.8), 1.0e-12);

    report = groove.beginBlock (blockInputs (false, true, 0.6), block);
    EXPECT_TRUE (report.modelsReset);
    // The Original model runs from the radius up to 1, and one block is 4800 / 96000 = 0.05 of
    // that run, which gives 0.62.
    EXPECT_NEAR (report.position, 0.6 + 0.4 * 0.05, 1.0e-12);
    for (int k = 0; k < 2; ++k)
        report = groove.beginBlock (blockInputs (false, true, 0.6), block);
    ASSERT_NEAR (report.position, 0.6 + 0.4 * 0.15, 1.0e-12);

    // Back to Cycle: phase 0.05 after one block, not 0.3 where the swing was left.
    report = groove.beginBlock (blockInputs (true, true, 0.8), block);
    EXPECT_TRUE (report.modelsReset);
    EXPECT_NEAR (report.position, swing (0.05, 0.8), 1.0e-12);

    // And Original again: a new run, not progress 0.2 of the old one.
    report = groove.beginBlock (blockInputs (false, true, 0.6), block);
    EXPECT_NEAR (report.position, 0.6 + 0.4 * 0.05, 1.0e-12);
    EXPECT_NEAR (report.progress, 0.05, 1.0e-12);

    // The same model twice in a row: the reset flag belongs to the switching block alone.
    report = groove.beginBlock (blockInputs (false, true, 0.6), block);
    EXPECT_FALSE (report.modelsReset);
}

TEST (GrooveStage, ControlStepsTargetTheModelAtTheEndOfEachStep)
{
    // "1/16" at 120 bpm: a 0.125 s (6000-sample) run from 0.1 to 1.
    GrooveStage groove;
    groove.prepare (rate, step, false, 0.1);
    const auto in = blockInputs (false, true, 0.1, 1);
    // Closed form of the run: 2000 samples give 0.1 + 0.9 * 2000 / 6000 = 0.4. The min holds the
    // value at 1 once 6000 samples have passed.
    auto expected = [] (int samplesFromRunStart) { return 0.1 + 0.9 * std::min (1.0, samplesFromRunStart / 6000.0); };

    // The first block of 1000 samples has control steps at 0, 240, ..., 960; the step from 960
    // carries into the next block, whose first one starts at 200.
    const auto report = groove.beginBlock (in, 1000);
    EXPECT_NEAR (report.position, expected (1000), 1.0e-12);

    for (int p = 0, k = 1; p < 1000; p += step, ++k)
    {
        // The first target is expected (240) = 0.136. The step at 960 asks for sample 1200, past
        // the end of the block, so the look-ahead has to go further than the position just
        // reported.
        const auto s = groove.controlStep (p, in.sideIndex);
        EXPECT_NEAR (s.target, expected (p + step), 1.0e-12) << p;
        // The slew (4 per second here) is slower than the run, so it limits every step.
        EXPECT_NEAR (s.position, 0.1 + 0.02 * k, 1.0e-12) << p;
    }

    // Look-aheads leave the carried state alone; the next block continues from the block end.
    const auto next = groove.beginBlock (in, 1000);
    EXPECT_NEAR (next.position, expected (2000), 1.0e-12);
    // The step from 960 ended at 1200, which is sample 200 of this block. The run now counts from
    // 1000, so the first target here is expected (1440).
    for (int p = 200; p < 1000; p += step)
        EXPECT_NEAR (groove.controlStep (p, in.sideIndex).target, expected (1000 + p + step), 1.0e-12) << p;
}

TEST (GrooveStage, AStepEndingAtTheBlockEndTargetsTheBlocksOwnPosition)
{
    for (const bool cycle : { false, true })
    {
        GrooveStage groove;
        groove.prepare (rate, step, cycle, 0.7);
        auto in = blockInputs (cycle, true, 0.7, 0, 1);
        in.ppqValid = true;
        in.ppqPosition = 3.25;
        groove.beginBlock (in, 777);
        // Moves the host position on by the 777 samples just passed, at two quarter notes per
        // second, so that the second block joins the first without a jump.
        in.ppqPosition += 777 / rate * 2.0;
        const auto report = groove.beginBlock (in, 1000);
        // The step from 760 ends at sample 1000. The block's own advance and the look-ahead from
        // its start must agree there, or the target would jump at block borders. EXPECT_DOUBLE_EQ
        // leaves room for rounding in the last places only.
        EXPECT_DOUBLE_EQ (groove.controlStep (1000 - step, in.sideIndex).target, report.position) << cycle;
    }
}

TEST (GrooveStage, ControlStepsReadTheSideChoiceAgain)
{
    GrooveStage groove;
    groove.prepare (rate, step, false, 0.0);
    groove.beginBlock (blockInputs (false, true, 0.0, 0, 0), 480);

    // A run of 2 bars (4 s at 120 bpm) begun from the block-start state.
    EXPECT_NEAR (groove.controlStep (0, 1).target, 240.0 / (4.0 * rate), 1.0e-12);
    // Going back to side 0 gives 480 samples of a 2 s run, 0.005, which shows that the look-ahead
    // with side 1 left nothing behind.
    EXPECT_NEAR (groove.controlStep (240, 0).target, 480.0 / (2.0 * rate), 1.0e-12);
}

struct SlewCase
{
    int g;
    double tempo;
    double ratePerSecond; // from the duration of choice g at this tempo

    friend std::ostream& operator<< (std::ostream& os, const SlewCase& c)
    {
        return os << "g=" << c.g << " at " << c.tempo << " bpm";
    }
};

class GrooveSlew : public ::testing::TestWithParam<SlewCase> {};

TEST_P (GrooveSlew, AJumpIsFollowedAtTheSlewRate)
{
    const auto& c = GetParam();
    GrooveStage groove;
    // The slewed position starts at the prepared radius of 0 while the target is 1 from the first
    // block, so what the test sees moving is the slew alone.
    groove.prepare (rate, step, false, 0.0);
    auto in = blockInputs (false, true, 1.0, c.g); // a run from radius 1 rests at 1 at once
    in.tempoBpm = c.tempo;

    // At 4 per second a 240-sample step moves 0.02 and reaches 1 at step 50; at pi / 0.125 it
    // moves about 0.126 and arrives at step 8. The remaining steps check that the position stays
    // at 1 without overshoot.
    const auto perStep = step * c.ratePerSecond / rate;
    for (int k = 1; k < 200; ++k)
    {
        groove.beginBlock (in, step);
        const auto s = groove.controlStep (0, in.sideIndex);
        ASSERT_EQ (s.target, 1.0);
        ASSERT_NEAR (s.position, std::min (1.0, k * perStep), 1.0e-12) << "step " << k;
    }
}

// pi divided by the duration is the steepest slope of a swing of height 1, so a short duration
// raises the rate: a quarter note at 180 bpm lasts 1/3 s and gives 3 pi. For choice 0 the 2 s bar
// would give only about 1.57, and the expected rate is 4.
INSTANTIATE_TEST_SUITE_P (Durations, GrooveSlew,
                          ::testing::Values (SlewCase { 0, 120.0, 4.0 },
                                             SlewCase { 5, 120.0, 4.0 },
                                             SlewCase { 1, 120.0, pi / 0.125 },
                                             SlewCase { 3, 180.0, 3.0 * pi }));

TEST (GrooveStage, DisengagedCycleFallsToZeroAtFourPerSecond)
{
    GrooveStage groove;
    groove.prepare (rate, step, true, 1.0);
    const auto in = blockInputs (true, true, 1.0); // 2 s swing: slower than the slew everywhere

    // One control step per 240-sample block, for one second: up to the peak.
    for (int k = 1; k <= 200; ++k)
    {
        groove.beginBlock (in, step);
        const auto s = groove.controlStep (0, in.sideIndex);
        // Each step is 240 / 96000 = 0.0025 of the swing, so step 200 lands on phase 0.5, the
        // peak.
        ASSERT_NEAR (s.position, swing (k * step / (2.0 * rate), 1.0), 1.0e-9) << k;
    }
    ASSERT_NEAR (groove.slewedGroovePosition, 1.0, 1.0e-9);

    auto off = in;
    off.engaged = false;
    for (int k = 1; k <= 60; ++k)
    {
        const auto report = groove.beginBlock (off, step);
        // The report drops to 0 in the first disengaged block, while the slewed position comes
        // down by 0.02 per step and needs 50 of them. The last ten steps check that it stays at 0.
        ASSERT_EQ (report.position, 0.0);
        const auto s = groove.controlStep (0, off.sideIndex);
        ASSERT_NEAR (s.position, std::max (0.0, 1.0 - 0.02 * k), 1.0e-9) << k;
    }
}

// One row of inputs with the report they must give: the fields up to runToLabel set the scene,
// running and durationIndex are the expected answers.
struct ReportCase
{
    bool cycle, engaged, playing;
    int g, side;
    bool runToLabel;
    bool running;
    int durationIndex;

    friend std::ostream& operator<< (std::ostream& os, const ReportCase& c)
    {
        return os << (c.cycle ? "cycle" : "original") << (c.engaged ? " engaged" : " off")
                  << (c.playing ? " playing" : " stopped") << " g=" << c.g << " side=" << c.side
                  << (c.runToLabel ? " at the label" : "");
    }
};

class GrooveReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P (GrooveReport, SaysWhetherTheGrooveMovesAndWhichDurationIsUsed)
{
    const auto& c = GetParam();
    GrooveStage groove;
    groove.prepare (rate, step, c.cycle, 0.5);
    auto in = blockInputs (c.cycle, c.engaged, 0.5, c.g, c.side);
    in.playing = c.playing;
    if (c.runToLabel)
    {
        // "1/4" at 120 bpm lasts 0.5 s; one block of a second reaches the label.
        ASSERT_EQ (groove.beginBlock (in, 48000).position, 1.0);
    }
    const auto report = groove.beginBlock (in, 480);
    EXPECT_EQ (report.running, c.running);
    EXPECT_EQ (report.durationIndex, c.durationIndex);
}

// With g at 0 the duration index is the side choice; otherwise it is 9 + g whatever the side, as
// in 9 + 8 = 17 for g 8 and side 4. With the transport stopped, the Original model keeps running
// in the 3 min row but not in the side 2 or 1/16 rows. The disengaged rows do not run, nor does
// the run that has already reached 1.
INSTANTIATE_TEST_SUITE_P (States, GrooveReport,
                          ::testing::Values (ReportCase { true, true, true, 0, 1, false, true, 1 },
                                             ReportCase { true, true, false, 0, 1, false, false, 1 },
                                             ReportCase { true, false, true, 0, 1, false, false, 1 },
                                             ReportCase { false, true, true, 0, 2, false, true, 2 },
                                             ReportCase { false, true, false, 0, 2, false, false, 2 },
                                             ReportCase { false, true, false, 0, 6, false, true, 6 },  // 3 min
                                             ReportCase { false, true, false, 1, 6, false, false, 10 }, // 1/16
                                             ReportCase { false, true, true, 3, 0, true, false, 12 },  // at the label
                                             ReportCase { false, false, true, 0, 0, false, false, 0 },
                                             ReportCase { true, true, true, 8, 4, false, true, 17 }));

TEST (GrooveStage, ReportsProgressOrPhaseAndTheRunsStart)
{
    GrooveStage groove;
    groove.prepare (rate, step, false, 0.4);
    auto report = groove.beginBlock (blockInputs (false, true, 0.4), 24000); // 0.5 s of 2
    EXPECT_NEAR (report.progress, 0.25, 1.0e-12);
    EXPECT_EQ (report.startPosition, 0.4);

    // Changing the model starts over: 12000 samples are 0.125 of the 96000-sample swing, and
    // progress now carries the phase. The Cycle model starts from 0 whatever the radius.
    report = groove.beginBlock (blockInputs (true, true, 0.4), 12000);
    EXPECT_NEAR (report.progress, 0.125, 1.0e-12);
    EXPECT_EQ (report.startPosition, 0.0);
}

// ---------------------------------------------------------------------------------------------
// The processor's preparation

struct ProcessorPrepareCase
{
    float grooveModel;
    float radius;
    float published;

    friend std::ostream& operator<< (std::ostream& os, const ProcessorPrepareCase& c)
    {
        return os << "model " << c.grooveModel << " radius " << c.radius;
    }
};

class ProcessorGroovePrepare : public ::testing::TestWithParam<ProcessorPrepareCase> {};

TEST_P (ProcessorGroovePrepare, PublishesTheStartingPosition)
{
    const auto& c = GetParam();
    TarnelProcessor processor;
    // Both parameters must be set before prepareToPlay, which takes the starting position from
    // them.
    setParameter (processor, ParameterIds::grooveModel, c.grooveModel);
    setParameter (processor, ParameterIds::radius, c.radius);
    processor.prepareToPlay (44100.0, 512);
    // No block is processed, so the preparation itself has to publish these. Under Cycle both are
    // 0, the idle output, and so grooveRadiusSeen is 0 too although the radius parameter is 0.4.
    EXPECT_FLOAT_EQ (processor.groovePosition.load(), c.published);
    EXPECT_FLOAT_EQ (processor.grooveRadiusSeen.load(), c.published);
}

INSTANTIATE_TEST_SUITE_P (Models, ProcessorGroovePrepare,
                          ::testing::Values (ProcessorPrepareCase { 0.0f, 0.4f, 0.4f },  // Original
                                             ProcessorPrepareCase { 0.0f, 0.85f, 0.85f },
                                             ProcessorPrepareCase { 1.0f, 0.4f, 0.0f })); // Cycle

struct BadTransportCase
{
    bool cycle;
    double tempo, barQuarterNotes, radius;
    const char* what;

    friend std::ostream& operator<< (std::ostream& os, const BadTransportCase& c) { return os << c.what; }
};

class GrooveBadTransport : public ::testing::TestWithParam<BadTransportCase> {};

TEST_P (GrooveBadTransport, NeverPublishesOrSlewsToANonFinitePosition)
{
    const auto& c = GetParam();
    GrooveStage groove;
    groove.prepare (rate, step, c.cycle, 0.5);
    auto good = blockInputs (c.cycle, true, 0.5);
    // Normal running for 12000 samples comes first, so that the last check can tell a restart from
    // a model that merely carried on: the latter would be at 0.125 + 0.05 = 0.175 of its run.
    for (int k = 0; k < 50; ++k)
    {
        groove.beginBlock (good, step);
        groove.controlStep (0, 0);
    }
    const auto before = groove.slewedGroovePosition;

    auto bad = good;
    bad.tempoBpm = c.tempo;
    bad.barQuarterNotes = c.barQuarterNotes;
    bad.radius = c.radius;
    for (int k = 0; k < 5; ++k)
    {
        const auto report = groove.beginBlock (bad, step);
        EXPECT_TRUE (std::isfinite (report.position));
        EXPECT_TRUE (std::isfinite (report.progress));
        EXPECT_TRUE (std::isfinite (groove.controlStep (0, 0).position));
    }
    // Five steps at 4 per second can move the position by at most 0.1 in either direction; the
    // small extra absorbs rounding.
    EXPECT_NEAR (groove.slewedGroovePosition, before, 5 * 0.02 + 1.0e-12);

    // Sane values again: the model runs from its start.
    const auto report = groove.beginBlock (good, 4800);
    // One block of 4800 samples from the start is 0.05 of the bar: 0.525 for Original, about
    // 0.0122 for Cycle.
    const auto expected = c.cycle ? swing (0.05, 0.5) : 0.5 + 0.5 * 0.05;
    EXPECT_NEAR (report.position, expected, 1.0e-12);
}

// A zero bar length makes a run counted in bars zero seconds long, and a NaN tempo spoils a
// duration derived from it. NaN also compares false with every number, so a simple range
// comparison may not catch it.
INSTANTIATE_TEST_SUITE_P (Inputs, GrooveBadTransport,
                          ::testing::Values (BadTransportCase { true, 120.0, 0.0, 0.5, "cycle, zero bar length" },
                                             BadTransportCase { false, std::nan (""), 4.0, 0.5, "original, NaN tempo" },
                                             BadTransportCase { true, std::nan (""), 4.0, 0.5, "cycle, NaN tempo" }));
} // namespace
