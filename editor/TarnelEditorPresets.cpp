#include "editor/TarnelEditor.h"

// The preset menu, the save dialog and the message dialog are not built yet: the header's preset
// actions do nothing until they are.
void TarnelEditor::showPresetMenu() {}

void TarnelEditor::showSavePresetDialog() {}

void TarnelEditor::showMessage (juce::Component*, const juce::String&) {}
