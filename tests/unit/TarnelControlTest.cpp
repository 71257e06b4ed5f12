// The parameter controls, driven through the editor's real window as a user drives them, and
// read back as the host sees the parameters: values, gestures and undo steps.
#include "support/EditorHarness.h"

#include <cmath>

namespace
{
using Mods = juce::ModifierKeys;
const Mods shift { Mods::shiftModifier };

struct ControlsOnScreen : ::testing::Test
{
    EditorHarness h;

    void SetUp() override
    {
        h.openForGestures();
    }

    // The undo history holds exactly the steps since settle(): undoing them one by one walks back
    // through the given values of the parameter, and then there is nothing left. Tests that make
    // several steps flush after each, as the parameter state's own timer does between gestures.
    void expectUndoSteps (const char* id, std::initializer_list<float> valuesBackwards)
    {
        h.flush();
        for (const float v : valuesBackwards)
        {
            ASSERT_TRUE (h.undo().canUndo());
            h.undo().undo();
            EXPECT_NEAR (h.value (id), v, 1.0e-6f);
        }
        EXPECT_FALSE (h.undo().canUndo());
    }

    juce::Point<float> local (const char* id, float x, float y)
    {
        return h.access().control (id).getPosition().toFloat() + juce::Point<float> (x, y);
    }
};

// A parameter's normalised value for a value in its own units, from its range alone.
float linear (float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}
} // namespace

TEST_F (ControlsOnScreen, KnobDragMovesTwoHundredPixelsPerRangeOrTwoThousandWithShift)
{
    struct Case
    {
        float dx, dy;
        bool fine;
        float expected;   // from 0: (dx - dy) / 200, or / 2000 with Shift, clamped
    };
    const Case cases[] = {
        { 100, -100, false, 1.0f },  { 50, 0, false, 0.25f }, { 0, -40, false, 0.2f }, { 30, 10, false, 0.1f },
        { 100, -100, true, 0.1f },   { 200, 0, true, 0.1f },  { 300, -300, false, 1.0f }, { -50, 20, false, 0.0f },
    };
    const int drive = h.indexOf ("drive");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy) + (c.fine ? " shift" : ""));
        h.setValue ("drive", 0.0f);
        const auto from = h.centreOf ("drive");
        h.drag (from, from + juce::Point<float> (c.dx, c.dy), c.fine ? shift : Mods());
        // Drive snaps to 0.01 dB.
        EXPECT_NEAR (h.value ("drive"), c.expected, 0.01f / 48.0f);
        if (c.expected > 0.0f)
        {
            EXPECT_TRUE (h.host.isOneGesture (drive));
            expectUndoSteps ("drive", { 0.0f });
        }
    }
}

TEST_F (ControlsOnScreen, KnobDragIsRelativeToItsStartingValue)
{
    h.setValue ("mix", 0.5f);
    const auto from = h.centreOf ("mix");
    h.drag (from, from + juce::Point<float> (0, 30));
    EXPECT_NEAR (h.value ("mix"), 0.5f - 30.0f / 200.0f, 1.0e-6f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("mix")));
}

TEST_F (ControlsOnScreen, ClickWithoutMovementOpensAndClosesAGestureThatChangesNothing)
{
    for (const char* id : { "drive", "mix", "duckRelease" })
    {
        SCOPED_TRACE (id);
        const float before = h.value (id);
        h.click (h.centreOf (id));
        EXPECT_EQ (h.value (id), before);
        EXPECT_EQ (h.host.count (HostRecorder::begin, h.indexOf (id)), 1);
        EXPECT_EQ (h.host.count (HostRecorder::end, h.indexOf (id)), 1);
        EXPECT_EQ (h.host.countAll (HostRecorder::value), 0);
        h.flush();
        EXPECT_FALSE (h.undo().canUndo());
        h.host.clear();
    }
}

