#include "engine/TarnelProcessor.h"
#include "engine/StateUpgrade.h"
#include "engine/XmlGuard.h"

#include <cmath>

namespace
{
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// The restored tree in the one form the plug-in writes: the root of the state type with the
// preset name as text, and one "PARAM" per parameter holding an id and a value, nothing else.
// JUCE's XML reader keeps a repeated attribute and the value tree keeps it as a repeated
// property, which the parameter state reads one way and writes back another; entries that name
// no parameter, and children or text inside entries, would be saved again without ever being
// played. Rebuilding the tree leaves nothing to disagree.
// - An entry is found by its id whatever its element type (older versions and hand-edited files
//   differ); of several, the last one counts, as it always has for the parameter state.
// - A missing entry or value gives the parameter its default.
// - A NaN or infinite value would silence the engine and be saved straight back into projects
//   and presets: it keeps the parameter's current value, so a damaged entry costs the user nothing.
juce::ValueTree canonicalState (const juce::ValueTree& restored, quarn::PresetState& parameters,
                                const juce::Array<juce::AudioProcessorParameter*>& list)
{
    juce::ValueTree result (parameters.stateType);
    const juce::Identifier nameProperty (quarn::PresetState::presetNameProperty);
    if (restored.hasProperty (nameProperty))
        result.setProperty (nameProperty, restored.getProperty (nameProperty).toString(), nullptr);

    for (auto* p : list)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto& id = ranged->getParameterID();

        juce::ValueTree entry;
        for (const auto& child : restored)
            if (child.getProperty (idProperty).toString() == id)
                entry = child;

        auto value = (double) ranged->convertFrom0to1 (ranged->getDefaultValue());
        if (const auto* stored = entry.getPropertyPointer (valueProperty))
        {
            const auto number = (double) *stored;
            value = std::isfinite (number) ? number : (double) parameters.getRawParameterValue (id)->load();
        }

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        result.appendChild (child, nullptr);
    }
    return result;
}

// A parameter holds its value clamped to its range and snapped to its step, and the parameter
// state writes that back into the tree only when the parameter moved. So once the tree is live,
// every entry takes the value its parameter holds: what the plug-in saves is what it plays.
void storeHeldValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
        if (auto* held = parameters.getRawParameterValue (child.getProperty (idProperty).toString()))
            child.setProperty (valueProperty, (double) held->load(), nullptr);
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
    tree = canonicalState (tree, presetState, getParameters());

    const juce::ScopedLock sl (presetState.stateLock);
    presetState.replaceState (tree);
    storeHeldValues (presetState.state, presetState);
}
