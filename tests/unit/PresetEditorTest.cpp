/*
 * Opens the plug-in's editor in a window, works the preset menu and the save dialog with presses
 * and keys, and checks what comes of it: parameter values, preset name, undo history, the events
 * the host received and the files in the user folder. PresetEditorFixture points the home folder
 * at a temporary one and opens the editor before each test. Its helpers run the message loop after
 * their input, because menus and dialogs appear and close through it. Tests that expect no change
 * take their snapshots first and compare afterwards.
 */
#include "PresetTestSupport.h"
#include "engine/JuceCompat.h"
#include "presets/PresetActionCapture.h"
#include "presets/PresetFiles.h"
#include "presets/PresetSaveWindow.h"
#include "support/DialogPalettes.h"
#include "support/EditorHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
const char* const loadFailed = "Could not load this preset. The file is invalid or unreadable.";

// The dialog on top, if it is an alert window.
juce::AlertWindow* modalAlert()
{
    // Null when nothing is modal, and also when the dialog on top is of another class, since the
    // cast then fails.
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// The message dialog's text as the window tells assistive technology: its title, then the message.
juce::String messageOf (juce::AlertWindow& w)
{
    // The match itself is left out: "Preset. Enter a preset name." in a window named "Preset"
    // gives "Enter a preset name.". If the title is not found the result is empty, so a changed
    // format fails the comparison.
    return w.getDescription().fromFirstOccurrenceOf (w.getName() + ". ", false, false);
}

// An editor in a window, with the home folder (and so the user preset folder) a temporary one.
struct PresetEditorFixture : ::testing::Test
{
    // Declared before the harness, so the temporary home is in place when the harness is built and
    // is given back after the harness is gone. userFolder is derived from it and must come later
    // too.
    ScopedTemporaryHome home;
    EditorHarness h;
    juce::File userFolder = home.home.folder.getChildFile (".config/Mordale/Tarnel/Presets");
    juce::File factoryFolder = juce::File ("/opt/Mordale/Tarnel/Factory Presets");

    void SetUp() override
    {
        // Exact menu lists are compared below, so presets from this folder would break them.
        // Skipping here returns before the editor is opened, and GoogleTest then leaves out the
        // test body.
        if (factoryFolder.exists())
            GTEST_SKIP() << "factory presets are installed on this machine; the menu would list them too";
        h.openForGestures();
    }

    // Every parameter away from its default and the name "Before", with nothing to undo.
    void startAwayFromDefaults()
    {
        for (const auto& [id, v] : awayFromDefaults())
            setRawValue (h.processor, id.c_str(), v);
        h.state().setPresetName ("Before", nullptr);
        h.settle();
    }

    void writePreset (const juce::String& name, const juce::String& text)
    {
        // Written straight to disk, past the save dialog, so the name and the text can be ones the
        // dialog would not produce.
        writeText (userFolder.getChildFile (name + ".tarnelpreset"), text);
    }

    juce::Point<float> centreOfAction (const juce::String& title)
    {
        return h.access().action (title).getBounds().toFloat().getCentre();
    }

    // A press on the preset bar, as a user opens the menu.
    OpenMenu openMenu()
    {
        h.press (centreOfAction ("Choose preset"));
        h.release (centreOfAction ("Choose preset"));
        // The menu comes up through the message loop. The result describes whatever is open
        // afterwards, so callers check isOpen() or choose() before relying on it.
        EditorHarness::pump (20);
        return OpenMenu::find();
    }

    // The pointer turns null when the window is deleted, which is how the tests see the dialog
    // close. It is null from the start if the click opened no such dialog.
    juce::Component::SafePointer<quarn::PresetSaveWindow> openSaveDialog()
    {
        h.click (centreOfAction ("Save preset"));
        EditorHarness::pump (20);
        return dynamic_cast<quarn::PresetSaveWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    // Keys as the user types them into whichever window has the dialog.
    static void typeInto (juce::Component& window, const juce::String& text)
    {
        // The peer hands a key to the component that has the focus, so the text reaches the name
        // field only if the dialog focused it. The character is passed twice, as key code and as
        // text, because a text editor inserts the text part.
        for (auto c : text)
            window.getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
        EditorHarness::pump (20);
    }

    static void pressKey (juce::Component& window, int keyCode)
    {
        // The key may close the dialog and the loop may then delete it, so window is not used
        // after this call.
        window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        EditorHarness::pump (20);
    }
};

struct PresetMenuOnScreen : PresetEditorFixture {};
} // namespace

TEST_F (PresetMenuOnScreen, OffersInitThenEveryPresetFileInOrder)
{
    writePreset ("b", "<PARAMS/>");
    writePreset ("A", "<PARAMS/>");
    writePreset ("c", "<PARAMS/>");
    // Has another extension and must not show up in the list.
    userFolder.getChildFile ("notes.txt").create();

    const auto menu = openMenu();
    ASSERT_TRUE (menu.isOpen());
    EXPECT_TRUE (h.panel().presetMenuOpen);
    // A separator (no title, nothing to press) between "INIT" and the files.
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "INIT", "", "A", "b", "c" }));
    // Three presets are listed but none has been loaded, so no item may carry a tick.
    EXPECT_TRUE (menu.tickedTitles().empty());
    // The separator is the item with an empty title, and it must be the one that cannot be
    // pressed.
    for (const auto& item : menu.items)
        EXPECT_EQ (item.pressable, item.title.isNotEmpty()) << item.title;

    // At the preset bar, at least as wide as it is on screen, in the editor's menu look.
    auto& bar = h.access().action ("Choose preset");
    EXPECT_GE (menu.window->getWidth(), bar.getScreenBounds().getWidth());
    // Compares addresses: the menu must use the very look-and-feel object the editor holds, not
    // another of the same class.
    EXPECT_EQ (&menu.window->getLookAndFeel(), &h.access().barComboLookAndFeel());
    OpenMenu::dismiss();
}