TEST_F (ControlsOnScreen, SlideAndFaderJumpToThePressedPoint)
{
    struct Case
    {
        const char* id;
        float x, y;       // control-local press point
        float expected;   // slide: (x - 5) / (78 - 10); fader: 1 - (y - 7) / 36
    };
    const Case cases[] = {
        { "shape", 5, 9, 0.0f },       { "shape", 73, 9, 1.0f },       { "shape", 39, 9, 0.5f },
        { "shape", 22, 3, 17.0f / 68.0f }, { "shape", 1, 9, 0.0f },    { "shape", 77, 9, 1.0f },
        { "ghostMemory", 20, 7, 1.0f }, { "ghostMemory", 20, 43, 0.0f }, { "ghostMemory", 5, 25, 0.5f },
        { "ghostMemory", 40, 16, 0.75f }, { "ghostMemory", 20, 50, 0.0f }, { "ghostMemory", 20, 2, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
        h.setValue (c.id, c.expected > 0.5f ? 0.2f : 0.8f);
        const float before = h.value (c.id);
        h.click (local (c.id, c.x, c.y));
        EXPECT_NEAR (h.value (c.id), c.expected, 0.0005f);
        EXPECT_TRUE (h.host.isOneGesture (h.indexOf (c.id)));
        expectUndoSteps (c.id, { before });
    }
}

TEST_F (ControlsOnScreen, SlideAndFaderWithShiftDragRelativeAndFine)
{
    h.setValue ("shape", 0.2f);
    const auto from = local ("shape", 60, 9);
    // The press with Shift does not jump; 40 px right moves 40 / 2000.
    h.drag (from, from + juce::Point<float> (40, 0), shift);
    EXPECT_NEAR (h.value ("shape"), 0.22f, 0.0005f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("shape")));

    h.setValue ("ghostMemory", 0.5f);
    const auto top = local ("ghostMemory", 20, 10);
    h.drag (top, top + juce::Point<float> (0, -100), shift);
    EXPECT_NEAR (h.value ("ghostMemory"), 0.55f, 0.0005f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("ghostMemory")));
}

namespace
{
// The duration the ring sets for a faceplate point: the angle clockwise from straight up around
// the platter centre, 2.1207964 rad at the start of the ring's travel and 1.1 rad of travel,
// mapped onto the eight durations after "Saved timing".
int ringChoiceAt (juce::Point<float> p)
{
    const double theta = std::atan2 ((double) p.x - 337.0, 246.0 - (double) p.y);
    const double f = juce::jlimit (0.0, 1.0, (2.1207964 - theta) / 1.1);
    return (int) std::lround (f * 7.0 + 1.0);
}

juce::Point<float> onRing (double theta)
{
    return { (float) std::round (337.0 + 61.0 * std::sin (theta)), (float) std::round (246.0 - 61.0 * std::cos (theta)) };
}

float choiceValue (int index, int numChoices) { return (float) index / (float) (numChoices - 1); }
} // namespace

TEST_F (ControlsOnScreen, GrooveRingPressAndDragSetDurationsInOneGesture)
{
    h.setValue ("grooveDuration", choiceValue (5, 9));
    const int ring = h.indexOf ("grooveDuration");

    // Points on the ring band at the angles of "1/2", then "4 bars", then beyond both ends.
    const auto atHalf = onRing (2.1207964 - 1.1 * 3.0 / 7.0);
    const auto atFourBars = onRing (2.1207964 - 1.1 * 6.0 / 7.0);
    ASSERT_EQ (ringChoiceAt (atHalf), 4);
    ASSERT_EQ (ringChoiceAt (atFourBars), 7);
    ASSERT_LE (atHalf.x, 401.0f);

    h.press (atHalf);
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (4, 9));
    h.dragTo (atFourBars);
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (7, 9));
    // Far below the 3 o'clock line the ring stops at "1/16", far above at "8 bars": never at
    // "Saved timing".
    h.dragTo ({ 340.0f, 450.0f });
    EXPECT_EQ (ringChoiceAt ({ 340.0f, 450.0f }), 1);
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (1, 9));
    h.dragTo ({ 340.0f, 20.0f });
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (8, 9));
    h.release ({ 340.0f, 20.0f });

    EXPECT_TRUE (h.host.isOneGesture (ring));
    expectUndoSteps ("grooveDuration", { choiceValue (5, 9) });
}

