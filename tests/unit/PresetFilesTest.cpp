/*
 * Checks quarn::findPresetFiles and quarn::getUserPresetFolder against real files and folders on
 * disk. A table describes what to create in a user and a factory folder and the exact list to
 * expect back, and one parameterised test builds the folders, runs the search and compares full
 * paths in order. Separate tests cover two names in one folder that differ in letter case, and the
 * user folder below a temporary home. Temporary folders are objects of the running test, so a case
 * does not depend on what an earlier one wrote.
 */
#include "PresetTestSupport.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// Stands for a folder whose path is not known until a fixture exists; folderOf turns it into the
// real path. This lets the table be written without any path.
enum class Where
{
    user,
    factory
};

struct Entry
{
    // The path may lead through sub-folders: "sub/Deep.tarnelpreset" with Where::user ends up in
    // "sub" below the user folder.
    Where where;
    const char* path; // relative to its folder; a trailing "/" makes it a folder
};

// One expected result. The folder belongs to the expectation, so a user's file and a factory file
// of the same name count as different results.
struct Listed
{
    Where where;
    const char* fileName;
};

struct ListingCase
{
    const char* label;
    // When this or the next flag is false, the case must have no entry in that folder, so that the
    // search meets a path that does not exist.
    bool userFolderExists;
    bool factoryFolderExists;
    std::vector<Entry> entries;
    // The order counts, because the whole list is compared position by position. An empty list
    // means the search must return nothing.
    std::vector<Listed> expected;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// ListingCase. Without it a failing case would not be shown by its label.
void PrintTo (const ListingCase& c, std::ostream* os) { *os << c.label; }

class PresetListing : public ::testing::TestWithParam<ListingCase>
{
protected:
    // Must stay above the two paths below: members are initialised in the order of declaration,
    // and both paths are built from this folder.
    TemporaryFolder root;
    // Just a path; nothing is created on disk until the test asks for it.
    juce::File userFolder = root.folder.getChildFile ("user");
    juce::File factoryFolder = root.folder.getChildFile ("factory");

    juce::File folderOf (Where w) const { return w == Where::user ? userFolder : factoryFolder; }
};
} // namespace

TEST_P (PresetListing, OffersEachNameOnceUserFirstSortedIgnoringCase)
{
    const auto& c = GetParam();
    // Creating the folders apart from the entries is what makes "empty folders" differ from "both
    // folders missing", as neither case has an entry.
    if (c.userFolderExists)
        userFolder.createDirectory();
    if (c.factoryFolderExists)
        factoryFolder.createDirectory();
    for (const auto& e : c.entries)
    {
        const juce::String path (e.path);
        // The slash is cut off before the folder is made, so "Folder.tarnelpreset/" becomes a
        // folder called "Folder.tarnelpreset". Its name fits the pattern, yet it must not be
        // listed because it is not a file.
        if (path.endsWithChar ('/'))
            folderOf (e.where).getChildFile (path.dropLastCharacters (1)).createDirectory();
        else
            writeText (folderOf (e.where).getChildFile (path), "<PARAMS/>");
    }

    const auto found = quarn::findPresetFiles (userFolder, factoryFolder, quarn::presetFilePattern);

    // Paths are compared as strings because juce::File ignores case in its own comparison on
    // platforms whose file names do, and "Warm" would then equal "WARM".
    std::vector<juce::String> expected, actual;
    for (const auto& l : c.expected)
        expected.push_back (folderOf (l.where).getChildFile (l.fileName).getFullPathName());
    for (const auto& f : found)
        actual.push_back (f.getFullPathName());
    EXPECT_EQ (actual, expected);
}