TEST_F (PresetMenuOnScreen, OpeningTheMenuCreatesTheUserFolder)
{
    // Shows that the folder is not there beforehand; otherwise finding it after the menu has
    // opened would prove nothing.
    ASSERT_FALSE (userFolder.exists());
    const auto menu = openMenu();
    EXPECT_TRUE (userFolder.isDirectory());
    // A separator with nothing after it is not drawn.
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "INIT" }));
    OpenMenu::dismiss();
}

// Item ids follow the list: each title loads the file of that name, whatever its place.
TEST_F (PresetMenuOnScreen, EachItemLoadsItsOwnFile)
{
    // Written in an order unlike the menu's, so a position taken from the wrong list loads the
    // wrong file. The drive values tell them apart: Zed 10, alpha 11, Mid 12, Bass 2 13, Bass 14.
    const char* names[] = { "Zed", "alpha", "Mid", "Bass 2", "Bass" };
    for (int i = 0; i < 5; ++i)
        writePreset (names[i], "<PARAMS><PARAM id=\"drive\" value=\"" + juce::String (10 + i) + "\"/></PARAMS>");

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (names[i]);
        const auto menu = openMenu();
        // This is the order of the file names compared without regard to case. "Bass 2" precedes
        // "Bass" because the extension counts: after "Bass" one name has a space (32) and the
        // other a dot (46).
        EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "INIT", "", "alpha", "Bass 2", "Bass", "Mid", "Zed" }));
        ASSERT_TRUE (menu.choose (names[i]));
        EXPECT_FALSE (h.panel().presetMenuOpen);
        EXPECT_EQ (h.state().getPresetName(), names[i]);
        EXPECT_EQ (h.panel().displayedPresetName, names[i]);
        EXPECT_EQ (rawValue (h.processor, "drive"), (float) (10 + i));
    }
}

TEST_F (PresetMenuOnScreen, ALoadGivesTheHostOneGesturePerParameterInLayoutOrder)
{
    startAwayFromDefaults();
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/><PARAM id="mix" value="0.25"/></PARAMS>)");
    const auto menu = openMenu();
    // Cleared once the menu is open, so the record holds just what the choice itself sends to the
    // host.
    h.host.clear();
    ASSERT_TRUE (menu.choose ("Hot"));

    std::vector<HostRecorder::Event> expected;
    // The preset names two parameters, yet all 26 are expected, since a load also sets those the
    // file lacks: 26 x 3 = 78 events, each parameter's begin, value and end together before the
    // next one starts.
    for (int i = 0; i < 26; ++i)
        for (auto kind : { HostRecorder::begin, HostRecorder::value, HostRecorder::end })
            expected.push_back ({ kind, i, 0.0f });
    // Whole lists are compared, so an extra, missing or interleaved event fails as well as a wrong
    // order.
    EXPECT_EQ (h.host.events, expected);
    // Index i is the parameter of the i-th id, so the order is the layout's.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (h.indexOf (ParameterIds::all[(size_t) i]), i);
}