TEST_F (ControlsOnScreen, GrooveRingPressRightOfItsBandOpensTheDurationMenu)
{
    h.setValue ("grooveDuration", choiceValue (5, 9));
    h.click ({ 415.0f, 255.0f });
    const auto menu = OpenMenu::find();
    ASSERT_TRUE (menu.isOpen());
    // No change yet, and no gesture.
    EXPECT_TRUE (h.host.events.empty());
    OpenMenu::dismiss();
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (5, 9));
}

TEST_F (ControlsOnScreen, DurationMenuOffersEightDurationsAndNamesTheSavedTiming)
{
    const std::vector<juce::String> durations { "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars", "8 bars" };

    h.setValue ("grooveDuration", choiceValue (5, 9));
    h.click ({ 415.0f, 255.0f });
    auto menu = OpenMenu::find();
    EXPECT_EQ (menu.titles(), durations);
    EXPECT_EQ (menu.tickedTitles(), std::vector<juce::String> { "1 bar" });
    // Item 6, "1 bar": normalised 0.625; here "2 bars", item 7.
    ASSERT_TRUE (menu.choose ("2 bars"));
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), 0.75f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("grooveDuration")));

    // With "Saved timing" the menu first says what the saved timing is; nothing is ticked.
    h.setValue ("grooveDuration", 0.0f);
    h.setValue ("side", choiceValue (1, 9));
    h.click ({ 415.0f, 255.0f });
    menu = OpenMenu::find();
    auto expected = durations;
    expected.insert (expected.begin(), "Saved: 2 bars");
    EXPECT_EQ (menu.titles(), expected);
    EXPECT_TRUE (menu.tickedTitles().empty());
    ASSERT_TRUE (menu.choose ("1 bar"));
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), 0.625f);

    h.setValue ("grooveDuration", 0.0f);
    h.setValue ("side", choiceValue (6, 9));
    h.click (h.centreOf ("grooveDuration"), {}, true);
    menu = OpenMenu::find();
    ASSERT_FALSE (menu.items.empty());
    EXPECT_EQ (menu.items.front().title, "Saved: 3 min");
    // Dismissing changes nothing.
    OpenMenu::dismiss();
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), 0.0f);
    EXPECT_TRUE (h.host.events.empty());
}

TEST_F (ControlsOnScreen, GhostTimeStepsAtItsEndsAndListsBetweenThem)
{
    const int ghostTime = h.indexOf ("ghostTime");
    auto left = local ("ghostTime", 5, 8);
    auto right = local ("ghostTime", 80, 8);

    // At the first choice the left arrow is clamped: nothing changes, nothing reaches the host.
    h.click (left);
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), 0.0f);
    EXPECT_TRUE (h.host.events.empty());

    h.click (right);
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), choiceValue (1, 5));
    EXPECT_TRUE (h.host.isOneGesture (ghostTime));
    for (int i = 0; i < 4; ++i)
    {
        h.flush();
        h.click (right);
    }
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), 1.0f);
    h.flush();
    h.click (left);
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), choiceValue (3, 5));
    EXPECT_EQ (h.host.count (HostRecorder::begin, ghostTime), 5);
    EXPECT_EQ (h.host.count (HostRecorder::end, ghostTime), 5);
    expectUndoSteps ("ghostTime", { 1.0f, choiceValue (3, 5), choiceValue (2, 5), choiceValue (1, 5), 0.0f });

    // Between the arrows: the list of rotations.
    h.click (local ("ghostTime", 42, 8));
    auto menu = OpenMenu::find();
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "33 1/3 rpm", "45 rpm", "78 rpm", "1 beat", "1 bar" }));
    EXPECT_EQ (menu.tickedTitles(), std::vector<juce::String> { "33 1/3 rpm" });
    ASSERT_TRUE (menu.choose ("1 beat"));
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), choiceValue (3, 5));
}

