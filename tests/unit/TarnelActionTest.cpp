// The header's action buttons, and the editor's Undo.
#include "support/EditorHarness.h"

namespace
{
// Two actions side by side in a window of their own, at scale 1: one that fires on release inside
// it, one that fires on press.
struct ActionsOnScreen : ::testing::Test
{
    struct Holder : juce::Component
    {
        int onRelease = 0, onPress = 0;
        TarnelAction releaseAction { "Undo", [this] { ++onRelease; }, false };
        TarnelAction pressAction { "Choose preset", [this] { ++onPress; }, true };

        Holder()
        {
            addAndMakeVisible (releaseAction);
            addAndMakeVisible (pressAction);
            releaseAction.setBounds (10, 10, 30, 27);
            pressAction.setBounds (50, 10, 158, 27);
            setSize (240, 80);
        }
    };

    Holder holder;
    juce::int64 now = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        holder.addToDesktop (0);
        holder.setVisible (true);
        holder.toFront (true);
        EditorHarness::pump (20);
    }

    void TearDown() override { holder.removeFromDesktop(); }

    void mouse (juce::Point<float> p, juce::ModifierKeys mods)
    {
        now += 50;
        juce::ModifierKeys::currentModifiers = mods;
        holder.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, now);
    }

    static juce::ModifierKeys button (bool right)
    {
        return right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    }

    bool key (int code) { return holder.getPeer()->handleKeyPress (juce::KeyPress (code)); }
};
} // namespace

TEST_F (ActionsOnScreen, ReleaseActionFiresOnlyOnReleaseInsideWithEitherButton)
{
    for (const bool right : { false, true })
    {
        SCOPED_TRACE (right ? "right button" : "left button");
        holder.onRelease = 0;
        mouse ({ 20, 20 }, {});
        mouse ({ 20, 20 }, button (right));
        EXPECT_EQ (holder.onRelease, 0);
        mouse ({ 25, 30 }, button (right));
        mouse ({ 25, 30 }, {});
        EXPECT_EQ (holder.onRelease, 1);

        // Dragged off and released outside: a change of mind.
        now += 1000;
        mouse ({ 20, 20 }, button (right));
        mouse ({ 20, 60 }, button (right));
        mouse ({ 20, 60 }, {});
        EXPECT_EQ (holder.onRelease, 1);

        // Dragged off and back in before the release still counts.
        now += 1000;
        mouse ({ 20, 20 }, button (right));
        mouse ({ 100, 20 }, button (right));
        mouse ({ 15, 15 }, button (right));
        mouse ({ 15, 15 }, {});
        EXPECT_EQ (holder.onRelease, 2);
        EXPECT_EQ (holder.onPress, 0);
        now += 1000;
    }
}

TEST_F (ActionsOnScreen, PressActionFiresAtThePressWithEitherButton)
{
    for (const bool right : { false, true })
    {
        SCOPED_TRACE (right ? "right button" : "left button");
        holder.onPress = 0;
        mouse ({ 100, 20 }, {});
        mouse ({ 100, 20 }, button (right));
        EXPECT_EQ (holder.onPress, 1);
        mouse ({ 100, 20 }, {});
        EXPECT_EQ (holder.onPress, 1);
        now += 1000;
        EXPECT_EQ (holder.onRelease, 0);
    }
}

TEST_F (ActionsOnScreen, ReturnAndSpaceFireAFocusedActionAndOtherKeysPassOn)
{
    for (auto* action : { &holder.releaseAction, &holder.pressAction })
    {
        SCOPED_TRACE (action->getTitle());
        action->grabKeyboardFocus();
        ASSERT_TRUE (action->hasKeyboardFocus (false));
        const int before = holder.onRelease + holder.onPress;
        EXPECT_TRUE (key (juce::KeyPress::returnKey));
        EXPECT_TRUE (key (juce::KeyPress::spaceKey));
        EXPECT_EQ (holder.onRelease + holder.onPress, before + 2);
        EXPECT_FALSE (key ('a'));
        EXPECT_FALSE (key (juce::KeyPress::escapeKey));
        EXPECT_FALSE (key (juce::KeyPress::upKey));
        EXPECT_EQ (holder.onRelease + holder.onPress, before + 2);
    }
}

TEST_F (ActionsOnScreen, TakesItsTitleAndWantsTheFocusWithNoTooltip)
{
    EXPECT_EQ (holder.releaseAction.getTitle(), "Undo");
    EXPECT_TRUE (holder.releaseAction.getTooltip().isEmpty());
    EXPECT_TRUE (holder.releaseAction.getWantsKeyboardFocus());
    EXPECT_FALSE (holder.releaseAction.firesOnPress());
    EXPECT_TRUE (holder.pressAction.firesOnPress());
}

