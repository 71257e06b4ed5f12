/*
 * Saves presets through savePreset on a live processor and then looks at two things: the preset
 * name held in memory and what lies on disk. The successful saves check the file's text, its
 * numbering and its cleaned name. The refusals take snapshots of parameter values and undo history
 * first and compare them afterwards. GoogleTest builds a new fixture for each test, so no file,
 * name or undo step carries over from one test to the next.
 */
#include "PresetTestSupport.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
// The leading point belongs to the extension: a file name is the preset name with this appended
// directly.
const juce::String extension (".tarnelpreset");

// The order of the members matters. They are initialised from top to bottom, so processor must
// come before the two references taken from it, and root before the path built on it.
struct PresetSave : ::testing::Test
{
    TarnelProcessor processor;
    quarn::PresetState& state = processor.getPresetState();
    juce::UndoManager& undo = processor.getUndoManager();
    TemporaryFolder root;
    // This is just a path. Nothing here makes the directory, so the first save has to, and the
    // refusal tests can tell whether a save got that far.
    juce::File folder = root.folder.getChildFile ("Presets");

    juce::Result save (const juce::String& name) { return state.savePreset (folder, name, extension); }
};
} // namespace

TEST_F (PresetSave, WritesTheStateWithTheDefaultXmlTextFormat)
{
    // Two parameters are moved and the rest stay at their defaults. The check on mix further down
    // thus shows that untouched parameters are written as well.
    setRawValue (processor, "drive", 30.0f);
    setRawValue (processor, "side", 3.0f);
    ASSERT_TRUE (save ("Warm").wasOk());

    const auto file = folder.getChildFile ("Warm.tarnelpreset");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // The bytes are taken raw and with an explicit length, so line endings reach the checks below
    // untranslated and a zero byte would not cut the text short.
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());

    // The declaration, a blank line, then the root; no byte-order mark and no document type.
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMS ";
    // substr clamps its length, so a file shorter than the header fails the comparison instead of
    // throwing. The space after PARAMS also requires something to follow the tag name.
    EXPECT_EQ (text.substr (0, header.size()), header);
    EXPECT_EQ (text.find ("<!DOCTYPE"), std::string::npos);

    // Every line ends in CR LF, the last one included.
    ASSERT_GE (text.size(), 2u);
    // The size check above must come first: with fewer than two characters, size() - 2 would wrap
    // round to a huge position and substr would throw.
    EXPECT_EQ (text.substr (text.size() - 2), "\r\n");
    // Both directions are tested, so a line feed without its carriage return fails and so does the
    // reverse. The index guards keep the first and last characters from reading outside the text.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n')
            ASSERT_TRUE (i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
        if (text[i] == '\r')
            ASSERT_TRUE (i + 1 < text.size() && text[i + 1] == '\n') << "bare carriage return at " << i;
    }

    // The content is the state tree: the root's name is the file's, one entry per parameter.
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("mordalePresetName"), "Warm");
    std::set<std::string> ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.insert (child->getStringAttribute ("id").toStdString());
    }
    // The set holds distinct ids, so this number has to change whenever a parameter is added or
    // removed. The loop after it names the id that is absent.
    EXPECT_EQ (ids.size(), 26u);
    for (const auto* id : ParameterIds::all)
        EXPECT_EQ (ids.count (id), 1u) << id;
    // Values are stored in the parameter's own units, 30.0 and not a 0 to 1 fraction. These
    // numbers are exact in binary, so the float to double conversion allows plain equality.
    EXPECT_EQ (xml->getChildByAttribute ("id", "drive")->getDoubleAttribute ("value"), 30.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "side")->getDoubleAttribute ("value"), 3.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "mix")->getDoubleAttribute ("value"), 1.0);

    // Nothing else was left in the folder.
    EXPECT_EQ (namesIn (folder), (std::set<std::string> { "Warm.tarnelpreset" }));
}

