/*
 * Opens the editor's preset menu, save dialog and message box without blocking, so the user's
 * answer arrives after the opening method has returned. The menu and save callbacks carry what
 * they need in a PresetActionCapture, which also handles the result. The message box needs no
 * answer and has no callback.
 */
#include "editor/TarnelEditor.h"
#include "engine/TarnelProcessor.h"
#include "presets/PresetActionCapture.h"
#include "presets/PresetFiles.h"
#include "presets/PresetSaveWindow.h"

void TarnelEditor::showPresetMenu()
{
    // At most one preset menu per editor.
    if (panel.presetMenuOpen)
        return;

    panel.presetMenuOpen = true;
    panel.repaint();

    const auto factoryFolder = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                                   .getChildFile (quarn::factoryPresetFolderPath);
    const auto userFolder = quarn::getUserPresetFolder();
    // The user folder must come first: swapped, a factory preset would hide the user's own.
    auto files = quarn::findPresetFiles (userFolder, factoryFolder, quarn::presetFilePattern);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&barComboLookAndFeel);
    menu.addItem (1, quarn::PresetState::initialPresetName);
    menu.addSeparator();
    // Ids start at 2 because 1 is the initial preset and JUCE reports 0 for a dismissed menu:
    // files[0] gets 2, files[3] gets 5.
    for (int i = 0; i < files.size(); ++i)
        menu.addItem (i + 2, files.getReference (i).getFileNameWithoutExtension());

    auto options = juce::PopupMenu::Options();
    if (presetMenuAction != nullptr)
        options = options.withTargetComponent (presetMenuAction)
                      .withMinimumWidth (presetMenuAction->getScreenBounds().getWidth());
    else
        options = options.withTargetComponent (this);

    // The list moves into the capture in the order the ids were given, so id n still means files[n
    // - 2]. The choice arrives later, and a null editor ends the callback with nothing done.
    menu.showMenuAsync (options, [capture = PresetActionCapture (*this, std::move (files))] (int itemId) mutable {
        if (auto* editor = capture.getEditor())
            editor->presetMenuItemChosen (itemId, capture);
    });
}

void TarnelEditor::presetMenuItemChosen (int itemId, PresetActionCapture& capture)
{
    capture.onPresetMenuResult (itemId);
}

void TarnelEditor::showSavePresetDialog()
{
    quarn::DialogPalette palette;
    palette.accentText = juce::Colour (0xffc7a1f5);
    palette.buttonFocus = juce::Colour (0xff7a59ad);
    palette.fieldFocus = juce::Colour (0xffa97cf0);
    palette.caret = juce::Colour (0xffc7a1f5);
    palette.selection = juce::Colour (0xff43325e);

    auto* window = new quarn::PresetSaveWindow (this, palette);
    addDialog (window);
    // The framework deletes the window once the callback has run.
    auto onDismiss = [capture = PresetActionCapture (*this, *window)] (int result) mutable {
        // Runs for Save and Cancel alike, with result 1 or 0.
        capture.saveFromDialog (result);
    };
    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onDismiss)), true);
    // Typing goes into the name field at once, not into the window.
    window->focusNameField();
}

void TarnelEditor::showMessage (juce::Component* associatedComponent, const juce::String& message)
{
    auto* window = new juce::AlertWindow ("Preset", message, juce::MessageBoxIconType::WarningIcon,
                                          associatedComponent);
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
    addDialog (window);
    // The last argument makes JUCE delete the window after dismissal, so it is not deleted here.
    window->enterModalState (true, nullptr, true);
}