namespace
{
struct UndoOnScreen : ::testing::Test
{
    EditorHarness h;
    const juce::Point<float> undoButton { 243.0f, 22.0f };

    void SetUp() override
    {
        h.openForGestures();
    }

    void dragUp (const char* id, float pixels)
    {
        const auto from = h.centreOf (id);
        h.drag (from, from + juce::Point<float> (0, -pixels));
    }
};
} // namespace

TEST_F (UndoOnScreen, UndoRightAfterAGestureRevertsExactlyThatGesture)
{
    dragUp ("mix", -40);   // 1 -> 0.8
    h.flush();
    dragUp ("drive", 50);  // 0.25 -> 0.5
    ASSERT_FLOAT_EQ (h.value ("mix"), 0.8f);
    ASSERT_FLOAT_EQ (h.value ("drive"), 0.5f);

    // No flush between the drag and the press: the state has not recorded the drive change yet.
    h.click (undoButton);
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    EXPECT_FLOAT_EQ (h.value ("mix"), 0.8f);

    h.click (undoButton);
    EXPECT_FLOAT_EQ (h.value ("mix"), 1.0f);
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);

    // Nothing lands afterwards: the values hold once the state catches up.
    h.flush();
    EditorHarness::pump (50);
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    EXPECT_FLOAT_EQ (h.value ("mix"), 1.0f);
    EXPECT_FALSE (h.undo().canUndo());
}

// The faceplate's controls record their changes as they go. An edit that opens its own step and
// leaves the recording to the parameter state (a parameter attachment of the host's, a control
// that does not record) is still the step an Undo pressed right after it reverts, and nothing of
// it lands afterwards as a step of its own.
TEST_F (UndoOnScreen, UndoRevertsAnEditTheStateHasNotRecordedYet)
{
    h.stopStateTimer();
    dragUp ("mix", -40);   // 1 -> 0.8
    h.flush();

    juce::ParameterAttachment elsewhere (h.param ("drive"), [] (float) {}, &h.undo());
    elsewhere.setValueAsCompleteGesture (24.0f);   // 0.25 -> 0.5
    ASSERT_FLOAT_EQ (h.value ("drive"), 0.5f);

    h.click (undoButton);
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    EXPECT_FLOAT_EQ (h.value ("mix"), 0.8f);

    h.flush();
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    h.click (undoButton);
    EXPECT_FLOAT_EQ (h.value ("mix"), 1.0f);
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    h.flush();
    EXPECT_FALSE (h.undo().canUndo());
}

TEST_F (UndoOnScreen, PressOnUndoReleasedOutsideDoesNothing)
{
    dragUp ("drive", 50);
    h.flush();
    h.press (undoButton);
    h.dragTo ({ 243.0f, 90.0f });
    h.release ({ 243.0f, 90.0f });
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.5f);
    EXPECT_TRUE (h.undo().canUndo());
}

TEST_F (UndoOnScreen, UndoWithNothingToUndoChangesNothing)
{
    std::vector<float> before;
    for (auto* p : h.processor.getParameters())
        before.push_back (p->getValue());

    h.click (undoButton);
    h.flush();

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (h.processor.getParameters()[(int) i]->getValue(), before[i]) << i;
    EXPECT_EQ (h.host.countAll (HostRecorder::value), 0);
}

TEST_F (UndoOnScreen, UndoneValuesAreNotTakenForAutomation)
{
    // The editor last saw drive at 12 dB; two drags take it to 24, then 36.
    dragUp ("drive", 50);
    h.flush();
    dragUp ("drive", 50);
    ASSERT_FLOAT_EQ (h.value ("drive"), 0.75f);
    h.access().forgetWatchedValue ("mix");

    h.click (undoButton);
    ASSERT_FLOAT_EQ (h.value ("drive"), 0.5f);

    // Every watched parameter is remembered at its value after the undo, so the readout's
    // automation follow sees no change.
    for (const auto& w : h.access().watched())
    {
        SCOPED_TRACE (w.paramID);
        EXPECT_EQ (w.lastValue, w.rawValue->load());
    }
    EXPECT_FLOAT_EQ (h.access().watched()[0].lastValue, 24.0f);
}

TEST_F (UndoOnScreen, FocusedUndoButtonTakesReturnAndSpace)
{
    dragUp ("drive", 50);
    h.flush();
    dragUp ("drive", 50);
    h.flush();

    auto& undo = h.access().action ("Undo");
    undo.grabKeyboardFocus();
    ASSERT_TRUE (undo.hasKeyboardFocus (false));
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.5f);
    EXPECT_TRUE (h.key (juce::KeyPress::spaceKey));
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
}
