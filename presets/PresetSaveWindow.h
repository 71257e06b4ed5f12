#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lookandfeel/PresetDialogLookAndFeel.h"

namespace quarn
{
// The small modal dialog that asks for a preset's name: a dark header and footer, the name field
// and "Cancel" / "Save", where "Save" is enabled only while the trimmed name is not empty. Return
// saves (when it can) and Escape cancels, from the field or the window.
class PresetSaveWindow : public juce::AlertWindow
{
public:
    PresetSaveWindow (juce::Component* associatedComponent, const DialogPalette& palette);
    ~PresetSaveWindow() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    static constexpr int windowWidth = 360;
    static constexpr int windowHeight = 178;

    static constexpr const char* nameFieldName = "name";
    static constexpr const char* cancelButtonName = "Cancel";
    static constexpr const char* saveButtonName = "Save";

    juce::TextEditor* getNameField() const;
    juce::Button* getCancelButton();
    juce::Button* getSaveButton();

    // Puts the keyboard focus into the name field, so that typing goes there at once.
    void focusNameField();

    void nameTextChanged();
    void pressSaveIfEnabled();
    void escapePressed();

private:
    PresetDialogLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveWindow)
};
} // namespace quarn