TEST_F (ControlsOnScreen, OversamplePressOpensItsMenu)
{
    h.click (h.centreOf ("oversample"));
    auto menu = OpenMenu::find();
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "1x", "2x", "4x", "8x" }));
    EXPECT_EQ (menu.tickedTitles(), std::vector<juce::String> { "4x" });
    ASSERT_TRUE (menu.choose ("8x"));
    EXPECT_FLOAT_EQ (h.value ("oversample"), 1.0f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("oversample")));
    expectUndoSteps ("oversample", { choiceValue (2, 4) });
}

TEST_F (ControlsOnScreen, TogglesFlipOnPress)
{
    for (const char* id : { "delta", "bypass", "scSource", "cut" })
    {
        SCOPED_TRACE (id);
        const auto at = juce::String (id) == "cut" ? juce::Point<float> (337.0f, 246.0f) : h.centreOf (id);
        h.click (at);
        EXPECT_FLOAT_EQ (h.value (id), 1.0f);
        EXPECT_TRUE (h.host.isOneGesture (h.indexOf (id)));
        h.host.clear();
        h.flush();
        h.click (at);
        EXPECT_FLOAT_EQ (h.value (id), 0.0f);
        EXPECT_TRUE (h.host.isOneGesture (h.indexOf (id)));
        expectUndoSteps (id, { 1.0f, 0.0f });
        h.settle();
    }
}

TEST_F (ControlsOnScreen, DoubleClickSetsTheDefaultAfterBothPressesActed)
{
    // Engage starts off: on, off, then the default (off) sends nothing more.
    const int cut = h.indexOf ("cut");
    h.doubleClick ({ 337.0f, 246.0f });
    EXPECT_FLOAT_EQ (h.value ("cut"), 0.0f);
    EXPECT_EQ (h.host.count (HostRecorder::begin, cut), 2);
    EXPECT_EQ (h.host.count (HostRecorder::end, cut), 2);

    // Starting on: off, on, then back to the default off.
    h.setValue ("cut", 1.0f);
    h.doubleClick ({ 337.0f, 246.0f });
    EXPECT_FLOAT_EQ (h.value ("cut"), 0.0f);
    EXPECT_EQ (h.host.count (HostRecorder::begin, cut), 3);
    EXPECT_EQ (h.host.count (HostRecorder::end, cut), 3);

    // A knob: two gesture-only presses, then its default (12 dB of 48).
    h.setValue ("drive", 0.9f);
    h.doubleClick (h.centreOf ("drive"));
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    EXPECT_EQ (h.host.count (HostRecorder::begin, h.indexOf ("drive")), 3);
    expectUndoSteps ("drive", { 0.9f });

    // "ghostTime" at its right arrow steps twice, then returns to its first choice.
    h.settle();
    h.doubleClick (local ("ghostTime", 80, 8));
    EXPECT_FLOAT_EQ (h.value ("ghostTime"), 0.0f);
    EXPECT_EQ (h.host.count (HostRecorder::begin, h.indexOf ("ghostTime")), 3);
    EXPECT_EQ (h.host.count (HostRecorder::end, h.indexOf ("ghostTime")), 3);
    std::vector<float> seen;
    for (const auto& e : h.host.events)
        if (e.kind == HostRecorder::value)
            seen.push_back (e.normalised);
    EXPECT_EQ (seen, (std::vector<float> { choiceValue (1, 5), choiceValue (2, 5), 0.0f }));
}

TEST_F (ControlsOnScreen, RightClickOpensMenusOrTheValueEntry)
{
    // A switch has nothing to list.
    h.click (h.centreOf ("delta"), {}, true);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_FLOAT_EQ (h.value ("delta"), 0.0f);

    h.click (h.centreOf ("scSource"), {}, true);
    auto menu = OpenMenu::find();
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "Internal", "External" }));
    EXPECT_EQ (menu.tickedTitles(), std::vector<juce::String> { "Internal" });
    ASSERT_TRUE (menu.choose ("External"));
    EXPECT_FLOAT_EQ (h.value ("scSource"), 1.0f);

    h.click (h.centreOf ("drive"), {}, true);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_TRUE (h.access().control ("drive").isValueEntryOpen());
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
}

