#pragma once

// The two ways of turning the groove controls and the host transport into a stylus position
// between 0 (outer edge) and 1 (label). Both are pure functions over a small state record, so
// the processor can evaluate them speculatively on copies (one per control step) without
// disturbing the state it carries from block to block.
namespace GrooveModel
{
// "Original": one run from the radius inward to the label, then rest there.
struct OriginalState
{
    double position = 0.0;
    double startPosition = 0.0;
    double lastRadius = 0.0;
    double progress = 0.0;    // fraction of the duration elapsed, 0…1
    double anchor = 0.0;      // host ppq at which progress 0 lies
    double duration = 4.0;    // quarter notes, for tempo-based durations
    int durationKey = -1;     // duration the run was started with; -1 when none
    bool running = false;
    bool anchored = false;
};

// "Cycle": swing between 0 and the radius once per duration while the transport plays.
struct CycleState
{
    double phase = 0.0;       // 0…1
    double anchor = 0.0;      // host ppq at which phase 0 lies
    double duration = 4.0;    // quarter notes
    int durationKey = -1;
    bool running = false;
    bool anchored = false;
};

// Everything one model call looks at, as plain values.
struct Inputs
{
    bool engaged = false;         // "cut" > 0.5
    double radius = 0.0;          // "radius", 0…1
    int sideIndex = 0;            // integer part of "side", 0…8
    double elapsedSeconds = 0.0;  // time to advance by
    double tempoBpm = 120.0;      // at least 20
    double barQuarterNotes = 4.0;
    bool playing = true;
    bool ppqValid = false;
    double ppqPosition = 0.0;     // at the start of the block
    int grooveDurationIndex = 0;  // integer part of "grooveDuration", 0…8
};

// The duration the controls select. "grooveDuration" 0 ("Saved timing") defers to "side",
// whose last four choices are wall-clock minutes rather than bars.
struct Duration
{
    int key = 0;               // grooveDuration + 9 when it is set, else the side index
    bool tempoBased = true;
    double quarterNotes = 4.0; // the tempo-based length (16 bars for minute choices, unused there)
    double seconds = 60.0;     // the wall-clock length of a minute choice
};

Duration durationFor (int grooveDurationIndex, int sideIndex, double barQuarterNotes) noexcept;

// Advance the state by inputs.elapsedSeconds and return the model's output.
double originalPosition (OriginalState& state, const Inputs& inputs) noexcept;
double cyclePosition (CycleState& state, const Inputs& inputs) noexcept;

void reset (OriginalState& state, double radius) noexcept;
void reset (CycleState& state) noexcept;

// Fastest allowed movement of the DSP's position, in positions per second. Short tempo-synced
// durations need to move faster than the default so the slew does not flatten them.
double slewRate (int grooveDurationIndex, double radius, double tempoBpm, double barQuarterNotes) noexcept;
} // namespace GrooveModel
