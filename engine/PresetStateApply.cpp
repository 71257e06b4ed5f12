#include "engine/NumberScan.h"
#include "engine/PresetState.h"

#include <set>

namespace quarn
{
namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// A stored value is taken only as one clean number: a unit, a second number or anything else
// after it would mean the file is not what it claims to be.
bool isCleanNumber (const juce::var& value, double& number)
{
    const auto scanned = scanNumber (value.toString());
    number = scanned.value;
    return scanned.valid && scanned.rest.isEmpty();
}

bool isAcceptablePresetTree (const juce::ValueTree& tree, const juce::Identifier& stateType)
{
    if (tree.getType() != stateType)
        return false;

    std::set<juce::String> seenIds;
    for (const auto& child : tree)
    {
        const auto id = child.getProperty (idProperty).toString();
        if (id.isEmpty() || ! seenIds.insert (id).second)
            return false;

        double number = 0.0;
        if (! child.hasProperty (idProperty) || ! child.hasProperty (valueProperty)
            || ! isCleanNumber (child.getProperty (valueProperty), number))
            return false;
    }
    return true;
}

// The normalised value a stored value stands for: clamped to the range and snapped to its step.
// Float and choice parameters snap when they are set, but a switch keeps whatever normalised value
// it is given, so a stored 0.7 would reach the host as 0.7 instead of "on".
float normalisedValueFor (const juce::RangedAudioParameter& parameter, double stored)
{
    const auto& range = parameter.getNormalisableRange();
    return parameter.convertTo0to1 (range.snapToLegalValue ((float) stored));
}
} // namespace

bool PresetState::applyPresetTree (juce::UndoManager* undo, const juce::ValueTree& tree, const juce::String& name)
{
    const juce::ScopedLock sl (stateLock);

    if (! isAcceptablePresetTree (tree, stateType))
        return false;

    // Edits still waiting for the tree's timer are recorded now, so that they stay a step of
    // their own rather than joining the preset's.
    copyState();

    if (undo != nullptr)
        undo->beginNewTransaction (name == initialPresetName ? "Initialise preset" : "Load preset");

    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        auto value = parameter->getDefaultValue();
        const auto entry = tree.getChildWithProperty (idProperty, parameter->getParameterID());
        double stored = 0.0;
        if (entry.isValid() && isCleanNumber (entry.getProperty (valueProperty), stored))
            value = normalisedValueFor (*parameter, stored);

        // As if the user had moved every control: hosts record each change like automation.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }

    setPresetName (name, undo);

    // The tree follows the new values only when flushed; flushing here puts those changes into
    // the preset's step, and the fresh transaction keeps later edits out of it.
    copyState();
    if (undo != nullptr)
        undo->beginNewTransaction();

    return true;
}
} // namespace quarn