TEST_F (PresetSave, ChangesNoParameterAndNoUndoHistory)
{
    // A pending edit inside a named step: saving flushes it into the tree, as the tree's own
    // timer would, but adds nothing of its own.
    undo.beginNewTransaction ("Drag");
    setRawValue (processor, "drive", 30.0f);
    // Puts the edit into the tree, and so into the history, before the fingerprint is taken.
    // Otherwise the flush made by the save would record it and the two fingerprints would differ.
    state.copyState();
    const auto values = allRawValues (processor);
    const auto history = UndoFingerprint::of (undo);

    ASSERT_TRUE (save ("Warm").wasOk());
    EXPECT_EQ (allRawValues (processor), values);
    EXPECT_EQ (UndoFingerprint::of (undo), history);
    EXPECT_EQ (state.getPresetName(), "Warm");

    // The one step there is is the edit; undoing it leaves the saved name, which was not undoable.
    ASSERT_TRUE (undo.undo());
    // 12 is the value drive had before the edit, so one undo takes it from 30 back to its start.
    EXPECT_EQ (rawValue (processor, "drive"), 12.0f);
    EXPECT_EQ (state.getPresetName(), "Warm");
    EXPECT_FALSE (undo.canUndo());
}

TEST_F (PresetSave, SavingFlushesAPendingEditIntoTheFile)
{
    // No copyState call follows, unlike in the test above, so -6 can reach the file only by way of
    // the save itself.
    setRawValue (processor, "outGain", -6.0f); // not yet in the tree: the tree's timer never ran
    ASSERT_TRUE (save ("Pending").wasOk());
    auto xml = juce::parseXML (folder.getChildFile ("Pending.tarnelpreset"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "outGain")->getDoubleAttribute ("value"), -6.0);
}

// A taken name gets the next free number in brackets. A number already at the end is counted up,
// while brackets without a number, or with nothing before them, are treated as part of the name.
TEST_F (PresetSave, ATakenNameIsNumberedAndNothingIsOverwritten)
{
    // The steps share one folder and build on each other. When Warm(2) is asked for again, Warm,
    // Warm(2) and Warm(3) exist, so it becomes Warm(4). Reordering the steps changes the expected
    // names.
    struct Step
    {
        const char* requested;
        const char* saved;
    };
    // Warm three times, then Warm(2) while it exists, then names that end in other brackets.
    const Step steps[] = {
        { "Warm", "Warm" },       { "Warm", "Warm(2)" },     { "Warm", "Warm(3)" },  { "Warm(2)", "Warm(4)" },
        { "Tape(7)", "Tape(7)" }, { "Tape(7)", "Tape(8)" },  { "Mix (2)", "Mix (2)" }, { "Mix (2)", "Mix (3)" },
        { "Odd(x)", "Odd(x)" },   { "Odd(x)", "Odd(x)(2)" }, { "(5)", "(5)" },        { "(5)", "(5)(2)" },
    };
    // Its size doubles as the drive value of the coming save: 0 for the first step, 11 for the
    // twelfth. After the insert the size is one higher, hence the - 1 in the last check.
    std::set<std::string> expectedFiles;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.requested);
        // Each file's own content tells which save wrote it.
        setRawValue (processor, "drive", (float) expectedFiles.size());
        ASSERT_TRUE (save (step.requested).wasOk());
        EXPECT_EQ (state.getPresetName(), step.saved);
        expectedFiles.insert (std::string (step.saved) + ".tarnelpreset");
        // The whole set is compared after every step, so a save that reused an existing name would
        // leave the folder one file short.
        EXPECT_EQ (namesIn (folder), expectedFiles);

        auto xml = juce::parseXML (folder.getChildFile (juce::String (step.saved) + extension));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("mordalePresetName"), step.saved);
        EXPECT_EQ (xml->getChildByAttribute ("id", "drive")->getDoubleAttribute ("value"),
                   (double) (expectedFiles.size() - 1));
    }
}

// Here no plain Warm exists. Counting starts from the requested number and does not fall back to
// the free name without brackets.
TEST_F (PresetSave, ANameEndingInABracketedNumberCountsOnFromIt)
{
    ASSERT_TRUE (save ("Warm(2)").wasOk());
    EXPECT_EQ (state.getPresetName(), "Warm(2)");
    ASSERT_TRUE (save ("Warm(2)").wasOk());
    EXPECT_EQ (state.getPresetName(), "Warm(3)");
    EXPECT_EQ (namesIn (folder), (std::set<std::string> { "Warm(2).tarnelpreset", "Warm(3).tarnelpreset" }));
}

