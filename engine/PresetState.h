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
