#pragma once

#include "engine/Ramp.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The input trim in front of the whole chain, ramped over 20 ms. At unity with no ramp
// running it leaves the host's samples untouched, so a neutral trim is bit-transparent.
struct InputGainStage
{
    Ramp gain { 1.0, 1.0, 0.0, 0, 1 };

    static double targetFor (float gainDb, bool bypassed) noexcept;

    // Snaps to the gain for these settings, as preparation does.
    void prepare (double sampleRate, float gainDb, bool bypassed) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int channelCount, float gainDb, bool bypassed) noexcept;
};
