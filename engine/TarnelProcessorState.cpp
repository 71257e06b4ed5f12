#include "engine/TarnelProcessor.h"
#include "engine/StateUpgrade.h"

#include <cmath>

namespace
{
// A NaN or infinite value would silence the engine and be saved straight back into projects and
// presets. Such a child is dropped, so its parameter fares as if the child were missing. The
// parameter state binds children by id whatever their element type, so every child is checked.
void dropNonFiniteValues (juce::ValueTree& tree)
{
    const juce::Identifier valueProperty ("value");
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto* value = tree.getChild (i).getPropertyPointer (valueProperty);
        if (value != nullptr && ! std::isfinite ((double) *value))
            tree.removeChild (i, nullptr);
    }
}

// A root accepted in another letter case must still become the state type: the name listener
// and every later restore compare the type exactly.
juce::ValueTree withStateType (const juce::ValueTree& tree, const juce::Identifier& stateType)
{
    if (tree.getType() == stateType)
        return tree;
    juce::ValueTree rebuilt (stateType);
    rebuilt.copyPropertiesAndChildrenFrom (tree, nullptr);
    return rebuilt;
}
// For a parameter without a child in the restored tree the parameter state appends one and sets
// the parameter to its default, but writes no value into that child unless the parameter moved.
// The next save, or a preset saved from it, would hold an entry without a value, and preset
// loading refuses those. Every child leaves here with the value its parameter has.
void storeMissingValues (quarn::PresetState& presetState)
{
    const juce::Identifier idProperty ("id"), valueProperty ("value");
    for (auto child : presetState.state)
        if (! child.hasProperty (valueProperty))
            if (auto* value = presetState.getRawParameterValue (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, value->load(), nullptr);
}
} // namespace

void TarnelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (presetState.stateLock);
        copy = presetState.copyState();
    }
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    // hasTagName would assert on a case mismatch, which is accepted here.
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (presetState.stateType.toString()))
        return;

    // Everything but the replace itself runs outside the lock.
    auto tree = quarn::upgradeState (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return;
    dropNonFiniteValues (tree);
    tree = withStateType (tree, presetState.stateType);

    const juce::ScopedLock sl (presetState.stateLock);
    presetState.replaceState (tree);
    storeMissingValues (presetState);
}
