/*
 * Opens the save window modally above a host component on the real desktop, drives it with text,
 * keys and clicks, and checks its layout, focus, painting and modal result. A result of 1 means
 * save and 0 means cancel. Text changes, clicks and the modal callback arrive through the message
 * loop, so tests run the loop before they look at the outcome. The tests therefore need a display
 * and must run on the message thread.
 */
#include "PresetTestSupport.h"
#include "presets/PresetSaveWindow.h"
#include "support/DialogPalettes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
void pump()
{
    // Runs the message loop for 20 milliseconds, long enough for messages already posted to be
    // delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A window standing in for the editor, on the desktop, and one open save window above it whose
// modal result is recorded.
struct PresetSaveWindowOnScreen : ::testing::Test
{
    juce::Component host;
    // The window is deleted by the framework when it is dismissed. A safe pointer turns null at
    // that moment, which is how the tests see that it has gone.
    juce::Component::SafePointer<quarn::PresetSaveWindow> window;
    // Empty means that the dialog has not ended. A plain int could not tell that from a cancel,
    // which is 0.
    std::optional<int> result;

    PresetSaveWindowOnScreen()
    {
        host.setBounds (200, 150, 594, 548);
        host.addToDesktop (0);
        host.setVisible (true);
    }

    ~PresetSaveWindowOnScreen() override
    {
        // Handles a test that leaves its window open; deleting null does nothing. The pump must
        // follow here, because the modal callback captures this and writes to result, which has to
        // exist when it runs.
        delete window.getComponent();
        pump();
    }

    void open()
    {
        auto* w = new quarn::PresetSaveWindow (&host, distinctPalette());
        window = w;
        // The last argument hands the window over to the framework, which deletes it on dismissal,
        // so nothing here may delete it after a normal close. The first argument asks for the
        // keyboard focus.
        w->enterModalState (true, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }), true);
        w->focusNameField();
    }

    // Usable only between open() and the closing of the window, since the pointer is dereferenced
    // unchecked.
    juce::TextEditor& field() { return *window->getNameField(); }
    juce::Button& saveButton() { return *window->getSaveButton(); }

    // Text as typed: the field tells its listeners asynchronously.
    void type (const juce::String& text)
    {
        field().setText (text, true);
        pump();
    }

    bool closedWith (int expected)
    {
        // Waits for both the callback and the deletion. If the wait fails, the && stops there and
        // the empty result is not read.
        return pumpUntil ([this] { return result.has_value() && window == nullptr; }) && *result == expected;
    }
};
} // namespace

TEST_F (PresetSaveWindowOnScreen, HasTheSpecifiedChildrenAndGeometry)
{
    open();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Save preset");
    EXPECT_EQ (window->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (window->getWidth(), 360);
    EXPECT_EQ (window->getHeight(), 178);
    // The widths and heights of both windows are even, so the centres fall on whole pixels and can
    // be equal.
    EXPECT_EQ (window->getScreenBounds().getCentre(), host.getScreenBounds().getCentre());

    // These have to be assertions: the helpers used below dereference the pointers.
    ASSERT_NE (window->getNameField(), nullptr);
    ASSERT_NE (window->getCancelButton(), nullptr);
    ASSERT_NE (window->getSaveButton(), nullptr);
    // The field keeps 20 pixels on either side: 360 - 40 gives 320. Save ends at 272 + 72 = 344,
    // 16 from the right edge, with a gap of 12 to Cancel, and both buttons end 12 above the
    // bottom.
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (20, 74, 320, 30));
    EXPECT_EQ (window->getCancelButton()->getBounds(), juce::Rectangle<int> (188, 138, 72, 28));
    EXPECT_EQ (saveButton().getBounds(), juce::Rectangle<int> (272, 138, 72, 28));
    EXPECT_EQ (window->getNumButtons(), 2);

    // The field: empty, plain, 12-pixel text with indents 8 and 6, titled for accessibility.
    EXPECT_TRUE (field().getText().isEmpty());
    EXPECT_EQ (field().getPasswordCharacter(), 0);
    EXPECT_FLOAT_EQ (field().getFont().getHeight(), 12.0f);
    EXPECT_EQ (field().getLeftIndent(), 8);
    EXPECT_EQ (field().getTopIndent(), 6);
    EXPECT_EQ (field().getTitle(), "Preset name");

    // "Save" in the accent colour and disabled until a name is typed.
    EXPECT_FALSE (saveButton().isEnabled());
    EXPECT_TRUE (window->getCancelButton()->isEnabled());
    EXPECT_EQ (saveButton().findColour (juce::TextButton::textColourOffId), distinctPalette().accentText);
    EXPECT_EQ (saveButton().getButtonText(), "Save");
    EXPECT_EQ (window->getCancelButton()->getButtonText(), "Cancel");

    // The window's own look-and-feel, built from the palette it was given.
    auto* look = dynamic_cast<quarn::PresetDialogLookAndFeel*> (&window->getLookAndFeel());
    // The cast gives null if the window uses some other look-and-feel.
    ASSERT_NE (look, nullptr);
    expectSamePalette (look->palette, distinctPalette());
    // The same object, not an equal one: the field has none of its own and finds the window's
    // through its parent.
    EXPECT_EQ (&field().getLookAndFeel(), look);
}

