/*
 * Styles a dialog's buttons and text field from two sources: neutral greys fixed here and the
 * tints the caller passes in. The constructor loads the text field's colours into JUCE's colour
 * table, and the text editor methods look them up again when painting. The button background
 * bypasses that table and takes its colours straight from the constants and the stored palette.
 */
#include "lookandfeel/PresetDialogLookAndFeel.h"

namespace quarn
{
namespace
{
const juce::Colour fieldBackground { 0xff15191b };
const juce::Colour buttonDown { 0xff15191b };
const juce::Colour buttonHighlighted { 0xff2a3033 };
const juce::Colour buttonRest { 0xff222729 };
const juce::Colour buttonOutline { 0xff454c50 };
constexpr float corner = 3.0f;
} // namespace

PresetDialogLookAndFeel::PresetDialogLookAndFeel (const DialogPalette& p) : palette (p)
{
    setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffd5d8da));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff4a5053));
    setColour (juce::TextEditor::focusedOutlineColourId, palette.fieldFocus);
    setColour (juce::TextEditor::highlightColourId, palette.selection);
    setColour (juce::CaretComponent::caretColourId, palette.caret);
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffbfc5c8));
}

void PresetDialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Half a pixel in on each side puts the 1 px outline on whole pixels: an 80 x 24 button gives
    // a 79 x 23 shape at (0.5, 0.5). The clamp keeps an empty button at size 0 instead of -1.
    auto r = button.getLocalBounds().toFloat().translated (0.5f, 0.5f);
    r.setSize (juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f));

    // Pressed wins over highlighted when both are set.
    g.setColour (shouldDrawButtonAsDown ? buttonDown
                                        : (shouldDrawButtonAsHighlighted ? buttonHighlighted : buttonRest));
    g.fillRoundedRectangle (r, corner);
    g.setColour (button.hasKeyboardFocus (true) ? palette.buttonFocus : buttonOutline);
    g.drawRoundedRectangle (r, corner, 1.0f);
}

juce::Font PresetDialogLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return juce::Font (12.0f); }

void PresetDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                        juce::TextEditor& editor)
{
    // Asked through the editor, so a colour set on that one field overrides the constructor's.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId, false));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, corner);
}

// Enabled and read-only states look the same: the dialog's field is always editable.
void PresetDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto id =
        editor.hasKeyboardFocus (true) ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId;
    g.setColour (editor.findColour (id, false));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, corner, 1.0f);
}
} // namespace quarn