TEST_F (PresetMenuOnScreen, OneUndoRestoresEveryValueAndTheName)
{
    startAwayFromDefaults();
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)");
    ASSERT_TRUE (openMenu().choose ("Hot"));
    // The list has one entry per step that can be undone, so this proves both the description and
    // that the load made a single step.
    EXPECT_EQ (h.undo().getUndoDescriptions(), juce::StringArray ("Load preset"));
    EXPECT_EQ (rawValue (h.processor, "drive"), 40.0f);
    // The file has no mix, and the value is still expected at 1.0: a load replaces the whole state
    // instead of laying the file's entries over the current one.
    EXPECT_EQ (rawValue (h.processor, "mix"), 1.0f);

    h.click (centreOfAction ("Undo"));
    expectValues (h.processor, awayFromDefaults());
    EXPECT_EQ (h.state().getPresetName(), "Before");
    // Nothing is left after one undo, so the values and the name were restored together and the
    // setup added no step of its own.
    EXPECT_FALSE (h.undo().canUndo());
}

TEST_F (PresetMenuOnScreen, InitSetsEveryDefaultAsOneStep)
{
    startAwayFromDefaults();
    ASSERT_TRUE (openMenu().choose ("INIT"));
    expectValues (h.processor, layoutDefaults());
    EXPECT_EQ (h.state().getPresetName(), "INIT");
    EXPECT_EQ (h.panel().displayedPresetName, "INIT");
    EXPECT_EQ (h.undo().getUndoDescriptions(), juce::StringArray ("Initialise preset"));
    // One gesture for each parameter, as with a preset file, although INIT reads no file.
    EXPECT_EQ (h.host.countAll (HostRecorder::begin), 26);

    h.click (centreOfAction ("Undo"));
    expectValues (h.processor, awayFromDefaults());
    EXPECT_EQ (h.state().getPresetName(), "Before");
}

// The readout must not take the loaded values for automation: the editor sees them as known.
TEST_F (PresetMenuOnScreen, TheWatchedValuesFollowTheLoad)
{
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/><PARAM id="ghost" value="0.5"/></PARAMS>)");
    startAwayFromDefaults();
    ASSERT_TRUE (openMenu().choose ("Hot"));
    // Compared with no tolerance: lastValue has to be the very float that the parameter now holds.
    for (const auto& w : h.access().watched())
        EXPECT_EQ (w.lastValue, w.rawValue->load()) << w.paramID;
}

TEST_F (PresetMenuOnScreen, DismissingTheMenuChangesNothing)
{
    startAwayFromDefaults();
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)");
    // Taken before the menu opens, so a change made by opening it would be caught as well as one
    // made by dismissing it.
    const auto values = allRawValues (h.processor);
    const auto history = UndoFingerprint::of (h.undo());

    ASSERT_TRUE (openMenu().isOpen());
    OpenMenu::dismiss();
    EXPECT_FALSE (h.panel().presetMenuOpen);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_EQ (h.state().getPresetName(), "Before");
    EXPECT_EQ (UndoFingerprint::of (h.undo()), history);
    // The record is not cleared in this test, so it also relies on startAwayFromDefaults() leaving
    // no host events behind.
    EXPECT_TRUE (h.host.events.empty());
}

