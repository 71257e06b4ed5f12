#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TarnelEditor;

namespace quarn
{
class PresetSaveWindow;
}

// What the preset menu's and the save dialog's asynchronous callbacks carry: a safe pointer to the
// editor, plus the preset files listed when the menu opened or the save window. A callback that
// runs after the editor is gone finds no editor and does nothing.
class PresetActionCapture
{
public:
    PresetActionCapture (TarnelEditor& editor, juce::Array<juce::File> listedFiles);
    PresetActionCapture (TarnelEditor& editor, quarn::PresetSaveWindow& window);

    // The editor, or nothing once it has been deleted.
    TarnelEditor* getEditor() const;

    // The menu's choice: 0 dismissed, 1 "INIT", 2 onwards the listed files in order.
    void onPresetMenuResult (int itemId);

    // The save dialog's result: 1 saves under the typed name, anything else does nothing.
    void saveFromDialog (int result);

    static constexpr const char* loadFailedMessage = "Could not load this preset. The file is invalid or unreadable.";

private:
    juce::Component::SafePointer<juce::Component> editor;
    juce::Array<juce::File> files;
    juce::Component::SafePointer<quarn::PresetSaveWindow> saveWindow;
};