TEST_F (PresetSave, ANameTakenInAnotherLetterCaseCountsAsTaken)
{
    // The text is deliberately no preset, so any save that wrote to this file would be noticed
    // below.
    writeText (folder.getChildFile ("Warm.tarnelpreset"), "original");
    ASSERT_TRUE (save ("warm").wasOk());
    EXPECT_EQ (state.getPresetName(), "warm(2)");

    // The numbered candidates are compared without regard to case too: Loud is blocked by loud and
    // Loud(2) by LOUD(2), which leaves Loud(3). The new file keeps the letter case that was asked
    // for.
    writeText (folder.getChildFile ("LOUD(2).tarnelpreset"), "original");
    writeText (folder.getChildFile ("loud.tarnelpreset"), "original");
    ASSERT_TRUE (save ("Loud").wasOk());
    EXPECT_EQ (state.getPresetName(), "Loud(3)");

    EXPECT_EQ (namesIn (folder), (std::set<std::string> { "Warm.tarnelpreset", "warm(2).tarnelpreset",
                                                          "LOUD(2).tarnelpreset", "loud.tarnelpreset",
                                                          "Loud(3).tarnelpreset" }));
    EXPECT_EQ (folder.getChildFile ("Warm.tarnelpreset").loadFileAsString(), "original");
    EXPECT_EQ (folder.getChildFile ("loud.tarnelpreset").loadFileAsString(), "original");
}

// On Linux and macOS, JUCE takes a path that begins with a tilde as absolute and expands it, so
// joining such a name to the folder in the usual way could lead somewhere else.
TEST_F (PresetSave, ANameBeginningWithATildeStaysInsideTheFolder)
{
    ScopedTemporaryHome home;
    TemporaryFolder workingDirectory;
    // Declared after the folder it uses, so it is destroyed first.
    const ScopedWorkingDirectory cwd (workingDirectory.folder);

    ASSERT_TRUE (save ("~warm").wasOk());
    EXPECT_EQ (state.getPresetName(), "~warm");
    ASSERT_TRUE (save ("~warm").wasOk());
    EXPECT_EQ (state.getPresetName(), "~warm(2)");
    ASSERT_TRUE (save ("~").wasOk());
    EXPECT_EQ (state.getPresetName(), "~");

    EXPECT_EQ (namesIn (folder),
               (std::set<std::string> { "~warm.tarnelpreset", "~warm(2).tarnelpreset", "~.tarnelpreset" }));
    // These are the two places where a wrongly resolved tilde could put a file, so both have to
    // stay empty.
    EXPECT_TRUE (namesIn (workingDirectory.folder).empty());
    EXPECT_TRUE (namesIn (home.home.folder).empty());
}

namespace
{
struct NameCase
{
    const char* label;
    juce::String requested;
    juce::String saved;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Failures then show the label in place of a dump of bytes.
void PrintTo (const NameCase& c, std::ostream* os) { *os << c.label; }

class PresetSaveName : public PresetSave, public ::testing::WithParamInterface<NameCase> {};
} // namespace

TEST_P (PresetSaveName, IsTrimmedAndCleaned)
{
    const auto& c = GetParam();
    ASSERT_TRUE (save (c.requested).wasOk());
    EXPECT_EQ (state.getPresetName(), c.saved);
    // The cleaned name has to agree in three places: the state, the file name and the attribute
    // inside the file.
    EXPECT_EQ (namesIn (folder), (std::set<std::string> { (c.saved + extension).toStdString() }));
    auto xml = juce::parseXML (folder.getChildFile (c.saved + extension));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("mordalePresetName"), c.saved);
}

// Trimming also has to follow the cleaning: "Dust ?" loses its question mark, becomes "Dust " and
// still has a blank to drop. The long name is 50 times 4, or 200 characters, and is cut to 32
// times 4, or 128. Non-ASCII text goes through CharPointer_UTF8 because a plain char literal is
// meant for ASCII.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetSaveName,
    ::testing::Values (
        NameCase { "blanks around", "  Warm Tape \t", "Warm Tape" },
        NameCase { "separators removed", "Lo/Fi\\Dust", "LoFiDust" },
        NameCase { "every illegal character removed", "a\"b#c@d,e;f:g<h>i*j^k|l?m", "abcdefghijklm" },
        NameCase { "blanks left at an end by cleaning", "Dust ?", "Dust" },
        NameCase { "points and brackets kept", "v1.2 (live) [B]", "v1.2 (live) [B]" },
        NameCase { "non-ASCII kept", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaa")),
                   juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaa")) },
        NameCase { "long name cut to 128 characters", juce::String::repeatedString ("abcd", 50),
                   juce::String::repeatedString ("abcd", 32) }));

