#include "presets/PresetFiles.h"

#include "engine/StateUpgrade.h"
#include "engine/XmlGuard.h"

namespace quarn
{
juce::File getUserPresetFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile (userPresetFolderPath);
    folder.createDirectory();
    return folder;
}

juce::Array<juce::File> findPresetFiles (const juce::File& userFolder,
                                         const juce::File& factoryFolder,
                                         const juce::String& pattern)
{
    juce::Array<juce::File> result;
    juce::StringArray seenNames;

    for (const auto& folder : { userFolder, factoryFolder })
    {
        if (! folder.isDirectory())
            continue;

        // Files only, hidden ones included, in the order the file system gives them.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
        {
            // JUCE's Linux directory reader matches a single pattern ignoring case; the pattern
            // follows the platform's file-name rules, as JUCE's own filter does in every other
            // case, so "Warm.TARNELPRESET" is no preset where names are case-sensitive.
            if (! file.getFileName().matchesWildcard (pattern, ! juce::File::areFileNamesCaseSensitive()))
                continue;

            const auto name = file.getFileNameWithoutExtension();
            if (seenNames.contains (name, true))
                continue;
            seenNames.add (name);
            result.add (file);
        }
    }

    struct ByFileNameIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareIgnoreCase (b.getFileName());
        }
    };
    ByFileNameIgnoringCase order;
    result.sort (order);
    return result;
}

juce::ValueTree readPresetTree (const juce::File& file)
{
    // A preset file may come from anyone: its text passes the project's guard before JUCE's
    // parser sees it, and one that fails is simply not a preset.
    auto xml = quarn::XmlGuard::parseFile (file);
    if (xml == nullptr)
        return {};
    return upgradeState (juce::ValueTree::fromXml (*xml));
}

bool loadPresetFile (PresetState& state, juce::UndoManager* undo, const juce::File& file)
{
    const auto tree = readPresetTree (file);
    return tree.isValid() && state.applyPresetTree (undo, tree, file.getFileNameWithoutExtension());
}
} // namespace quarn
