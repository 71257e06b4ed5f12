/*
 * Turns JUCE's alert window into a fixed-size form with its own painting and layout. The
 * constructor adds a text field and two buttons, which the methods later look up by name and test
 * for null. A change of text switches the Save button on or off, and Return obeys that enabled
 * state. The modal result carries the outcome: 1 to save, 0 to cancel.
 */
#include "presets/PresetSaveWindow.h"

#include "engine/JuceCompat.h"

namespace quarn
{
namespace
{
const juce::Colour windowFill { 0xff1c2022 };
const juce::Colour headerFill { 0xff23282b };
const juce::Colour footerFill { 0xff191d1f };
const juce::Colour ruleColour { 0xff41484c };
const juce::Colour titleColour { 0xffbfc5c8 };
const juce::Colour labelColour { 0xffa6aeb2 };
const juce::Colour outlineColour { 0xff535b5f };
constexpr float cornerRadius = 5.0f;
constexpr int headerHeight = 34;
constexpr int footerHeight = 52;
} // namespace

PresetSaveWindow::PresetSaveWindow (juce::Component* associatedComponent, const DialogPalette& palette)
    : juce::AlertWindow ("Save preset", {}, juce::MessageBoxIconType::NoIcon, associatedComponent),
      lookAndFeel (palette)
{
    // Before anything is sized: a change of look-and-feel lays an alert window out afresh.
    setLookAndFeel (&lookAndFeel);

    addTextEditor (nameFieldName, {}, {}, false);
    // These return values match the results the key handlers pass to exitModalState, so a click
    // and its key end the dialog alike.
    addButton (cancelButtonName, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    addButton (saveButtonName, 1, juce::KeyPress (juce::KeyPress::returnKey));

    if (auto* save = getSaveButton())
    {
        save->setColour (juce::TextButton::textColourOffId, palette.accentText);
        // The field starts empty and its text callback is not set yet, so Save has to be switched
        // off directly.
        save->setEnabled (false);
    }

    if (auto* field = getNameField())
    {
        field->setFont (juce::Font (12.0f));
        field->setIndents (8, 6);
        field->setTitle ("Preset name");
        field->onTextChange = [this] { nameTextChanged(); };
        field->onReturnKey = [this] { pressSaveIfEnabled(); };
        field->onEscapeKey = [this] { escapePressed(); };
        // The buttons come first in an alert window's focus order, so without this the window
        // would hand the focus to "Cancel" whenever it takes it.
        field->setExplicitFocusOrder (1);
    }

    setSize (windowWidth, windowHeight);
    // setSize calls resized only when the size changes, so this places the children even if the
    // window already had these dimensions.
    resized();
    centreAroundComponent (associatedComponent, windowWidth, windowHeight);
}

PresetSaveWindow::~PresetSaveWindow()
{
    // The lookAndFeel member is destroyed before the Component base, which must not refer to it by
    // then.
    setLookAndFeel (nullptr);
}

juce::TextEditor* PresetSaveWindow::getNameField() const
{
    return getTextEditor (nameFieldName);
}

juce::Button* PresetSaveWindow::getCancelButton()
{
    return juce_compat::getAlertWindowButton (*this, cancelButtonName);
}

juce::Button* PresetSaveWindow::getSaveButton()
{
    return juce_compat::getAlertWindowButton (*this, saveButtonName);
}

void PresetSaveWindow::focusNameField()
{
    if (auto* field = getNameField())
        field->grabKeyboardFocus();
}

void PresetSaveWindow::nameTextChanged()
{
    auto* field = getNameField();
    if (auto* save = getSaveButton())
        save->setEnabled (field != nullptr && field->getText().trim().isNotEmpty());
}

void PresetSaveWindow::pressSaveIfEnabled()
{
    if (auto* save = getSaveButton(); save != nullptr && save->isEnabled())
        exitModalState (1);
}

void PresetSaveWindow::escapePressed()
{
    exitModalState (0);
}

bool PresetSaveWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        escapePressed();
        return true;
    }
    // Return is consumed even while Save is disabled. Only the key code is compared, so
    // Shift+Return counts too.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        pressSaveIfEnabled();
        return true;
    }
    return juce::AlertWindow::keyPressed (key);
}

// Can run while the constructor is still adding children, hence the null checks. At 360 by 178 the
// footer starts at 126 and the buttons span 138 to 166, leaving 12 above and below.
void PresetSaveWindow::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    if (auto* field = getNameField())
        field->setBounds (20, 74, w - 40, 30);
    if (auto* cancel = getCancelButton())
        cancel->setBounds (w - 172, h - 40, 72, 28);
    if (auto* save = getSaveButton())
        save->setBounds (w - 88, h - 40, 72, 28);
}

void PresetSaveWindow::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The half-pixel inset keeps the one-pixel outline inside the window: at width 360 its sides
    // are centred on 0.5 and 359.5.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, (float) w - 1.0f),
                                    juce::jmax (0.0f, (float) h - 1.0f));

    g.setColour (windowFill);
    g.fillRoundedRectangle (r, cornerRadius);

    // The clip lasts to the end of the method and keeps the square-cornered header and footer bars
    // inside the rounded corners.
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path outline;
    outline.addRoundedRectangle (r, cornerRadius);
    g.reduceClipRegion (outline);

    g.setColour (headerFill);
    g.fillRect (0, 0, w, headerHeight);
    g.setColour (footerFill);
    g.fillRect (0, h - footerHeight, w, footerHeight);

    g.setColour (ruleColour);
    g.drawHorizontalLine (headerHeight, 0.0f, (float) w);
    g.drawHorizontalLine (h - footerHeight, 0.0f, (float) w);

    g.setColour (titleColour);
    g.setFont (juce::Font (14.0f));
    g.drawText ("Save preset", juce::Rectangle<int> (16, 0, w - 32, headerHeight), juce::Justification::centredLeft,
                true);

    g.setColour (labelColour);
    g.setFont (juce::Font (12.0f));
    g.drawText ("Name", juce::Rectangle<int> (20, 48, w - 40, 19), juce::Justification::centredLeft, true);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (r, cornerRadius, 1.0f);
}
} // namespace quarn
