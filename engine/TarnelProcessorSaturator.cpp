/*
 * Gathers the saturator's parameters, the slewed groove position and the prepared oversampling
 * factor into one snapshot, and passes it to both channels only when it differs from the last one.
 */
#include "engine/TarnelProcessor.h"

SaturatorSettings TarnelProcessor::makeSaturatorSettings() const
{
    SaturatorSettings s;
    s.drive = (double) driveParam->load();
    s.bias = (double) biasParam->load();
    s.tone = (double) toneParam->load();
    s.mix = (double) mixParam->load();
    s.outGain = (double) outGainParam->load();
    s.shape = (double) shapeParam->load();
    // Movement too small to change the rounded position leaves the snapshot equal, so it triggers
    // no push.
    s.groovePosition = SaturatorSettings::roundGroovePosition (groove.slewedGroovePosition);
    s.character = (double) characterParam->load();
    s.cutter = (double) cutterParam->load();
    s.air = (double) airParam->load();
    s.oversamplingFactor = (int32_t) preparedOversamplingFactor;
    s.cycleModel = grooveModelParam->load() > 0.5f;
    return s;
}

void TarnelProcessor::pushSaturatorSettingsIfChanged()
{
    const auto s = makeSaturatorSettings();
    if (s == lastSettings)
        return;

    lastSettings = s;
    // Channel 1 goes second so it can take channel 0's level analysis when their state agrees.
    saturators[0].setSettings (s, nullptr);
    saturators[1].setSettings (s, &saturators[0]);
}

void TarnelProcessor::prepareSaturators (double sampleRate)
{
    // Remembering the prepared snapshot means the first push afterwards does nothing unless a
    // value has changed.
    lastSettings = makeSaturatorSettings();
    for (auto& saturator : saturators)
        saturator.prepare (sampleRate, lastSettings);
}
