// The faceplate's controls as painted from their parameters: the DRIVE knob's frame and lit arc,
// the SHAPE slide and the MEMORY fader at both ends and the middle, and the ROTATION display.
#include "editor/TarnelPanel.h"
#include "engine/TarnelProcessor.h"
#include "support/PixelProbes.h"
#include "support/ProcessorParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
constexpr float scale = 4.0f;

juce::Image paintArea (TarnelPanel& panel, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (495 * scale), juce::roundToInt (457 * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    panel.paint (g);
    return image;
}

juce::Colour colourAt (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

// The glow's white-violet core; the knob, the tracks and the panel are far darker.
bool isLit (juce::Colour c) { return c.getRed() > 190 && c.getGreen() > 170 && c.getBlue() > 220; }

// The accent at 0.8 over the cap, as the thumb marks show it.
bool isViolet (juce::Colour c) { return c.getBlue() - c.getGreen() >= 45 && c.getRed() - c.getGreen() >= 15; }

struct FaceplateControls : ::testing::Test
{
    TarnelProcessor processor;
    TarnelPanel panel { processor };

    void setNormalised (const char* id, float v) { processor.getPresetState().getParameter (id)->setValueNotifyingHost (v); }
};
} // namespace

TEST_F (FaceplateControls, DriveValuesPickTheirFrames)
{
    struct Case
    {
        float drive;
        int frame;
    };
    for (const auto c : { Case { 0.0f, 30 }, Case { 0.25f, 75 }, Case { 0.5f, 120 }, Case { 1.0f, 210 } })
    {
        SCOPED_TRACE (c.drive);
        EXPECT_EQ (TarnelPanel::getKnobFrameIndex (4.710998f * c.drive - 2.355499f), c.frame);
    }
    for (const double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        const int frame = TarnelPanel::getKnobFrameIndex (bad);
        EXPECT_TRUE (frame == 0 || frame == 240) << frame;
    }
}

TEST_F (FaceplateControls, TheDriveArcIsLitOnlyAsFarAsTheValueReaches)
{
    // Points on the arc's radius around (82, 246), by the knob's angle from twelve o'clock.
    const auto onArc = [] (float degrees)
    {
        const float a = degrees * juce::MathConstants<float>::pi / 180.0f;
        return juce::Point<float> (82.0f + 45.470676f * std::sin (a), 246.0f - 45.470676f * std::cos (a));
    };
    const float angles[] = { -120.0f, -60.0f, 0.0f, 60.0f, 120.0f };

    for (const float drive : { 0.0f, 0.3f, 0.62f, 1.0f })
    {
        SCOPED_TRACE (drive);
        setNormalised ("drive", drive);
        const auto image = paintArea (panel, { 4, 168, 156, 144 });
        const float reach = -135.0f + 270.0f * drive;
        for (const float angle : angles)
        {
            const auto p = onArc (angle);
            EXPECT_EQ (isLit (colourAt (image, p.x, p.y)), angle < reach - 3.0f) << angle << " degrees";
        }
    }
}

TEST_F (FaceplateControls, TheShapeThumbAndItsGlowFollowTheValue)
{
    // Thumb centre at 46 + 68 v; the glow runs from 46 to it along y 317.
    for (const float v : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (v);
        setNormalised ("shape", v);
        const auto image = paintArea (panel, { 4, 298, 156, 36 });
        const float thumb = 46.0f + 68.0f * v;
        for (const float x : { 60.0f, 100.0f })
            EXPECT_EQ (isLit (colourAt (image, x, 317.1f)), x < thumb - 8.0f) << "track at " << x;
        for (const float x : { 46.0f, 80.0f, 114.0f })
            EXPECT_EQ (isViolet (colourAt (image, x + 0.05f, 317.0f)), x == thumb) << "mark at " << x;
    }
}

TEST_F (FaceplateControls, TheMemoryThumbAndItsGlowFollowTheValue)
{
    // Thumb centre at 417 - 36 m in the lower row's coordinates, drawn 6 higher; the glow runs
    // up from 417 to it, and only for a value above 0.
    for (const float m : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (m);
        setNormalised ("ghostMemory", m);
        const auto image = paintArea (panel, { 110, 366, 64, 68 });
        const float thumb = 417.0f - 36.0f * m;
        for (const float y : { 409.0f, 390.0f })
            EXPECT_EQ (isLit (colourAt (image, 126.05f, y - 6.0f)), m > 0.0f && y > thumb + 7.0f) << "track at " << y;
        for (const float y : { 417.0f, 399.0f, 381.0f })
            EXPECT_EQ (isViolet (colourAt (image, 126.0f, y - 6.0f + 0.05f)), y == thumb) << "mark at " << y;
    }
}

TEST_F (FaceplateControls, TheRotationDisplayShowsTheChosenTime)
{
    auto* ghostTime = dynamic_cast<juce::AudioParameterChoice*> (processor.getPresetState().getParameter ("ghostTime"));
    ASSERT_NE (ghostTime, nullptr);
    ASSERT_GE (ghostTime->choices.size(), 2);

    const juce::Rectangle<int> box (18, 403, 84, 18);
    std::vector<juce::Image> shown;
    for (int i = 0; i < ghostTime->choices.size(); ++i)
    {
        setParameter (processor, "ghostTime", (float) i);
        shown.push_back (paintArea (panel, box).getClippedImage (box * (int) scale).createCopy());
        // The same choice paints the same way again.
        EXPECT_EQ (probes::maxDifference (shown.back(), paintArea (panel, box).getClippedImage (box * (int) scale).createCopy()), 0);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GT (probes::maxDifference (shown[i], shown[j]), 0) << ghostTime->choices[(int) i] << " / " << ghostTime->choices[(int) j];
}
