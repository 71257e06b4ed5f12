#include "engine/StateUpgrade.h"
#include "engine/ParameterIds.h"

namespace quarn
{
namespace
{
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// Only the id decides: older versions and hand-edited presets do not all use the same element type.
juce::ValueTree findParameter (const juce::ValueTree& tree, const char* parameterId)
{
    for (const auto& child : tree)
        if (child.getProperty (idProperty).toString() == parameterId)
            return child;
    return {};
}

bool hasParameter (const juce::ValueTree& tree, const char* parameterId)
{
    return findParameter (tree, parameterId).isValid();
}

void appendParameter (juce::ValueTree& tree, const char* parameterId, double value)
{
    juce::ValueTree child (parameterType);
    child.setProperty (idProperty, parameterId, nullptr);
    child.setProperty (valueProperty, value, nullptr);
    tree.appendChild (child, nullptr);
}

void appendIfMissing (juce::ValueTree& tree, const char* parameterId, double value)
{
    if (! hasParameter (tree, parameterId))
        appendParameter (tree, parameterId, value);
}

void addInputGain (juce::ValueTree& tree)
{
    // Input gain came last; 0 dB leaves an older state's level as it was.
    appendIfMissing (tree, ParameterIds::inGain, 0.0);
}
} // namespace

juce::ValueTree upgradeState (juce::ValueTree tree)
{
    if (! tree.isValid())
        return tree;

    auto upgraded = tree.createCopy();
    namespace id = ParameterIds;

    // Before the groove models there was only the fixed-duration groove: the "Original" model
    // from the outer edge over "3 min". A state that already knows the models is left to them.
    if (! hasParameter (upgraded, id::grooveModel))
    {
        appendIfMissing (upgraded, id::grooveModel, 0.0);
        appendIfMissing (upgraded, id::radius, 0.0);
        appendIfMissing (upgraded, id::side, 6.0);
    }

    // No feedback, and a groove duration that keeps following "side" as before.
    appendIfMissing (upgraded, id::ghostMemory, 0.0);
    appendIfMissing (upgraded, id::grooveDuration, 0.0);

    // "Pre" is retired: the ghost always runs after the saturator now.
    // Every entry of it: the parameter state binds each matching child in turn, the last one wins.
    for (auto child : upgraded)
        if (child.getProperty (idProperty).toString() == id::ghostMode)
            child.setProperty (valueProperty, 0.0, nullptr);

    addInputGain (upgraded);
    return upgraded;
}

juce::ValueTree upgradeStateInputGain (juce::ValueTree tree)
{
    if (! tree.isValid())
        return tree;

    auto upgraded = tree.createCopy();
    addInputGain (upgraded);
    return upgraded;
}
} // namespace quarn
