#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quarn
{
// The tint colours of a preset dialog; its caller passes its own set.
struct DialogPalette
{
    juce::Colour accentText { 0xffe8b35e };  // the confirming button's text
    juce::Colour buttonFocus { 0xffa1814b }; // outline of a button with keyboard focus
    juce::Colour fieldFocus { 0xff9a7740 };  // outline of the focused text field
    juce::Colour caret { 0xffe6b461 };
    juce::Colour selection { 0xff594a32 };
};

// Buttons and text field of the preset-save dialog. It carries no embedded faces: the dialog's
// texts are JUCE's default font, like every other dialog on the machine.
class PresetDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PresetDialogLookAndFeel (const DialogPalette& palette);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    const DialogPalette palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDialogLookAndFeel)
};
} // namespace quarn