TEST_F (ControlsOnScreen, ReturnFlipsASwitchAndOpensMenusOrTheValueEntry)
{
    auto focus = [this] (const char* id)
    {
        h.access().control (id).grabKeyboardFocus();
        ASSERT_TRUE (h.access().control (id).hasKeyboardFocus (false));
    };

    focus ("bypass");
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (h.value ("bypass"), 1.0f);
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("bypass")));

    focus ("oversample");
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    auto menu = OpenMenu::find();
    EXPECT_EQ (menu.titles(), (std::vector<juce::String> { "1x", "2x", "4x", "8x" }));
    OpenMenu::dismiss();

    focus ("mix");
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    EXPECT_TRUE (h.access().control ("mix").isValueEntryOpen());
    EXPECT_FLOAT_EQ (h.value ("mix"), 1.0f);
}

TEST_F (ControlsOnScreen, WheelStepsOnceAnEventInEachControlsOwnSteps)
{
    struct Case
    {
        const char* id;
        float start;
        float deltaX, deltaY;
        float expected;
    };
    const float ring = 1.0f / 8.0f;   // one duration of the nine choices
    const Case cases[] = {
        // Continuous: 0.01 a notch, up or down.
        { "mix", 0.5f, 0, 0.1f, 0.51f },
        { "mix", 0.5f, 0, -0.1f, 0.49f },
        { "shape", 0.0f, 0, -0.3f, 0.0f },
        { "ghostMemory", 0.995f, 0, 1.0f, 1.0f },
        // A side-scroll counts when it is the larger delta, with a leftward scroll raising the
        // value as on the framework's own sliders; no delta at all does nothing.
        { "mix", 0.5f, -0.2f, 0, 0.51f },
        { "mix", 0.5f, 0.2f, 0, 0.49f },
        { "mix", 0.5f, 0.05f, 0.1f, 0.51f },
        { "mix", 0.5f, -0.3f, -0.1f, 0.51f },
        { "mix", 0.5f, 0, 0, 0.5f },
        // Choices and switches: one choice a notch.
        { "oversample", choiceValue (2, 4), 0, 0.1f, 1.0f },
        { "oversample", 1.0f, 0, 0.1f, 1.0f },
        { "oversample", choiceValue (2, 4), 0, -0.1f, choiceValue (1, 4) },
        { "ghostTime", 0.0f, 0, 0.1f, choiceValue (1, 5) },
        { "delta", 0.0f, 0, 0.1f, 1.0f },
        { "scSource", 1.0f, 0, -0.1f, 0.0f },
        // The ring: one duration a notch, never below "1/16".
        { "grooveDuration", 5 * ring, 0, 0.1f, 6 * ring },
        { "grooveDuration", 5 * ring, 0, -0.1f, 4 * ring },
        { "grooveDuration", 1 * ring, 0, -0.1f, 1 * ring },
        { "grooveDuration", 8 * ring, 0, 0.1f, 8 * ring },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from " + juce::String (c.start) + " by " + juce::String (c.deltaX) + ", "
                      + juce::String (c.deltaY));
        h.setValue (c.id, c.start);
        const float start = h.value (c.id);
        const auto at = juce::String (c.id) == "grooveDuration" ? juce::Point<float> (410.0f, 250.0f) : h.centreOf (c.id);
        h.wheel (at, c.deltaX, c.deltaY);
        EXPECT_NEAR (h.value (c.id), c.expected, 1.0e-6f);
        if (h.value (c.id) != start)
        {
            EXPECT_TRUE (h.host.isOneGesture (h.indexOf (c.id)));
            expectUndoSteps (c.id, { start });
        }
        else
        {
            EXPECT_TRUE (h.host.events.empty());
        }
    }
}

TEST_F (ControlsOnScreen, WheelOnTheRingFromSavedTimingStartsFromTheSavedDuration)
{
    // With "Saved timing" the ring shows the saved duration's place, side index x 0.125; one
    // notch up from "4 bars" (index 2, 0.25) is 0.25 + 1/7 on the ring, which lands on the
    // duration nearest to it.
    h.setValue ("grooveDuration", 0.0f);
    h.setValue ("side", choiceValue (2, 9));
    h.wheel ({ 410.0f, 250.0f }, 0, 0.1f);
    const double ringPlace = 0.25 + 1.0 / 7.0;
    const int expectedIndex = (int) std::lround (ringPlace * 7.0 + 1.0);
    EXPECT_FLOAT_EQ (h.value ("grooveDuration"), choiceValue (expectedIndex, 9));
}