TEST_F (PresetMenuOnScreen, ASecondPressWhileTheMenuIsOpenOpensNoSecondMenu)
{
    auto& desktop = juce::Desktop::getInstance();
    // Each menu is a window of its own on the desktop, so the number of desktop components shows
    // whether a second one opened, even one hidden behind the first.
    const int windowsBefore = desktop.getNumComponents();
    const auto first = openMenu();
    ASSERT_TRUE (first.isOpen());
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);

    // The action's own press, as a second click on the bar delivers it.
    auto& bar = h.access().action ("Choose preset");
    using Source = juce::MouseInputSource;
    const auto now = juce::Time::getCurrentTime();
    // Delivered to the action directly instead of through the harness, so the press reaches the
    // bar while the menu is still open. It is a plain single click at (5, 5) with no drag.
    bar.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                     Source::defaultPressure, Source::defaultOrientation, Source::defaultRotation,
                                     Source::defaultTiltX, Source::defaultTiltY, &bar, &bar, now, { 5.0f, 5.0f }, now,
                                     1, false));
    // The same request by the direct route, so the check covers both the press on the bar and a
    // call to the method.
    h.editor->showPresetMenu();
    EditorHarness::pump (20);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);
    // The same window as before: the first menu was not closed and replaced by a new one, which
    // the count alone would miss.
    EXPECT_EQ (OpenMenu::find().window, first.window);

    // Once it is gone the bar opens a menu again.
    OpenMenu::dismiss();
    // Back at the starting count, so the menu opened next is a new one and not the first one still
    // lingering.
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
    EXPECT_TRUE (openMenu().isOpen());
    OpenMenu::dismiss();
}

TEST_F (PresetMenuOnScreen, ClosingTheEditorWithTheMenuOpenChangesNothing)
{
    startAwayFromDefaults();
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)");
    const auto values = allRawValues (h.processor);
    ASSERT_TRUE (openMenu().isOpen());
    // Destroys the editor while its menu is still waiting for an answer. The processor lives on in
    // the harness, so its values can still be read.
    h.editor.reset();
    // Gives a late menu result time to arrive, so one that acted on the deleted editor or on the
    // processor would show here.
    EditorHarness::pump (50);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_EQ (h.state().getPresetName(), "Before");
}

// A capture whose editor is gone does nothing, whatever it is asked.
TEST_F (PresetMenuOnScreen, ACaptureOutlivingItsEditorDoesNothing)
{
    startAwayFromDefaults();
    writePreset ("Hot", R"(<PARAMS><PARAM id="drive" value="40"/></PARAMS>)");
    // Built by hand with the one file a menu would have listed, so the results can be delivered
    // after the editor has gone without needing a menu on screen.
    PresetActionCapture capture (*h.editor, juce::Array<juce::File> { userFolder.getChildFile ("Hot.tarnelpreset") });
    const auto values = allRawValues (h.processor);
    h.editor.reset();
    EXPECT_EQ (capture.getEditor(), nullptr);
    // 0 is what JUCE reports for a dismissed menu. 1 to 3 go past the two items that INIT and a
    // single file make, so both valid and excess ids are tried.
    for (int id : { 0, 1, 2, 3 })
        capture.onPresetMenuResult (id);
    capture.saveFromDialog (1);
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_EQ (h.state().getPresetName(), "Before");
    EXPECT_FALSE (h.undo().canUndo());
    // The save request must not have written a file, so the folder still holds just the preset
    // made above.
    EXPECT_EQ (namesIn (userFolder), (std::set<std::string> { "Hot.tarnelpreset" }));
}

TEST_F (PresetMenuOnScreen, AnIdBeyondTheListLoadsNothingAndShowsNothing)
{
    startAwayFromDefaults();
    const auto values = allRawValues (h.processor);
    PresetActionCapture capture (*h.editor, juce::Array<juce::File> {});
    // No menu was opened here, so the flag is set by hand to show that handling a result clears it
    // even when the id leads nowhere.
    h.panel().presetMenuOpen = true;
    // With no files listed, an id of 2 already lies beyond the end and must be ignored without
    // indexing the empty array.
    capture.onPresetMenuResult (2);
    EditorHarness::pump (20);
    EXPECT_FALSE (h.panel().presetMenuOpen);
    EXPECT_EQ (modalAlert(), nullptr);
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_EQ (h.state().getPresetName(), "Before");
}

namespace
{
struct BadPreset
{
    const char* label;
    std::string bytes; // written as the file; "missing" deletes it once the menu has listed it
};

void PrintTo (const BadPreset& c, std::ostream* os) { *os << c.label; }

// Takes the parameter through WithParamInterface because the fixture is already a ::testing::Test;
// TestWithParam would bring in a second one.
class PresetLoadFailureOnScreen : public PresetEditorFixture, public ::testing::WithParamInterface<BadPreset> {};
} // namespace

