#pragma once

#include "engine/Ramp.h"

#include <vector>

// The dry signal of one channel, delayed by the latency of the processing so that it lines up
// with the wet signal sample for sample. On it rest delta (the wet signal minus the aligned dry
// one: only what the chain adds) and bypass (a fade to the aligned dry signal, which is then the
// input bit for bit). Both switch over 20 ms; a changed delay crossfades between the two taps.
class DryDelayLine
{
public:
    // Longest delay the ring can give, beyond any latency of the processing.
    static int ringSizeFor (double sampleRate) noexcept;

    // Allocates; the line starts at the given delay and switch states with no fade.
    void prepare (double sampleRate, int delaySamples, bool bypassOn, bool deltaOn);

    // Once per sub-block: the latency the wet signal has now and the switch states.
    void retarget (int delaySamples, bool bypassOn, bool deltaOn) noexcept;

    // Dry sample (the input after input gain) and wet sample in, the channel's output out.
    double processSample (float dry, double wet) noexcept;

    int getRingSize() const noexcept { return (int) ring.size(); }
    int getCurrentDelay() const noexcept { return currentDelay; }
    bool isCrossfading() const noexcept { return crossfade.isMoving(); }

private:
    int clampDelay (int delaySamples) const noexcept;
    double read (int delay) const noexcept;

    std::vector<float> ring;
    int writeIndex = 0;
    int currentDelay = 0;
    int previousDelay = 0;

    // Weight of the current tap against the previous one: 1 when no crossfade runs.
    Ramp crossfade;
    Ramp bypass;
    Ramp delta;
};