namespace
{
struct FailureCase
{
    const char* label;
    juce::String requested;
    const char* message;
    bool folderCreated; // a name is refused before the folder is made
};

void PrintTo (const FailureCase& c, std::ostream* os) { *os << c.label; }

class PresetSaveRefusal : public PresetSave, public ::testing::WithParamInterface<FailureCase> {};
} // namespace

// A refusal writes nothing, creates no folder, and leaves name, values and history as they were.
TEST_P (PresetSaveRefusal, GivesItsMessageAndChangesNothing)
{
    const auto& c = GetParam();
    // The null undo manager keeps this name out of the history, so the snapshot below holds just
    // the drive edit.
    state.setPresetName ("Before", nullptr);
    undo.beginNewTransaction ("Drag");
    setRawValue (processor, "drive", 30.0f);
    // Flushed before the snapshots, so that a flush during the save has nothing left to record.
    state.copyState();
    const auto values = allRawValues (processor);
    const auto history = UndoFingerprint::of (undo);

    const auto result = save (c.requested);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), c.message);
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_EQ (allRawValues (processor), values);
    EXPECT_EQ (UndoFingerprint::of (undo), history);
    // Tells the two kinds of refusal apart: a bad name stops before the folder is made, a failed
    // write comes after it.
    EXPECT_EQ (folder.isDirectory(), c.folderCreated);
    // After a failed write this also shows that no partial or temporary file stays behind.
    EXPECT_TRUE (namesIn (folder).empty());
    EXPECT_EQ (namesIn (root.folder).size(), c.folderCreated ? 1u : 0u);
}

// "? ?" is cleaned to a single blank and then trimmed to nothing, so it gets the same message as
// an empty name. The last name has 100 characters, below the cut at 128, so it passes the cleaning
// and fails only when the file is written.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetSaveRefusal,
    ::testing::Values (FailureCase { "empty", "", "Enter a preset name.", false },
                       FailureCase { "blanks", "  \t ", "Enter a preset name.", false },
                       FailureCase { "illegal characters only", "???", "Enter a preset name.", false },
                       FailureCase { "blanks between illegal characters", "? ?", "Enter a preset name.", false },
                       FailureCase { "every illegal character", "\"#@,;:<>*^|?\\/", "Enter a preset name.", false },
                       // 100 three-byte characters: 300 bytes, more than a Linux file name may hold.
                       FailureCase { "a name the file system cannot hold",
                                     juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe6\x97\xa5"), 100),
                                     "Could not save the preset. Check the folder and available disk space.", true }));

TEST_F (PresetSave, AFolderThatCannotBeCreatedGivesItsMessageAndChangesNothing)
{
    // A file where a parent folder should be: no folder can be made below it, whoever runs this.
    const auto blocker = root.folder.getChildFile ("blocker");
    writeText (blocker, "not a folder");
    state.setPresetName ("Before", nullptr);
    const auto values = allRawValues (processor);
    const auto history = UndoFingerprint::of (undo);

    // Calls savePreset directly because the save helper is tied to the fixture's own folder.
    const auto result = state.savePreset (blocker.getChildFile ("Presets"), "Warm", extension);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Could not open the preset folder.");
    EXPECT_EQ (state.getPresetName(), "Before");
    EXPECT_EQ (allRawValues (processor), values);
    EXPECT_EQ (UndoFingerprint::of (undo), history);
    EXPECT_EQ (namesIn (root.folder), (std::set<std::string> { "blocker" }));
}

TEST_F (PresetSave, TheFolderIsCreatedWithItsParents)
{
    // None of the three levels exists beforehand, so creating just the last one would not be
    // enough.
    const auto deep = root.folder.getChildFile ("a").getChildFile ("b").getChildFile ("Presets");
    ASSERT_TRUE (state.savePreset (deep, "Warm", extension).wasOk());
    EXPECT_TRUE (deep.getChildFile ("Warm.tarnelpreset").existsAsFile());
}
