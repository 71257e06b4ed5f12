/*
 * Carries out the user's choice once the preset menu or save dialog has closed. Both handlers look
 * the editor up first and stop if it is gone, then go through the processor's preset state and
 * update the name shown on the panel. Loading passes the undo manager along; saving does not.
 */
#include "presets/PresetActionCapture.h"

#include "editor/TarnelEditor.h"
#include "engine/TarnelProcessor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetSaveWindow.h"

PresetActionCapture::PresetActionCapture (TarnelEditor& e, juce::Array<juce::File> listedFiles)
    : editor (&e), files (std::move (listedFiles))
{
}

PresetActionCapture::PresetActionCapture (TarnelEditor& e, quarn::PresetSaveWindow& window)
    : editor (&e), saveWindow (&window)
{
}

TarnelEditor* PresetActionCapture::getEditor() const
{
    // The safe pointer holds a plain Component because the header only forward-declares
    // TarnelEditor; casting a null pointer gives null again.
    return dynamic_cast<TarnelEditor*> (editor.getComponent());
}

void PresetActionCapture::onPresetMenuResult (int itemId)
{
    auto* e = getEditor();
    if (e == nullptr)
        return;

    auto& panel = e->getPanel();
    // Cleared before the dismissal check, so that closing the menu without a choice resets it too.
    panel.presetMenuOpen = false;
    panel.repaint();

    if (itemId == 0)
        return;

    auto& processor = e->processor;
    auto& state = processor.getPresetState();
    if (itemId == 1)
    {
        // An empty tree of the state type is always accepted: every parameter takes its default.
        state.applyPresetTree (&processor.getUndoManager(), juce::ValueTree (state.stateType),
                               quarn::PresetState::initialPresetName);
        panel.displayedPresetName = quarn::PresetState::initialPresetName;
    }
    else if (const auto index = itemId - 2; index >= 0 && index < files.size())
    {
        // Item 2 is files[0]; ids beyond the list load nothing. A failed load leaves the displayed
        // name as it was.
        const auto& file = files.getReference (index);
        if (quarn::loadPresetFile (state, &processor.getUndoManager(), file))
            panel.displayedPresetName = file.getFileNameWithoutExtension();
        else
            e->showMessage (e, loadFailedMessage);
    }

    // The loaded values are the user's choice, not parameter changes for the readout to follow.
    e->rememberWatchedValues();
    panel.repaint();
}

void PresetActionCapture::saveFromDialog (int result)
{
    auto* e = getEditor();
    if (e == nullptr || result != 1 || saveWindow == nullptr)
        return;

    auto* field = saveWindow->getNameField();
    if (field == nullptr)
        return;

    const auto name = juce::File::createLegalFileName (field->getText().trim());
    if (name.isEmpty())
        return;

    auto& state = e->processor.getPresetState();
    const auto saved = state.savePreset (quarn::getUserPresetFolder(), name, quarn::presetFileExtension);
    if (saved.wasOk())
    {
        auto& panel = e->getPanel();
        panel.displayedPresetName = state.getPresetName();
        panel.repaint();
    }
    else
    {
        e->showMessage (e, saved.getErrorMessage());
    }
}