TEST_F (PresetSaveWindowOnScreen, LaysItsChildrenOutFromItsCurrentSize)
{
    open();
    // 40 wider and 42 taller than at opening. The field grows from 320 to 360 and keeps its top,
    // while the buttons keep their size and move with the bottom right corner: Save goes from 272,
    // 138 to 312, 180.
    window->setSize (400, 220);
    EXPECT_EQ (field().getBounds(), juce::Rectangle<int> (20, 74, 360, 30));
    EXPECT_EQ (window->getCancelButton()->getBounds(), juce::Rectangle<int> (228, 180, 72, 28));
    EXPECT_EQ (saveButton().getBounds(), juce::Rectangle<int> (312, 180, 72, 28));
}

TEST_F (PresetSaveWindowOnScreen, TheNameFieldHasTheKeyboardFocusAndTypingGoesThere)
{
    open();
    EXPECT_TRUE (field().hasKeyboardFocus (false));

    // Sending keys through the peer takes the route of real typing, where the focused component
    // receives them. Calling the field directly would prove nothing about focus.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    for (auto c : juce::String ("Warm"))
        peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
    pump();
    EXPECT_EQ (field().getText(), "Warm");
    EXPECT_TRUE (saveButton().isEnabled());
}

// A window manager focuses a new window some time after it appears; the window then hands the
// focus to its first component, which must be the field, not a button.
TEST_F (PresetSaveWindowOnScreen, FocusComingBackToTheWindowGoesToTheNameField)
{
    open();
    juce::Component::unfocusAllComponents();
    // Makes sure the focus was really lost, so that finding it in the field later can be credited
    // to handleFocusGain.
    ASSERT_FALSE (field().hasKeyboardFocus (false));

    window->getPeer()->handleFocusGain();
    EXPECT_TRUE (field().hasKeyboardFocus (false));
    EXPECT_FALSE (window->getCancelButton()->hasKeyboardFocus (false));
}

TEST_F (PresetSaveWindowOnScreen, SaveIsEnabledExactlyWhileTheTrimmedNameIsNotEmpty)
{
    struct Case
    {
        const char* text;
        bool enabled;
    };
    const Case cases[] = { { "W", true },   { "", false },       { " ", false },     { " \t ", false },
                           { " a ", true }, { "\n", false },     { "???", true },    { "Warm Tape", true },
                           { "  ", false }, { "\t x", true },    { "", false } };
    open();
    for (const auto& c : cases)
    {
        // The square brackets make blank texts visible in a failure message.
        SCOPED_TRACE (juce::String ("text [") + c.text + "]");
        type (c.text);
        EXPECT_EQ (saveButton().isEnabled(), c.enabled);
    }
}

