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

// The parameter state gives a parameter without a child in the restored tree (or with a child
// but no value) its default, yet writes that value into the tree only if the parameter moved. The
// next save, or a preset saved from it, would hold an entry without a value, which preset loading
// refuses. So the tree is completed here with the same defaults, before it goes live.
void completeWithDefaults (juce::ValueTree& tree, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");
    for (auto* p : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto defaultValue = (double) ranged->convertFrom0to1 (ranged->getDefaultValue());

        bool found = false;
        for (auto child : tree)
        {
            if (child.getProperty (idProperty).toString() != ranged->getParameterID())
                continue;
            found = true;
            if (! child.hasProperty (valueProperty))
                child.setProperty (valueProperty, defaultValue, nullptr);
        }
        if (! found)
        {
            juce::ValueTree child (parameterType);
            child.setProperty (idProperty, ranged->getParameterID(), nullptr);
            child.setProperty (valueProperty, defaultValue, nullptr);
            tree.appendChild (child, nullptr);
        }
    }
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
    completeWithDefaults (tree, getParameters());

    const juce::ScopedLock sl (presetState.stateLock);
    presetState.replaceState (tree);
}
