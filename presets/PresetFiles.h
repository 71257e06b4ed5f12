#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include "engine/PresetState.h"

namespace quarn
{
// A preset is a file of the state tree named after the preset: "<name>.tarnelpreset".
inline constexpr const char* presetFileExtension = ".tarnelpreset";
inline constexpr const char* presetFilePattern = "*.tarnelpreset";

// Below the user's application-data folder; the plug-in creates and writes it.
inline constexpr const char* userPresetFolderPath = "Mordale/Tarnel/Presets";
// Below the machine-wide application-data folder; filled from outside, only ever read.
inline constexpr const char* factoryPresetFolderPath = "Mordale/Tarnel/Factory Presets";

// The user preset folder, created with its parents if missing (whether that worked is found out
// by whoever writes there).
juce::File getUserPresetFolder();

// The preset files to offer, user folder first: a name met again in any letter case is skipped,
// so a user preset hides a factory preset of the same name. Sorted by the whole file name
// without regard to case. A folder that does not exist adds nothing; sub-folders are not looked in.
juce::Array<juce::File> findPresetFiles (const juce::File& userFolder,
                                         const juce::File& factoryFolder,
                                         const juce::String& pattern);

// The state tree a preset file holds, brought up to date with the current parameter set; an
// invalid tree when the file cannot be read, is far larger than any preset, fails the project's
// check of untrusted XML or holds no XML element.
juce::ValueTree readPresetTree (const juce::File& file);

// Loads a preset file into the state under the file's name (never the name stored inside it) as
// one undo step. False, with nothing changed, when the file is unreadable or not a valid preset.
bool loadPresetFile (PresetState& state, juce::UndoManager* undo, const juce::File& file);
} // namespace quarn