TEST_F (ControlsOnScreen, WheelEventsAreSeparateUndoSteps)
{
    h.setValue ("tone", 0.5f);
    for (int i = 0; i < 3; ++i)
    {
        h.wheel (h.centreOf ("tone"), 0, 0.2f);
        h.flush();
    }
    EXPECT_EQ (h.host.count (HostRecorder::begin, h.indexOf ("tone")), 3);
    EXPECT_EQ (h.host.count (HostRecorder::end, h.indexOf ("tone")), 3);
    expectUndoSteps ("tone", { 0.52f, 0.51f, 0.5f });
}

TEST_F (ControlsOnScreen, ArrowKeysStepLikeTheWheel)
{
    struct Case
    {
        const char* id;
        int key;
        float start, expected;
    };
    const Case cases[] = {
        { "mix", juce::KeyPress::upKey, 0.5f, 0.51f },
        { "mix", juce::KeyPress::rightKey, 0.5f, 0.51f },
        { "mix", juce::KeyPress::downKey, 0.5f, 0.49f },
        { "mix", juce::KeyPress::leftKey, 0.5f, 0.49f },
        { "oversample", juce::KeyPress::upKey, 0.0f, choiceValue (1, 4) },
        { "grooveDuration", juce::KeyPress::downKey, 0.5f, 3.0f / 8.0f },
        { "bypass", juce::KeyPress::rightKey, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " key " + juce::String (c.key));
        h.setValue (c.id, c.start);
        const float start = h.value (c.id);
        auto& control = h.access().control (c.id);
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false));
        EXPECT_TRUE (h.key (c.key));
        EXPECT_NEAR (h.value (c.id), c.expected, 1.0e-6f);
        EXPECT_TRUE (h.host.isOneGesture (h.indexOf (c.id)));
        expectUndoSteps (c.id, { start });
    }

    // Other keys pass on.
    h.access().control ("mix").grabKeyboardFocus();
    EXPECT_FALSE (h.access().control ("mix").keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_FALSE (h.access().control ("mix").keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (ControlsOnScreen, HoverAndUseOfContinuousControlsTakeTheReadout)
{
    auto& panel = h.panel();
    h.moveTo (h.centreOf ("drive"));
    EXPECT_EQ (panel.readoutParameterId, "drive");
    EXPECT_EQ (panel.readoutText, "12.00 dB");

    // A switch never takes the readout.
    h.click (h.centreOf ("delta"));
    EXPECT_EQ (panel.readoutParameterId, "drive");

    // Host automation of the shown parameter renews its text.
    h.param ("drive").setValueNotifyingHost (0.5f);
    EXPECT_EQ (panel.readoutText, "24.00 dB");

    // The radius reads in millimetres under the model "Original" and in percent under "Cycle".
    h.setValue ("grooveModel", 0.0f);
    h.setValue ("radius", 0.85f);
    h.moveTo (h.centreOf ("radius"));
    EXPECT_EQ (panel.readoutParameterId, "radius");
    EXPECT_EQ (panel.readoutText, "72.900 mm");
    h.setValue ("grooveModel", 1.0f);
    h.wheel (h.centreOf ("radius"), 0, -0.1f);
    EXPECT_EQ (panel.readoutText, "84.0 %");

    // The ring shows the duration's name, or the saved timing's under "Saved timing".
    h.moveTo ({ 410.0f, 250.0f });
    EXPECT_EQ (panel.readoutParameterId, "grooveDuration");
    EXPECT_EQ (panel.readoutText, "1 bar");
    h.setValue ("side", choiceValue (3, 9));
    h.setValue ("grooveDuration", 0.0f);
    h.moveTo ({ 200.0f, 150.0f });
    h.moveTo ({ 410.0f, 250.0f });
    EXPECT_EQ (panel.readoutText, "8 bars");
}