TEST_P (PresetLoadFailureOnScreen, ShowsTheMessageAndChangesNothing)
{
    const auto& c = GetParam();
    startAwayFromDefaults();
    // Puts one real step into the history, with drive at 33, so that a failed load which cleared
    // or added to the history would be noticed.
    h.undo().beginNewTransaction ("Drag");
    setRawValue (h.processor, "drive", 33.0f);
    h.flush();
    h.host.clear();
    const auto values = allRawValues (h.processor);
    const auto history = UndoFingerprint::of (h.undo());
    // Set by hand so that a readout overwritten by the failed load differs from what the check
    // below expects.
    h.panel().displayedPresetName = "Before";

    const auto file = userFolder.getChildFile ("Bad.tarnelpreset");
    // The menu has not been opened yet, so nothing has made the folder, and the file needs it to
    // exist.
    userFolder.createDirectory();
    // Writes the bytes as they are, with no text conversion, so the row holding 0x01, 0x02 and
    // 0xff reaches the loader unchanged.
    ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
    const auto menu = openMenu();
    ASSERT_EQ (menu.titles(), (std::vector<juce::String> { "INIT", "", "Bad" }));
    // The file has to exist while the menu is built and be gone before the item is chosen, which
    // leaves the menu with an entry for a file that cannot be read.
    if (c.bytes == "missing")
        file.deleteFile();
    ASSERT_TRUE (menu.choose ("Bad"));

    // The message appears some time after the choice. Stopping here on failure also keeps the
    // lines below from using a null window.
    ASSERT_TRUE (pumpUntil ([] { return modalAlert() != nullptr; }));
    auto* message = modalAlert();
    EXPECT_EQ (message->getName(), "Preset");
    EXPECT_EQ (messageOf (*message), loadFailed);
    EXPECT_EQ (message->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (message->getNumButtons(), 1);
    EXPECT_NE (juce_compat::getAlertWindowButton (*message, "OK"), nullptr);

    EXPECT_FALSE (h.panel().presetMenuOpen);
    // Holds even for the duplicate id row, whose first entry is fine by itself: the whole file
    // must be checked before the first value is set.
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_EQ (h.state().getPresetName(), "Before");
    EXPECT_EQ (h.panel().displayedPresetName, "Before");
    EXPECT_EQ (UndoFingerprint::of (h.undo()), history);
    EXPECT_TRUE (h.host.events.empty());

    // Return is the OK button's key; the dialog goes away with it.
    juce::Component::SafePointer<juce::AlertWindow> gone (message);
    // The window may be deleted from here on, so message is not used again; gone is what reports
    // the deletion.
    pressKey (*message, juce::KeyPress::returnKey);
    EXPECT_TRUE (pumpUntil ([&] { return gone == nullptr; }));
}

// Rows differ from a loadable preset in one respect where they can. "0.5dB" begins with a number,
// so parsing just the leading digits would accept it. The other root and the document type wrap an
// entry that is valid in itself, so the wrapping alone must cause the refusal. The text "missing"
// is written to the file as well, but the file is deleted before it is read.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetLoadFailureOnScreen,
    ::testing::Values (
        BadPreset { "value with a unit", R"(<PARAMS><PARAM id="drive" value="0.5dB"/></PARAMS>)" },
        BadPreset { "value that is no number", R"(<PARAMS><PARAM id="drive" value="abc"/></PARAMS>)" },
        BadPreset { "empty value", R"(<PARAMS><PARAM id="drive" value=""/></PARAMS>)" },
        BadPreset { "missing value", R"(<PARAMS><PARAM id="drive"/></PARAMS>)" },
        BadPreset { "missing id", R"(<PARAMS><PARAM value="1"/></PARAMS>)" },
        BadPreset { "empty id", R"(<PARAMS><PARAM id="" value="1"/></PARAMS>)" },
        BadPreset { "duplicate id", R"(<PARAMS><PARAM id="drive" value="1"/><PARAM id="drive" value="2"/></PARAMS>)" },
        BadPreset { "another root", R"(<PRESET><PARAM id="drive" value="1"/></PRESET>)" },
        BadPreset { "not XML", "\x01\x02 not xml \xff" },
        BadPreset { "a document type", R"(<!DOCTYPE PARAMS><PARAMS><PARAM id="drive" value="1"/></PARAMS>)" },
        BadPreset { "deleted after listing", "missing" }));

namespace
{
struct PresetSaveOnScreen : PresetEditorFixture {};
} // namespace

