#include "engine/TarnelProcessor.h"
#include "engine/StateUpgrade.h"
#include "engine/XmlGuard.h"

#include <cmath>

namespace
{
// A NaN or infinite value would silence the engine and be saved straight back into projects and
// presets. Such a value is replaced by the parameter's current one, so a damaged entry costs the
// user nothing; a damaged entry that names no parameter is dropped. The parameter state binds
// children by id whatever their element type, so every child is checked.
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    const juce::Identifier idProperty ("id"), valueProperty ("value");
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        const auto* value = child.getPropertyPointer (valueProperty);
        if (value == nullptr || std::isfinite ((double) *value))
            continue;
        if (auto* current = parameters.getRawParameterValue (child.getProperty (idProperty).toString()))
            child.setProperty (valueProperty, (double) current->load(), nullptr);
        else
            tree.removeChild (i, nullptr);
    }
}

// A root accepted in another letter case must still become the state type, and every child a
// "PARAM": the name listener and later restores compare the root type exactly, and the parameter
// state follows undo and redo only on children of its own type.
juce::ValueTree withStateTypes (const juce::ValueTree& tree, const juce::Identifier& stateType)
{
    const juce::Identifier parameterType ("PARAM");
    bool conforming = tree.getType() == stateType;
    for (const auto& child : tree)
        conforming = conforming && child.getType() == parameterType;
    if (conforming)
        return tree;

    juce::ValueTree rebuilt (stateType);
    rebuilt.copyPropertiesFrom (tree, nullptr);
    for (const auto& child : tree)
    {
        juce::ValueTree entry (parameterType);
        entry.copyPropertiesAndChildrenFrom (child, nullptr);
        rebuilt.appendChild (entry, nullptr);
    }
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
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The chunk comes from a project file: its text is checked before JUCE's parser sees it.
    // hasTagName would assert on a case mismatch, which is accepted here.
    auto xml = quarn::XmlGuard::parseBinary (data, (size_t) sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (presetState.stateType.toString()))
        return;

    // Everything but the replace itself runs outside the lock.
    auto tree = quarn::upgradeState (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return;
    replaceNonFiniteValues (tree, presetState);
    tree = withStateTypes (tree, presetState.stateType);
    completeWithDefaults (tree, getParameters());

    const juce::ScopedLock sl (presetState.stateLock);
    presetState.replaceState (tree);
}