// The sort cases use names that a different rule would order differently. By plain character codes
// "Zed" (90) would precede "alpha" (97), but ignoring case "alpha" comes first. By numeric value 9
// would precede 10, but by characters "1" (49) comes before "9" (57), so "Take 10" is first.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetListing,
    ::testing::Values (
        ListingCase { "both folders missing", false, false, {}, {} },
        ListingCase { "empty folders", true, true, {}, {} },
        ListingCase { "factory folder missing", true, false, { { Where::user, "Warm.tarnelpreset" } },
                      { { Where::user, "Warm.tarnelpreset" } } },
        ListingCase { "user folder missing", false, true, { { Where::factory, "Pad.tarnelpreset" } },
                      { { Where::factory, "Pad.tarnelpreset" } } },
        // The user's file hides a factory file of the same name in any letter case.
        ListingCase { "same name in another case",
                      true,
                      true,
                      { { Where::user, "Warm.tarnelpreset" }, { Where::factory, "WARM.tarnelpreset" } },
                      { { Where::user, "Warm.tarnelpreset" } } },
        ListingCase { "same name in the same case",
                      true,
                      true,
                      { { Where::factory, "Pad.tarnelpreset" }, { Where::user, "Pad.tarnelpreset" } },
                      { { Where::user, "Pad.tarnelpreset" } } },
        // One order for both folders, by the whole file name with the case ignored.
        ListingCase { "merged and sorted",
                      true,
                      true,
                      { { Where::user, "b.tarnelpreset" },
                        { Where::factory, "A.tarnelpreset" },
                        { Where::user, "c.tarnelpreset" } },
                      { { Where::factory, "A.tarnelpreset" },
                        { Where::user, "b.tarnelpreset" },
                        { Where::user, "c.tarnelpreset" } } },
        ListingCase { "factory name before user name",
                      true,
                      true,
                      { { Where::user, "Zed.tarnelpreset" }, { Where::factory, "alpha.tarnelpreset" } },
                      { { Where::factory, "alpha.tarnelpreset" }, { Where::user, "Zed.tarnelpreset" } } },
        // Upper-cased, "B" (66) comes before "_" (95), and " " (32) before "." (46).
        ListingCase { "letter before underscore",
                      true,
                      false,
                      { { Where::user, "a_b.tarnelpreset" }, { Where::user, "ab.tarnelpreset" } },
                      { { Where::user, "ab.tarnelpreset" }, { Where::user, "a_b.tarnelpreset" } } },
        ListingCase { "a longer name sorts by the character after the shorter one",
                      true,
                      false,
                      { { Where::user, "Bass.tarnelpreset" }, { Where::user, "Bass 2.tarnelpreset" } },
                      { { Where::user, "Bass 2.tarnelpreset" }, { Where::user, "Bass.tarnelpreset" } } },
        ListingCase { "digits sort as characters",
                      true,
                      false,
                      { { Where::user, "Take 10.tarnelpreset" }, { Where::user, "Take 9.tarnelpreset" } },
                      { { Where::user, "Take 10.tarnelpreset" }, { Where::user, "Take 9.tarnelpreset" } } },
        // Nothing below the folders themselves, and only the preset extension in its own case.
        ListingCase { "files in sub-folders",
                      true,
                      true,
                      { { Where::user, "sub/Deep.tarnelpreset" },
                        { Where::factory, "Bank 1/Deeper.tarnelpreset" },
                        { Where::user, "Top.tarnelpreset" } },
                      { { Where::user, "Top.tarnelpreset" } } },
        ListingCase { "a folder with the extension", true, false, { { Where::user, "Folder.tarnelpreset/" } }, {} },
        ListingCase { "other extensions",
                      true,
                      true,
                      { { Where::user, "notes.txt" },
                        { Where::user, "Warm.tarnelpreset.bak" },
                        { Where::factory, "Old.tarnel" },
                        { Where::user, "Loud.TARNELPRESET" },
                        { Where::user, "NoExtension" },
                        { Where::user, "Kept.tarnelpreset" } },
                      { { Where::user, "Kept.tarnelpreset" } } },
        // Hidden files are presets like any other.
        ListingCase { "hidden file",
                      true,
                      true,
                      { { Where::user, ".secret.tarnelpreset" }, { Where::factory, "Open.tarnelpreset" } },
                      { { Where::user, ".secret.tarnelpreset" }, { Where::factory, "Open.tarnelpreset" } } },
        // A file named INIT is an ordinary entry; the built-in one is the menu's.
        ListingCase { "a file named INIT",
                      true,
                      false,
                      { { Where::user, "INIT.tarnelpreset" }, { Where::user, "Bright.tarnelpreset" } },
                      { { Where::user, "Bright.tarnelpreset" }, { Where::user, "INIT.tarnelpreset" } } },
        // The name ends at the last point, so "a.b" stays whole and does not hide "a". After the
        // common "A.", "B" (66) sorts before the extension's "T" (84).
        ListingCase { "a point inside the name",
                      true,
                      true,
                      { { Where::user, "a.b.tarnelpreset" }, { Where::factory, "a.tarnelpreset" } },
                      { { Where::user, "a.b.tarnelpreset" }, { Where::factory, "a.tarnelpreset" } } },
        ListingCase { "a factory name hidden only by its own case",
                      true,
                      true,
                      { { Where::user, "a.b.tarnelpreset" }, { Where::factory, "A.B.tarnelpreset" },
                        { Where::factory, "A.tarnelpreset" } },
                      { { Where::user, "a.b.tarnelpreset" }, { Where::factory, "A.tarnelpreset" } } }));

