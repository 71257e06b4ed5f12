/*
 * Keeps a cached preset name in step with the state tree: a rename writes the tree under
 * stateLock, the listener then refreshes the cache under nameLock, and getPresetName reads only
 * the cache.
 */
#include "engine/PresetState.h"

namespace quarn
{
PresetState::PresetState (juce::AudioProcessor& owner,
                          juce::UndoManager* undo,
                          const juce::Identifier& type,
                          ParameterLayout layout)
    : juce::AudioProcessorValueTreeState (owner, undo, type, std::move (layout)),
      stateType (type)
{
    nameListener.owner = this;
    state.addListener (&nameListener);
    refreshPresetName (state);
}

PresetState::~PresetState()
{
    // The base class's tree outlives the nameListener member, so it must be detached here.
    state.removeListener (&nameListener);
}

void PresetState::refreshPresetName (const juce::ValueTree& tree)
{
    // A tree without the property yields "INIT".
    const auto name = tree.getProperty (presetNameProperty, initialPresetName).toString();
    const juce::ScopedLock sl (nameLock);
    presetName = name;
}

void PresetState::setPresetName (const juce::String& name, juce::UndoManager* undo)
{
    // The lock is re-entrant: applyPresetTree and savePreset already hold it when they call this.
    const juce::ScopedLock sl (stateLock);
    state.setProperty (presetNameProperty, name, undo);
}

juce::String PresetState::getPresetName() const
{
    const juce::ScopedLock sl (nameLock);
    return presetName;
}

void PresetState::recordPendingChanges()
{
    const juce::ScopedLock sl (stateLock);
    // Called for its flush of parameter values into the tree; the returned copy is dropped.
    copyState();
}

void PresetState::NameListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A child carrying the same attribute is not the preset name: only the root has the state type.
    if (property == juce::Identifier (presetNameProperty) && tree.getType() == owner->stateType)
        owner->refreshPresetName (tree);
}

void PresetState::NameListener::valueTreeRedirected (juce::ValueTree& tree)
{
    // Replacing the whole tree sends no property change, so the name is read again.
    owner->refreshPresetName (tree);
}
} // namespace quarn
