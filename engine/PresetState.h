#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quarn
{
// The processor's parameter state: the value tree of every parameter plus the cached preset
// name, and the two locks that keep whole-tree operations (copy, replace, preset apply and
// save, rename, undo) from overlapping. Neither lock is ever taken on the audio thread.
class PresetState : public juce::AudioProcessorValueTreeState
{
public:
    PresetState (juce::AudioProcessor& processor,
                 juce::UndoManager* undoManager,
                 const juce::Identifier& stateType,
                 ParameterLayout layout);
    ~PresetState() override;

    static constexpr const char* presetNameProperty = "mordalePresetName";
    static constexpr const char* initialPresetName = "INIT";

    void refreshPresetName (const juce::ValueTree& tree);
    void setPresetName (const juce::String& name, juce::UndoManager* undo);

    // A copy taken under the name lock; safe from any non-audio thread.
    juce::String getPresetName() const;

    // Parameter changes reach the tree, and so the undo history, only when the state flushes
    // them on its timer. This records them now, into the transaction they were made in: an edit
    // calls it before it begins a new transaction and after its last change. Message thread only.
    void recordPendingChanges();

    // Loads a state tree as a preset: the whole tree is checked first (every child needs a unique,
    // non-empty "id" and a "value" that is one clean number) and nothing changes when it fails.
    // Then every parameter is set, one complete host gesture each, to its entry's value or, without
    // one, to its default, and the state takes the preset name, all as one undo step named
    // "Initialise preset" for "INIT" and "Load preset" otherwise. Message thread only.
    bool applyPresetTree (juce::UndoManager* undo, const juce::ValueTree& tree, const juce::String& name);

    // Writes the current state as a new preset file in the folder (created if needed) under the
    // cleaned name, numbered "(2)", "(3)", ... when the name is taken, and never over another
    // file; on success the state takes the file's name, with no undo step. A failure comes back
    // with the message to show and changes nothing. Message thread only.
    juce::Result savePreset (const juce::File& folder,
                             const juce::String& requestedName,
                             const juce::String& extension);

    const juce::Identifier stateType;
    juce::CriticalSection stateLock;
    juce::CriticalSection nameLock;

private:
    struct NameListener : juce::ValueTree::Listener
    {
        PresetState* owner = nullptr;
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
        void valueTreeRedirected (juce::ValueTree& tree) override;
    };

    juce::String presetName { initialPresetName };
    NameListener nameListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetState)
};
} // namespace quarn