// Within one folder the first file the file system returns wins; which one that is, is asked of
// the file system directly.
TEST (PresetListingOneFolder, FirstOfTwoNamesInOneFolderWins)
{
    // This needs a file system that tells "Warm" from "warm". On one that does not, both names
    // mean the same file and there is no choice to check.
    TemporaryFolder root;
    const auto user = root.folder.getChildFile ("user");
    writeText (user.getChildFile ("Warm.tarnelpreset"), "<PARAMS/>");
    writeText (user.getChildFile ("warm.tarnelpreset"), "<PARAMS/>");

    std::string first;
    // The standard leaves this order unspecified, so no name can be written into the test. The
    // check relies on the search meeting the files of the unchanged folder in the same order as
    // this walk.
    for (const auto& e : std::filesystem::directory_iterator (user.getFullPathName().toStdString()))
    {
        first = e.path().filename().string();
        break;
    }

    const auto found = quarn::findPresetFiles (user, root.folder.getChildFile ("factory"), quarn::presetFilePattern);
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0].getFileName().toStdString(), first);
}

TEST (UserPresetFolder, LivesInTheConfigFolderAndIsCreatedOnFirstUse)
{
    // Has to exist before getUserPresetFolder is called, because the expected path lies below this
    // home.
    ScopedTemporaryHome home;
    const auto expected = home.home.folder.getChildFile (".config")
                              .getChildFile ("Mordale")
                              .getChildFile ("Tarnel")
                              .getChildFile ("Presets");
    // Shows that the folder found afterwards was made by the call and was not there already.
    ASSERT_FALSE (expected.exists());

    const auto folder = quarn::getUserPresetFolder();
    EXPECT_EQ (folder.getFullPathName(), expected.getFullPathName());
    EXPECT_TRUE (expected.isDirectory());

    // Again, with the folder in place and a preset in it: the same folder, nothing removed.
    writeText (expected.getChildFile ("Kept.tarnelpreset"), "<PARAMS/>");
    EXPECT_EQ (quarn::getUserPresetFolder().getFullPathName(), expected.getFullPathName());
    EXPECT_TRUE (expected.getChildFile ("Kept.tarnelpreset").existsAsFile());
}

TEST (UserPresetFolder, BothFoldersMissingListsNothingAndTheUserFolderExistsAfterwards)
{
    ScopedTemporaryHome home;
    TemporaryFolder elsewhere;
    // This call creates the folder, so the search below gets an empty user folder and a factory
    // path that does not exist.
    const auto user = quarn::getUserPresetFolder();
    EXPECT_TRUE (user.isDirectory());
    const auto absent = elsewhere.folder.getChildFile ("absent");
    EXPECT_TRUE (quarn::findPresetFiles (user, absent, quarn::presetFilePattern).isEmpty());
}