TEST_F (PresetSaveWindowOnScreen, ReturnInTheFieldDoesNothingWhileSaveIsDisabled)
{
    open();
    type ("   ");
    field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    // Checked after the pump, since a wrongly started close would show up only once messages have
    // run.
    EXPECT_FALSE (result.has_value());
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal());

    // The window itself swallows Return too, and stays open.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Run again, because the Return just sent to the window could have posted a close of its own.
    pump();
    EXPECT_FALSE (result.has_value());
    EXPECT_NE (window, nullptr);
}

TEST_F (PresetSaveWindowOnScreen, ReturnInTheFieldSavesOnceANameIsTyped)
{
    open();
    type ("Warm");
    field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (closedWith (1));
}

// A valid name is in the field, so this shows that Escape wins over an enabled Save button.
TEST_F (PresetSaveWindowOnScreen, EscapeInTheFieldCancels)
{
    open();
    type ("Warm");
    field().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (closedWith (0));
}

namespace
{
struct WindowKeyCase
{
    const char* label;
    juce::KeyPress key;
    const char* typed;
    std::optional<int> result; // none: the window stays open
};

void PrintTo (const WindowKeyCase& c, std::ostream* os) { *os << c.label; }

// Joins the on-screen fixture with the parameter access that TEST_P needs, so the plain tests
// above can keep using the fixture without a parameter.
class PresetSaveWindowKeysOnScreen : public PresetSaveWindowOnScreen,
                                     public ::testing::WithParamInterface<WindowKeyCase>
{
};
} // namespace

// Keys the window itself receives: only the key code counts, whatever the modifiers.
TEST_P (PresetSaveWindowKeysOnScreen, EndTheDialogAsTheKeySays)
{
    const auto& c = GetParam();
    open();
    type (c.typed);
    // True is expected in every case, including those where Return has no effect: the key is
    // consumed either way.
    EXPECT_TRUE (window->keyPressed (c.key));
    if (c.result.has_value())
    {
        EXPECT_TRUE (closedWith (*c.result));
    }
    else
    {
        // Gives an unwanted close time to happen; without it the two checks could pass too early.
        pump();
        EXPECT_FALSE (result.has_value());
        EXPECT_NE (window, nullptr);
    }
}

// Escape gives 0 with or without a name, while Return gives 1 only if something other than blanks
// was typed. The 0 at the end of the three-argument key presses is the text character, meaning
// none.
INSTANTIATE_TEST_SUITE_P (
    Table, PresetSaveWindowKeysOnScreen,
    ::testing::Values (
        WindowKeyCase { "escape", juce::KeyPress (juce::KeyPress::escapeKey), "Warm", 0 },
        WindowKeyCase { "shift escape",
                        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), "Warm", 0 },
        WindowKeyCase { "escape with nothing typed", juce::KeyPress (juce::KeyPress::escapeKey), "", 0 },
        WindowKeyCase { "return", juce::KeyPress (juce::KeyPress::returnKey), "Warm", 1 },
        WindowKeyCase { "command return",
                        juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0), "Warm", 1 },
        WindowKeyCase { "return with only blanks", juce::KeyPress (juce::KeyPress::returnKey), "  ", std::nullopt },
        WindowKeyCase { "alt return with nothing typed",
                        juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0), "",
                        std::nullopt }));

TEST_F (PresetSaveWindowOnScreen, TheButtonsEndTheDialogWithTheirValues)
{
    open();
    type ("Warm");
    // triggerClick posts the click and returns at once, so the result appears only while
    // closedWith runs the loop.
    saveButton().triggerClick();
    EXPECT_TRUE (closedWith (1));

    // Clears the 1 left by the first round. The first window has gone by now, so open() can be
    // used a second time in the same test.
    result.reset();
    open();
    window->getCancelButton()->triggerClick();
    EXPECT_TRUE (closedWith (0));
}

