#include "editor/TarnelPanel.h"

#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <cmath>

namespace
{
namespace id = ParameterIds;

// Radii within this much count as the same: the engine reports the radius it used as a float.
constexpr float sameRadiusTolerance = 1.0e-7f;

// A choice's raw value is its index; a value that is not a number counts as the first choice.
int choiceIndex (float raw) noexcept
{
    if (! std::isfinite (raw))
        return 0;
    return (int) std::trunc (juce::jlimit (-1.0e6f, 1.0e6f, raw));
}
} // namespace

//==================================================================================================
// What the engine's groove state means for the display

float TarnelPanel::getGroovePosition() const
{
    if (rawValue (id::grooveModel) > 0.5f)
        return processor.groovePosition.load();

    // The original model shows the knob until the engine runs engaged at exactly that radius.
    const float radius = rawValue (id::radius);
    if (rawValue (id::cut) < 0.5f || std::abs (radius - processor.grooveRadiusSeen.load()) > sameRadiusTolerance)
        return radius;
    return processor.groovePosition.load();
}

int TarnelPanel::getDurationCode() const
{
    const int duration = choiceIndex (rawValue (id::grooveDuration));
    if (duration > 0)
        return duration + 9;
    return choiceIndex (rawValue (id::side));
}

juce::String TarnelPanel::grooveReadoutText() const
{
    const bool savedTiming = choiceIndex (rawValue (id::grooveDuration)) < 1;
    if (auto* shown = processor.getPresetState().getParameter (savedTiming ? id::side : id::grooveDuration))
        return shown->getCurrentValueAsText();
    return {};
}

int TarnelPanel::getTransportState() const
{
    if (rawValue (id::bypass) > 0.5f)
        return transportBypassed;
    if (rawValue (id::cut) < 0.5f)
        return transportIdle;
    if (rawValue (id::grooveModel) <= 0.5f && getGroovePosition() >= 1.0f)
        return transportAtLabel;

    const bool sameRadius = std::abs (rawValue (id::radius) - processor.grooveRadiusSeen.load()) <= sameRadiusTolerance;
    if (audioRunning && processor.grooveEngaged.load() && processor.grooveDurationIndex.load() == getDurationCode()
        && sameRadius && processor.grooveRunning.load())
        return transportRunning;

    return transportPaused;
}
