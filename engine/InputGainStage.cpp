#include "engine/InputGainStage.h"

#include <cmath>

double InputGainStage::targetFor (float gainDb, bool bypassed) noexcept
{
    // Bypass must hand the dry path the untouched input, so it forces 0 dB.
    double db = bypassed ? 0.0 : (double) gainDb;
    if (! std::isfinite (db))
        db = 0.0;
    db = juce::jlimit (-24.0, 12.0, db);
    return std::pow (10.0, db / 20.0);
}

void InputGainStage::prepare (double sampleRate, float gainDb, bool bypassed) noexcept
{
    rampLength = std::max (1, (int) (sampleRate * 0.02));
    remaining = 0;
    currentGain = targetGain = targetFor (gainDb, bypassed);
    step = 0.0;
}

void InputGainStage::process (juce::AudioBuffer<float>& buffer, int channelCount, float gainDb, bool bypassed) noexcept
{
    const auto target = targetFor (gainDb, bypassed);
    if (target != targetGain)
    {
        targetGain = target;
        remaining = rampLength;
        step = (target - currentGain) / (double) rampLength;
    }

    if (remaining == 0 && currentGain == 1.0)
        return;

    const int channels = std::min (channelCount, buffer.getNumChannels());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (remaining > 0)
        {
            if (--remaining == 0)
                currentGain = targetGain;
            else
                currentGain += step;
        }
        const auto g = (float) currentGain;
        for (int ch = 0; ch < channels; ++ch)
            buffer.getWritePointer (ch)[i] *= g;
    }
}
