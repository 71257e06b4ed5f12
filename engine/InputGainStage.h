#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The input trim in front of the whole chain, ramped over 20 ms. At unity with no ramp
// running it leaves the host's samples untouched, so a neutral trim is bit-transparent.
struct InputGainStage
{
    double currentGain = 1.0;
    double targetGain = 1.0;
    double step = 0.0;
    int rampLength = 1;
    int remaining = 0;

    static double targetFor (float gainDb, bool bypassed) noexcept;

    // Snaps to the gain for these settings, as preparation does.
    void prepare (double sampleRate, float gainDb, bool bypassed) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int channelCount, float gainDb, bool bypassed) noexcept;
};
