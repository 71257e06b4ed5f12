#pragma once

#include "engine/GrooveModel.h"

// The groove position as the processor drives it: the active model is advanced once per host
// block, and at every control step it is evaluated again, from the block's starting state, for
// the end of that step; the DSP's position follows those targets at a limited rate so that
// jumps (a new radius, a model switch) never click.
//
// Per block:        beginBlock (inputs, numSamples)  -> values to publish
// Per control step: controlStep (offsetInBlock, sideIndex) -> new slewedGroovePosition
class GrooveStage
{
public:
    struct BlockInputs
    {
        bool cycle = true;            // "grooveModel" > 0.5
        bool engaged = false;         // "cut" > 0.5
        double radius = 0.0;          // "radius"
        int sideIndex = 0;            // integer part of "side"
        int grooveDurationIndex = 0;  // integer part of "grooveDuration"
        double tempoBpm = 120.0;
        double barQuarterNotes = 4.0;
        bool playing = true;
        bool ppqValid = false;
        double ppqPosition = 0.0;     // at the start of the block
    };

    // What the editor is shown about this block.
    struct BlockReport
    {
        double position = 0.0;        // model output for the end of the block, before slewing
        double progress = 0.0;        // Original progress or Cycle phase
        double startPosition = 0.0;   // where the Original run began; 0 with the Cycle model
        bool running = false;         // the groove moves in this block
        int durationIndex = -1;       // combined duration index (0-8 side, 10-17 grooveDuration)
        bool modelsReset = false;     // the model changed, so both states were reset
    };

    struct ControlStep
    {
        double target = 0.0;          // model value at the end of the step
        double position = 0.0;        // slewedGroovePosition after the step
    };

    // From prepareToPlay: both models start over, and the DSP position starts where the active
    // model's idle output is.
    void prepare (double sampleRate, int controlStepSamples, bool cycle, double radius) noexcept;

    BlockReport beginBlock (const BlockInputs& inputs, int numSamples) noexcept;

    // offsetInBlock: where the control step starts, in samples from the block's start. "side"
    // is read again at each control step.
    ControlStep controlStep (int offsetInBlock, int sideIndex) noexcept;

    GrooveModel::OriginalState originalModelState;
    GrooveModel::CycleState cycleModelState;
    bool cycleModelActive = true;
    double slewedGroovePosition = 0.0;

private:
    GrooveModel::Inputs modelInputs (int sideIndex, double elapsedSeconds) const noexcept;

    double sampleRate = 48000.0;
    int controlStepSamples = 240;

    BlockInputs blockInputs;
    GrooveModel::OriginalState blockStartOriginal;
    GrooveModel::CycleState blockStartCycle;
};
