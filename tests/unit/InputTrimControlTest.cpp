// The input trim fader: a real slider bound to "inGain", set up as a small fine-adjustable fader.
#include "lookandfeel/Palette.h"
#include "support/EditorHarness.h"
#include "support/PixelProbes.h"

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

TEST_F (InputTrimOnScreen, PlainDragKeepsTheCapUnderThePointerAsOneUndoableGesture)
{
    h.openForGestures();

    // The fader does not jump to the mouse; from wherever the press lands, the cap then moves
    // as far as the pointer does, up and down.
    struct Move
    {
        float fromDb, dy;
    };
    for (const auto m : { Move { 0.0f, -10.0f }, Move { 0.0f, 20.0f }, Move { -24.0f, -30.0f }, Move { 6.0f, 4.5f } })
    {
        SCOPED_TRACE (juce::String (m.fromDb) + " dB moved by " + juce::String (m.dy));
        h.setValue ("inGain", h.param ("inGain").convertTo0to1 (m.fromDb));
        const auto from = onTrack (11, 30);
        h.drag (from, from + juce::Point<float> (0, m.dy));
        // One interval of 0.1 dB is 0.125 units of travel.
        const float travelled = mordale::InputTrimControl::capCentreY (gainDb()) - mordale::InputTrimControl::capCentreY (m.fromDb);
        EXPECT_NEAR (travelled, m.dy, 0.07f);
        EXPECT_TRUE (h.host.isOneGesture (index()));
    }

    // Beyond the track's end the cap stops at the end.
    h.setValue ("inGain", h.param ("inGain").convertTo0to1 (0.0f));
    h.drag (onTrack (11, 30), onTrack (11, -40));
    EXPECT_NEAR (gainDb(), 12.0f, 1.0e-4f);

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

TEST_F (InputTrimOnScreen, ShiftDragRunsInFineVelocityModeAndMovesLessThanAPlainDrag)
{
    h.openWindow();

    // One 30-unit move from -24 dB, with and without Shift. Shift: the framework's velocity
    // curve at sensitivity 0.15, threshold 1 and offset 0 moves 0.2 x 0.15 x
    // (1 + sin (pi (1.5 + 29 / 200))) of the range; plainly the cap follows the pointer to 0 dB.
    const double proportion = 0.2 * 0.15 * (1.0 + std::sin (juce::MathConstants<double>::pi * (1.5 + 29.0 / 200.0)));
    const double fine = -24.0 + std::round (36.0 * proportion * 10.0) / 10.0;
    ASSERT_GT (fine, -24.0);

    const auto from = onTrack (11, 63);
    for (const bool shift : { true, false })
    {
        SCOPED_TRACE (shift ? "shift" : "plain");
        h.setValue ("inGain", h.param ("inGain").convertTo0to1 (-24.0f));
        h.drag (from, from + juce::Point<float> (0, -30), shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 1);
        EXPECT_NEAR (gainDb(), shift ? (float) fine : 0.0f, 1.0e-4f);
        EXPECT_TRUE (h.host.isOneGesture (index()));
    }
}

TEST_F (InputTrimOnScreen, RightClickOpensNoMenu)
{
    h.openWindow();
    h.click (onTrack (11, 30), {}, true);
    EXPECT_FALSE (OpenMenu::find().isOpen());
    EXPECT_NEAR (gainDb(), 0.0f, 1.0e-6f);
}

namespace
{
// The fader alone, rendered at four pixels per unit as the faceplate would show it.
struct InputTrimLook : InputTrim
{
    static constexpr float scale = 4.0f;

    juce::Image render (float db)
    {
        h.param ("inGain").setValueNotifyingHost (h.param ("inGain").convertTo0to1 (db));
        return trim->createComponentSnapshot (trim->getLocalBounds(), true, scale);
    }

    // The pixel over a faceplate point.
    static juce::Point<int> at (float x, float y)
    {
        return { (int) std::floor ((x - 316.0f) * scale), (int) std::floor ((y - 349.0f) * scale) };
    }

    // A text drawn the way the test expects the fader to draw it, on nothing.
    juce::Image reference (const juce::String& text, juce::Rectangle<float> box, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (25 * scale), juce::roundToInt (84 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.addTransform (juce::AffineTransform::translation (-316.0f, -349.0f));
        g.setFont (juce::Font (h.panel().knobLook.monoRegular).withHeight (6.5f));
        g.setColour (colour);
        g.drawText (text, box, juce::Justification::centred, true);
        return image;
    }

    static juce::Image rows (const juce::Image& image, juce::Rectangle<float> box)
    {
        const auto top = at (316.0f, box.getY()).y, bottom = at (316.0f, box.getBottom()).y + 1;
        return image.getClippedImage ({ 0, top, image.getWidth(), bottom - top }).createCopy();
    }

    static bool anyInk (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    }
};
} // namespace

TEST_F (InputTrimLook, CapLineAndLevelBarFollowTheGain)
{
    const juce::Colour accent (0xff42b9ff);
    const auto capLine = accent.interpolatedWith (juce::Colours::white, 0.55f);
    const auto barCore = accent.interpolatedWith (juce::Colours::white, 0.6f);
    const juce::Colour track (0xff101214);

    // Cap centres: 412 at -24 dB, 382 at 0 dB, 367 at +12 dB. The bar runs from the 0 dB point
    // toward the cap: probes below 0 dB (y 394) and above it (y 375), clear of every cap.
    struct Case
    {
        float db, capY;
        bool barBelow, barAbove;
    };
    const Case cases[] = { { -24.0f, 412.0f, true, false }, { 0.0f, 382.0f, false, false }, { 12.0f, 367.0f, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.db) + " dB");
        const auto image = render (c.db);
        for (const auto& other : cases)
        {
            // The line across the cap, 0.65 high, fully covers the pixel rows just above and below
            // its centre, here and nowhere else.
            for (const float dy : { -0.2f, 0.05f })
            {
                const auto p = at (327.5f, other.capY + dy);
                if (other.capY == c.capY)
                    EXPECT_PIXEL (image, p.x, p.y, capLine, 1);
                else
                    EXPECT_FALSE (probes::near (probes::pixel (image, p.x, p.y), capLine, 8));
            }
        }
        const auto below = at (327.3f, 394.0f), above = at (327.3f, 375.0f);
        EXPECT_PIXEL (image, below.x, below.y, c.barBelow ? barCore : track, 1);
        EXPECT_PIXEL (image, above.x, above.y, c.barAbove ? barCore : track, 1);
    }
}

TEST_F (InputTrimLook, ValueTextAndUnitAreDrawnInTheLabelFont)
{
    const juce::Rectangle<float> valueBox (318.0f, 423.0f, 19.0f, 9.0f), unitBox (318.0f, 351.0f, 19.0f, 8.0f);
    const juce::Colour valueColour (0xffc3d4dc);

    struct Case
    {
        float db;
        const char* text;
    };
    for (const auto c : { Case { 12.0f, "+12.0" }, Case { 0.0f, "0.0" }, Case { -24.0f, "-24.0" }, Case { 0.1f, "+0.1" },
                          Case { -0.1f, "-0.1" } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (mordale::InputTrimControl::valueText (c.db), c.text);
        const auto image = render (c.db);

        const auto expected = rows (reference (c.text, valueBox, valueColour), valueBox);
        ASSERT_TRUE (anyInk (expected));
        EXPECT_EQ (probes::maxDifference (rows (image, valueBox), expected), 0);

        const auto unit = rows (reference ("dB", unitBox, Palette::textSecondary), unitBox);
        ASSERT_TRUE (anyInk (unit));
        EXPECT_EQ (probes::maxDifference (rows (image, unitBox), unit), 0);
    }

    // The comparison tells texts apart: the sign alone makes a difference.
    const auto image = render (12.0f);
    EXPECT_GT (probes::maxDifference (rows (image, valueBox), rows (reference ("12.0", valueBox, valueColour), valueBox)), 0);
}