TEST_F (PresetSaveWindowOnScreen, DeletingTheOpenWindowReportsACancel)
{
    open();
    // Follows the field separately, to show that it goes together with its window.
    juce::Component::SafePointer<juce::TextEditor> f (&field());
    delete window.getComponent();
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (f, nullptr);
    // The pointers turn null during the delete, but the callback needs a turn of the message loop.
    pump();
    ASSERT_TRUE (result.has_value()); // the framework still calls back, with "cancelled"
    // The same value as the Cancel button gives, so a caller needs no special handling for a
    // window that vanished.
    EXPECT_EQ (*result, 0);
}

// Pixels inside the flat areas of the window's own painting: body, header and footer fills and
// the two rules, each away from text and children.
TEST_F (PresetSaveWindowOnScreen, PaintsItsBandsAndRules)
{
    open();
    const auto w = window->getWidth();
    const auto h = window->getHeight();
    // Drawn at scale 1, so a pixel in the image has the same coordinates as in the window,
    // whatever the scale of the display.
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), false, 1.0f);

    struct Probe
    {
        const char* what;
        int x, y;
        juce::uint32 argb;
    };
    // The positions follow the geometry test. With a height of 178 the footer rule is probed at
    // 126, and the body probe at 112 lies between the field's end at 104 and that rule. The three
    // bands have different colours, so a fill in the wrong place is noticed.
    const Probe probes[] = {
        { "header band", w - 12, 8, 0xff23282b },     { "header band near the rule", w / 2, 30, 0xff23282b },
        { "header rule", w / 2, 34, 0xff41484c },     { "body right of the field", w - 10, 60, 0xff1c2022 },
        { "body below the field", w / 2, 112, 0xff1c2022 }, { "footer rule", 40, h - 52, 0xff41484c },
        { "footer band", 40, h - 20, 0xff191d1f },    { "footer band right", w - 8, h - 30, 0xff191d1f },
    };
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.argb) << p.what;
}

// The two texts of the window, each compared with the same text drawn by itself on the band it
// sits on. The window's outline runs along the top rows, so those are left out.
TEST_F (PresetSaveWindowOnScreen, DrawsItsTitleAndFieldLabel)
{
    open();
    const auto w = window->getWidth();
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), false, 1.0f);

    struct Text
    {
        const char* text;
        juce::Rectangle<int> box;
        float height;
        juce::uint32 colour, background;
    };
    // The title box ends at 34, where the header rule begins, and the label box ends at 48 + 19 =
    // 67, above the field at 74. Neither comparison picks up anything but text and band.
    const Text texts[] = {
        { "Save preset", { 16, 0, w - 32, 34 }, 14.0f, 0xffbfc5c8, 0xff23282b },
        { "Name", { 20, 48, w - 40, 19 }, 12.0f, 0xffa6aeb2, 0xff1c2022 },
    };
    for (const auto& t : texts)
    {
        juce::Image expected (juce::Image::ARGB, t.box.getWidth(), t.box.getHeight(), true);
        {
            // The inner block ends the Graphics before the pixels are read.
            juce::Graphics g (expected);
            // Smoothed glyph edges blend with what lies beneath them, so the reference needs the
            // same background or its edge pixels would differ.
            g.fillAll (juce::Colour (t.background));
            g.setColour (juce::Colour (t.colour));
            g.setFont (juce::Font (t.height));
            g.drawText (t.text, expected.getBounds(), juce::Justification::centredLeft, true);
        }
        int differing = 0, inked = 0;
        // The title box starts at the window's top edge and skips two rows; the label box is
        // compared in full.
        for (int y = t.box.getY() == 0 ? 2 : 0; y < t.box.getHeight(); ++y)
            for (int x = 0; x < t.box.getWidth(); ++x)
            {
                const auto want = expected.getPixelAt (x, y);
                differing += image.getPixelAt (t.box.getX() + x, t.box.getY() + y) != want ? 1 : 0;
                inked += want != juce::Colour (t.background) ? 1 : 0;
            }
        // Guards the comparison itself: if the reference came out blank, a window without text
        // would match it with no differing pixel.
        EXPECT_GT (inked, 20) << t.text;
        EXPECT_EQ (differing, 0) << t.text;
    }
}
