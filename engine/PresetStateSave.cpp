#include "engine/PresetState.h"

namespace quarn
{
namespace
{
// juce::File::getChildFile reads a name that begins with "~" as a path from a home folder (and
// one that names no user as a path from the working directory), so a preset named "~warm" would
// be written outside the folder. A cleaned name holds no separator, so joining by hand always
// gives a file directly inside the folder.
juce::File childOf (const juce::File& folder, const juce::String& fileName)
{
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + fileName);
}

// Every name in the folder, hidden ones and folders included. The preset menu merges names
// without regard to case, so on a case-sensitive file system "warm" beside "Warm" would still be
// a second preset that the menu may hide: a name taken in any letter case counts as taken.
class TakenNames
{
public:
    explicit TakenNames (const juce::File& f) : folder (f)
    {
        const auto everything = juce::File::findFilesAndDirectories;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", everything))
            names.add (entry.getFile().getFileName());
    }

    bool contains (const juce::String& fileName) const
    {
        return names.contains (fileName, true) || childOf (folder, fileName).exists();
    }

private:
    juce::File folder;
    juce::StringArray names;
};

// The first free file for a name: the name itself, else the name followed by (2), (3), ...;
// a name that already ends in a bracketed number counts on from it. This is the numbering of
// juce::File::getNonexistentSibling, joined inside the folder and with the case rule above.
juce::File findFreeTarget (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    const TakenNames taken (folder);
    if (! taken.contains (name + extension))
        return childOf (folder, name + extension);

    auto prefix = name;
    juce::int64 number = 1;
    if (prefix.trim().endsWithChar (')'))
    {
        const auto open = prefix.lastIndexOfChar ('(');
        const auto close = prefix.lastIndexOfChar (')');
        const auto digits = prefix.substring (open + 1, close);
        // A counter longer than this could overflow; it is then kept as part of the name.
        if (open > 0 && close > open && digits.containsOnly ("0123456789") && digits.length() <= 15)
        {
            number = digits.getLargeIntValue();
            prefix = prefix.substring (0, open);
        }
    }

    for (;;)
    {
        const auto fileName = prefix + "(" + juce::String (++number) + ")" + extension;
        if (! taken.contains (fileName))
            return childOf (folder, fileName);
    }
}

// A temporary file beside the target, named as juce::TemporaryFile names one but joined inside
// the folder like the target itself.
juce::File makeTemporarySibling (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    for (;;)
    {
        const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
        const auto candidate = childOf (folder, target.getFileNameWithoutExtension() + "_temp" + random
                                                    + target.getFileExtension());
        if (! candidate.exists())
            return candidate;
    }
}

bool writePresetFile (const juce::XmlElement& xml, const juce::File& target)
{
    // The temporary file is removed when this goes out of scope, whatever happened.
    juce::TemporaryFile temporary (target, makeTemporarySibling (target));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        xml.writeTo (out, juce::XmlElement::TextFormat());
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

juce::Result PresetState::savePreset (const juce::File& folder,
                                      const juce::String& requestedName,
                                      const juce::String& extension)
{
    const juce::ScopedLock sl (stateLock);

    // Trimmed again after cleaning: removing illegal characters can leave only blanks ("? ?"), or
    // blanks at an end that were inside the name.
    const auto name = juce::File::createLegalFileName (requestedName.trim()).trim();
    if (name.isEmpty())
        return juce::Result::fail ("Enter a preset name.");

    if (folder.createDirectory().failed())
        return juce::Result::fail ("Could not open the preset folder.");

    const auto target = findFreeTarget (folder, name, extension);
    const auto savedName = target.getFileNameWithoutExtension();

    auto copy = copyState();
    copy.setProperty (presetNameProperty, savedName, nullptr);

    const auto xml = copy.createXml();
    if (xml == nullptr || ! writePresetFile (*xml, target))
        return juce::Result::fail ("Could not save the preset. Check the folder and available disk space.");

    setPresetName (savedName, nullptr);
    return juce::Result::ok();
}
} // namespace quarn
