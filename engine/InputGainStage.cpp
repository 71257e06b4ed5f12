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
    // Truncated, not rounded: the trim's ramp has always been whole samples below 20 ms.
    gain.setLength (std::max (1, (int) (sampleRate * 0.02)));
    gain.snapTo (targetFor (gainDb, bypassed));
}

void InputGainStage::process (juce::AudioBuffer<float>& buffer, int channelCount, float gainDb, bool bypassed) noexcept
{
    gain.retarget (targetFor (gainDb, bypassed));
    if (! gain.isMoving() && gain.current == 1.0)
        return;

    const int channels = std::min (channelCount, buffer.getNumChannels());
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto g = (float) gain.advance();
        for (int ch = 0; ch < channels; ++ch)
            buffer.getWritePointer (ch)[i] *= g;
    }
}
