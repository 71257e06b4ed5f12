/*
 * Turns each host block's parameters and transport values into a groove position that moves
 * gradually. The live model states advance by a whole block in beginBlock, which first copies them
 * into the block-start snapshots. Each controlStep then works from those snapshots and the stored
 * blockInputs, so it depends on the latest beginBlock or prepare. Only slewedGroovePosition
 * carries on from one control step to the next.
 */
#include "engine/GrooveStage.h"

#include <algorithm>
#include <cmath>

void GrooveStage::prepare (double newSampleRate, int newControlStepSamples, bool cycle, double radius) noexcept
{
    // An unusable rate keeps the previous one, because the other methods divide by it.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;
    // With at least one sample per step, the slew limit can't turn negative, which would swap the
    // bounds given to std::clamp.
    controlStepSamples = std::max (1, newControlStepSamples);

    cycleModelActive = cycle;
    GrooveModel::reset (cycleModelState);
    slewedGroovePosition = cycle ? 0.0 : radius;
    GrooveModel::reset (originalModelState, slewedGroovePosition);

    // Fresh inputs and snapshots mean that a controlStep before the first beginBlock sees a
    // disengaged groove and the reset states, with nothing left from an earlier run.
    blockInputs = {};
    blockInputs.cycle = cycle;
    blockInputs.radius = radius;
    blockStartOriginal = originalModelState;
    blockStartCycle = cycleModelState;
}

// Everything but the side and the elapsed time comes from blockInputs, so that must be assigned
// before this is called.
GrooveModel::Inputs GrooveStage::modelInputs (int sideIndex, double elapsedSeconds) const noexcept
{
    GrooveModel::Inputs in;
    in.engaged = blockInputs.engaged;
    in.radius = blockInputs.radius;
    in.sideIndex = sideIndex;
    in.elapsedSeconds = elapsedSeconds;
    in.tempoBpm = blockInputs.tempoBpm;
    in.barQuarterNotes = blockInputs.barQuarterNotes;
    in.playing = blockInputs.playing;
    in.ppqValid = blockInputs.ppqValid;
    in.ppqPosition = blockInputs.ppqPosition;
    in.grooveDurationIndex = blockInputs.grooveDurationIndex;
    return in;
}

GrooveStage::BlockReport GrooveStage::beginBlock (const BlockInputs& inputs, int numSamples) noexcept
{
    BlockReport report;

    // The two models keep different kinds of state; carrying one over into the other's run
    // would start it from somewhere arbitrary.
    if (inputs.cycle != cycleModelActive)
    {
        GrooveModel::reset (originalModelState, inputs.radius);
        GrooveModel::reset (cycleModelState);
        cycleModelActive = inputs.cycle;
        report.modelsReset = true;
    }

    // The snapshots are taken after a possible model reset and before the live state advances, so
    // the control steps start exactly where this block does.
    blockInputs = inputs;
    blockStartOriginal = originalModelState;
    blockStartCycle = cycleModelState;

    // A negative block length counts as no elapsed time; 480 samples at 48 kHz give 0.01 s.
    const auto in = modelInputs (inputs.sideIndex, std::max (0, numSamples) / sampleRate);
    const auto duration = GrooveModel::durationFor (inputs.grooveDurationIndex, inputs.sideIndex, inputs.barQuarterNotes);
    report.durationIndex = duration.key;

    if (cycleModelActive)
    {
        // The position call comes first because it advances the state from which the progress is
        // then read.
        report.position = GrooveModel::cyclePosition (cycleModelState, in);
        report.progress = cycleModelState.phase;
        report.startPosition = 0.0;
        report.running = inputs.engaged && inputs.playing;
    }
    else
    {
        report.position = GrooveModel::originalPosition (originalModelState, in);
        report.progress = originalModelState.progress;
        report.startPosition = originalModelState.startPosition;
        // An Original run ends at position 1.0. Before that, a duration that is not tempo based
        // keeps running while the transport is stopped.
        report.running = inputs.engaged && report.position < 1.0 && (inputs.playing || ! duration.tempoBased);
    }

    // Transport values no host should send (a zero bar length, a NaN tempo) would otherwise
    // stay in the state for good; start both models over instead.
    if (! std::isfinite (report.position) || ! std::isfinite (report.progress))
    {
        // The radius may itself be the bad value, and resetting with it would put it straight back
        // into the state.
        const auto radius = std::isfinite (inputs.radius) ? inputs.radius : 0.0;
        GrooveModel::reset (originalModelState, radius);
        GrooveModel::reset (cycleModelState);
        blockStartOriginal = originalModelState;
        blockStartCycle = cycleModelState;
        report.position = cycleModelActive ? 0.0 : radius;
        report.progress = 0.0;
        report.startPosition = cycleModelActive ? 0.0 : radius;
        report.running = false;
        report.modelsReset = true;
    }

    return report;
}

// Elapsed time runs from the block's start to this step's end: offset 480 with 240-sample steps at
// 48 kHz gives 720 / 48000 = 0.015 s. Call it once per step and in order, as each call moves the
// slewed position.
GrooveStage::ControlStep GrooveStage::controlStep (int offsetInBlock, int sideIndex) noexcept
{
    // Evaluated on copies: the block's own call already advanced the live state to the block's
    // end, and these look-aheads must not advance it again.
    const auto in = modelInputs (sideIndex, (std::max (0, offsetInBlock) + controlStepSamples) / sampleRate);
    auto original = blockStartOriginal;
    auto cycle = blockStartCycle;

    ControlStep step;
    step.target = cycleModelActive ? GrooveModel::cyclePosition (cycle, in) : GrooveModel::originalPosition (original, in);

    const auto rate = GrooveModel::slewRate (blockInputs.grooveDurationIndex, blockInputs.radius, blockInputs.tempoBpm,
                                             blockInputs.barQuarterNotes);
    // The rate is in position units per second: at a rate of 2, 240 samples at 48 kHz allow a move
    // of 0.01.
    const auto maxMove = controlStepSamples * rate / sampleRate;

    // A NaN passes through std::clamp and would stay in the running position for good, so the
    // position holds instead.
    if (std::isfinite (step.target))
        slewedGroovePosition += std::clamp (step.target - slewedGroovePosition, -maxMove, maxMove);

    step.position = slewedGroovePosition;
    return step;
}
