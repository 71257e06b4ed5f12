// The input trim fader: a real slider bound to "inGain", set up as a small fine-adjustable fader.
#include "support/EditorHarness.h"

#include <cmath>

namespace
{
struct InputTrim : ::testing::Test
{
    EditorHarness h;
    mordale::InputTrimControl* trim = nullptr;

    void SetUp() override
    {
        trim = h.access().inputTrim();
        ASSERT_NE (trim, nullptr);
    }

    float gainDb() { return h.state().getRawParameterValue ("inGain")->load(); }
    int index() { return h.indexOf ("inGain"); }

    // A point of the fader's track, in faceplate coordinates: the track is (0, 18, 23, 45) of
    // the component at (316, 349).
    static juce::Point<float> onTrack (float x, float y) { return { 316.0f + x, 349.0f + y }; }
};

using InputTrimOnScreen = InputTrim;
} // namespace

TEST_F (InputTrim, IsAVerticalFaderWithoutTextBoxBoundToInputGain)
{
    EXPECT_EQ (trim->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (trim->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (trim->isTextBoxEditable());
    EXPECT_DOUBLE_EQ (trim->getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (trim->getMaximum(), 12.0);
    EXPECT_NEAR (trim->getInterval(), 0.1, 1.0e-6);
    EXPECT_FALSE (trim->getSliderSnapsToMousePosition());
    EXPECT_TRUE (trim->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (trim->getDoubleClickReturnValue(), 0.0);
    EXPECT_DOUBLE_EQ (trim->getVelocitySensitivity(), 0.15);
    EXPECT_EQ (trim->getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (trim->getVelocityOffset(), 0.0);
    EXPECT_TRUE (trim->getVelocityModeIsSwappable());
    EXPECT_FALSE (trim->getVelocityBasedMode());
    EXPECT_EQ (trim->getComponentID(), "inGain");
    EXPECT_EQ (trim->getName(), "Input gain");
    EXPECT_EQ (trim->getTitle(), "Input gain");
    EXPECT_TRUE (trim->getWantsKeyboardFocus());
    EXPECT_EQ (trim->getTooltip(),
               "Input gain before processing. Double-click resets to 0 dB; Shift-drag for fine adjustment.");

    // Its own look-and-feel puts the track at the same place whatever the component's size.
    auto* appearance = dynamic_cast<mordale::InputTrimControl::Appearance*> (&trim->getLookAndFeel());
    ASSERT_NE (appearance, nullptr);
    for (const auto size : { juce::Point<int> (25, 84), juce::Point<int> (60, 200), juce::Point<int> (5, 5) })
    {
        trim->setSize (size.x, size.y);
        const auto layout = appearance->getSliderLayout (*trim);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 18, 23, 45));
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }

    // It follows the parameter both ways.
    h.param ("inGain").setValueNotifyingHost (h.param ("inGain").convertTo0to1 (6.0f));
    EXPECT_NEAR (trim->getValue(), 6.0, 1.0e-4);
}

TEST_F (InputTrimOnScreen, DragsAsOneGestureOverTheDefaultDragExtent)
{
    h.openForGestures();

    // The fader does not jump to the mouse: a drag moves it from where it was, the full range
    // over the slider's default drag extent of 250 pixels.
    const auto from = onTrack (11, 40);
    h.drag (from, from + juce::Point<float> (0, -50));
    EXPECT_NEAR (gainDb(), 36.0f * 50.0f / 250.0f, 0.05f + 1.0e-4f);
    EXPECT_TRUE (h.host.isOneGesture (index()));

    h.flush();
    ASSERT_TRUE (h.undo().canUndo());
    h.undo().undo();
    EXPECT_NEAR (gainDb(), 0.0f, 1.0e-6f);
}

TEST_F (InputTrimOnScreen, ClickWithoutDragLeavesTheGain)
{
    h.openWindow();
    h.settle();
    h.click (onTrack (11, 5 + 18));
    h.click (onTrack (11, 44 + 18));
    EXPECT_NEAR (gainDb(), 0.0f, 1.0e-6f);
    EXPECT_EQ (h.host.countAll (HostRecorder::value), 0);
}

TEST_F (InputTrimOnScreen, DoubleClickAndAltClickReturnToZeroDecibels)
{
    h.openWindow();
    for (const bool alt : { false, true })
    {
        SCOPED_TRACE (alt ? "alt-click" : "double-click");
        h.setValue ("inGain", h.param ("inGain").convertTo0to1 (-9.5f));
        ASSERT_NEAR (gainDb(), -9.5f, 1.0e-4f);
        if (alt)
            h.click (onTrack (11, 30), juce::ModifierKeys::altModifier);
        else
            h.doubleClick (onTrack (11, 30));
        EXPECT_NEAR (gainDb(), 0.0f, 1.0e-6f);
    }
}

TEST_F (InputTrimOnScreen, ShiftDragRunsInFineVelocityMode)
{
    h.openWindow();
    h.settle();

    // One 50-pixel move with Shift: the framework's velocity curve at sensitivity 0.15,
    // threshold 1 and offset 0 moves 0.2 x 0.15 x (1 + sin(pi (1.5 + 49 / 200))) of the range.
    const double proportion = 0.2 * 0.15 * (1.0 + std::sin (juce::MathConstants<double>::pi * (1.5 + 49.0 / 200.0)));
    const double expected = std::round (36.0 * proportion * 10.0) / 10.0;
    ASSERT_GT (expected, 0.0);

    const auto from = onTrack (11, 40);
    h.drag (from, from + juce::Point<float> (0, -50), juce::ModifierKeys::shiftModifier, 1);
    EXPECT_NEAR (gainDb(), (float) expected, 1.0e-4f);
    EXPECT_LT (gainDb(), 36.0f * 50.0f / 250.0f);
    EXPECT_TRUE (h.host.isOneGesture (index()));
}

TEST_F (InputTrimOnScreen, RightClickOpensNoMenu)
{
    h.openWindow();
    h.click (onTrack (11, 30), {}, true);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_NEAR (gainDb(), 0.0f, 1.0e-6f);
}