TEST_F (PresetSaveOnScreen, OpensCentredOverTheEditorWithTheNameFieldFocused)
{
    const auto window = openSaveDialog();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds().getWidth(), 360);
    EXPECT_EQ (window->getBounds().getHeight(), 178);
    // Compared in screen coordinates, since the dialog and the editor need not share a parent.
    EXPECT_EQ (window->getScreenBounds().getCentre(), h.editor->getScreenBounds().getCentre());
    EXPECT_TRUE (window->getNameField()->hasKeyboardFocus (false));

    // Typed straight into the field, with no click first.
    typeInto (*window, "Warm");
    EXPECT_EQ (window->getNameField()->getText(), "Warm");
    // Save becomes available once the field holds more than blanks; the table of ways out below
    // relies on the disabled state.
    EXPECT_TRUE (window->getSaveButton()->isEnabled());

    // The editor's own palette, with the accent on "Save".
    auto* look = dynamic_cast<quarn::PresetDialogLookAndFeel*> (&window->getLookAndFeel());
    ASSERT_NE (look, nullptr);
    // A default DialogPalette is amber, so finding violet shows that the editor handed over its
    // own palette.
    expectSamePalette (look->palette, violetPalette());
    // The look-and-feel's general button text is 0xffbfc5c8, so this accent must be set on the
    // Save button itself.
    EXPECT_EQ (window->getSaveButton()->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffc7a1f5));
    pressKey (*window, juce::KeyPress::escapeKey);
}

TEST_F (PresetSaveOnScreen, ReturnSavesUnderTheTrimmedNameAndTheFaceplateShowsIt)
{
    startAwayFromDefaults();
    const auto values = allRawValues (h.processor);
    const auto history = UndoFingerprint::of (h.undo());

    // The same text is typed each time. The first save takes "Warm", and the later ones find that
    // file present and move on to "(2)" and "(3)" without overwriting it.
    for (const char* expected : { "Warm", "Warm(2)", "Warm(3)" })
    {
        SCOPED_TRACE (expected);
        const auto window = openSaveDialog();
        ASSERT_NE (window, nullptr);
        typeInto (*window, "  Warm ");
        pressKey (*window, juce::KeyPress::returnKey);
        // window is a safe pointer, so it compares equal to nullptr once the dialog has been
        // deleted.
        ASSERT_TRUE (pumpUntil ([&] { return window == nullptr; }));

        EXPECT_EQ (h.state().getPresetName(), expected);
        EXPECT_EQ (h.panel().displayedPresetName, expected);
        auto xml = juce::parseXML (userFolder.getChildFile (juce::String (expected) + ".tarnelpreset"));
        ASSERT_NE (xml, nullptr);
        // The name stored inside the file is the one finally used, with its suffix and without the
        // typed blanks, so it agrees with the file name.
        EXPECT_EQ (xml->getStringAttribute ("mordalePresetName"), expected);
        EXPECT_EQ (modalAlert(), nullptr);
    }
    EXPECT_EQ (namesIn (userFolder),
               (std::set<std::string> { "Warm.tarnelpreset", "Warm(2).tarnelpreset", "Warm(3).tarnelpreset" }));
    EXPECT_EQ (allRawValues (h.processor), values);
    // The preset name has gone from "Before" to "Warm(3)", yet saving must not add a step to the
    // history.
    EXPECT_EQ (UndoFingerprint::of (h.undo()), history);
    EXPECT_TRUE (h.host.events.empty());
}

namespace
{
// One way to leave the dialog: typed goes into the name field, then key is pressed, and message is
// the text of the dialog expected afterwards.
struct SaveOutcome
{
    const char* label;
    const char* typed;
    int key;
    const char* message; // nullptr: no message dialog
};

void PrintTo (const SaveOutcome& c, std::ostream* os) { *os << c.label; }

class PresetSaveNothingOnScreen : public PresetEditorFixture, public ::testing::WithParamInterface<SaveOutcome> {};
} // namespace

