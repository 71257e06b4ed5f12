#pragma once

#include "engine/TarnelProcessor.h"

// The one door the unit tests have into the processor's private engine state, so that a stage
// can be checked where the processor drives it without going through a whole block.
struct TarnelProcessorTestAccess
{
    TarnelProcessor& p;

    double& tempoBpm() { return p.tempoBpm; }
    double& barQuarterNotes() { return p.barQuarterNotes; }
    double& slewedGroovePosition() { return p.groove.slewedGroovePosition; }

    int ghostPeriodSamples() const { return p.ghostPeriodSamples; }
    bool ghostLinesInitialised() const { return p.ghostLinesInitialised; }
    GhostEchoLine& ghostLine (int channel) { return p.ghostLines[(size_t) channel]; }
    DryDelayLine& dryLine (int channel) { return p.dryLines[(size_t) channel]; }

    void updateGhostForBlock() { p.updateGhostForBlock(); }
    void publishBandActivity (const std::array<double, TarnelProcessor::numBands>& maxima) { p.publishBandActivity (maxima); }

    SaturatorSettings makeSaturatorSettings() const { return p.makeSaturatorSettings(); }
    void pushSaturatorSettingsIfChanged() { p.pushSaturatorSettingsIfChanged(); }
    const SaturatorSettings& lastSettings() const { return p.lastSettings; }
    const ChannelSaturator& saturator (int channel) const { return p.saturators[(size_t) channel]; }
    void retargetGhostFeedback() { p.retargetGhostFeedback(); }
};