// Ways out of the dialog that save nothing: the name, the parameters and the folder stay as they were.
TEST_P (PresetSaveNothingOnScreen, LeavesEverythingAsItWas)
{
    const auto& c = GetParam();
    startAwayFromDefaults();
    const auto values = allRawValues (h.processor);
    const auto window = openSaveDialog();
    ASSERT_NE (window, nullptr);
    typeInto (*window, c.typed);
    pressKey (*window, c.key);
    if (c.key == juce::KeyPress::returnKey && juce::String (c.typed).trim().isEmpty())
    {
        // Return does nothing while "Save" is disabled; Escape then closes.
        EXPECT_NE (window, nullptr);
        pressKey (*window, juce::KeyPress::escapeKey);
    }
    ASSERT_TRUE (pumpUntil ([&] { return window == nullptr; }));
    // Runs the loop a little longer so that a message shown after the dialog closes is up before
    // its presence or absence is checked.
    EditorHarness::pump (20);

    if (c.message == nullptr)
    {
        EXPECT_EQ (modalAlert(), nullptr);
    }
    else
    {
        ASSERT_NE (modalAlert(), nullptr);
        EXPECT_EQ (modalAlert()->getName(), "Preset");
        EXPECT_EQ (messageOf (*modalAlert()), c.message);
        EXPECT_EQ (modalAlert()->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    }
    EXPECT_EQ (h.state().getPresetName(), "Before");
    EXPECT_EQ (allRawValues (h.processor), values);
    EXPECT_FALSE (h.undo().canUndo());
    EXPECT_TRUE (namesIn (userFolder).empty());
}

INSTANTIATE_TEST_SUITE_P (
    Table, PresetSaveNothingOnScreen,
    ::testing::Values (SaveOutcome { "escape", "Warm", juce::KeyPress::escapeKey, nullptr },
                       SaveOutcome { "return on blanks", "   ", juce::KeyPress::returnKey, nullptr },
                       SaveOutcome { "illegal characters only", "???", juce::KeyPress::returnKey, nullptr },
                       SaveOutcome { "blanks between illegal characters", "? ?", juce::KeyPress::returnKey,
                                     "Enter a preset name." }));

TEST_F (PresetSaveOnScreen, AFolderThatCannotBeMadeShowsItsMessage)
{
    // A file where the configuration folder should be.
    writeText (home.home.folder.getChildFile (".config"), "not a folder");
    startAwayFromDefaults();
    // Set by hand so that a faceplate changed to "Warm" in spite of the failed save would be
    // noticed.
    h.panel().displayedPresetName = "Before";
    const auto window = openSaveDialog();
    ASSERT_NE (window, nullptr);
    typeInto (*window, "Warm");
    pressKey (*window, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([] { return modalAlert() != nullptr; }));
    EXPECT_EQ (messageOf (*modalAlert()), "Could not open the preset folder.");
    EXPECT_EQ (h.state().getPresetName(), "Before");
    EXPECT_EQ (h.panel().displayedPresetName, "Before");
    // The file in the way must survive: a failed save may not delete it or turn it into a folder.
    EXPECT_TRUE (home.home.folder.getChildFile (".config").existsAsFile());
}

TEST_F (PresetSaveOnScreen, ClosingTheEditorWithTheDialogOpenDeletesItAndWritesNothing)
{
    const auto window = openSaveDialog();
    ASSERT_NE (window, nullptr);
    typeInto (*window, "Warm");
    ASSERT_TRUE (window->getSaveButton()->isEnabled());

    h.editor.reset();
    // Checked before the message loop runs again: the dialog must go together with the editor, not
    // at some later time when it could still call back into it.
    EXPECT_EQ (window, nullptr);
    EditorHarness::pump (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (namesIn (userFolder).empty());
    // This test sets no name of its own, so the one the editor started with has to be there still.
    EXPECT_EQ (h.state().getPresetName(), "INIT");
}

TEST_F (PresetSaveOnScreen, ClosingTheEditorWithAMessageOpenDeletesIt)
{
    // Called directly, with the editor as the component the message belongs to. The window is
    // looked up on the next line without running the loop, so it has to be modal as soon as the
    // call returns.
    h.editor->showMessage (h.editor.get(), "Something to say");
    juce::Component::SafePointer<juce::AlertWindow> message (modalAlert());
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (messageOf (*message), "Something to say");
    // The message dialog keeps JUCE's own look.
    EXPECT_EQ (&message->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    h.editor.reset();
    // As with the save dialog, the window must be gone at once, with no pass of the message loop
    // in between.
    EXPECT_EQ (message, nullptr);
}
