/*
 * Renders a rotary knob into an off-screen image and compares it, pixel by pixel, with the same
 * picture put together here from JUCE drawing calls. KnobBox supplies the geometry, accentRecipe
 * and amberRecipe the glow strokes, and expected lays them over a frame taken from the
 * look-and-feel's own bank. Fixture calls the real drawRotarySlider through the same
 * probes::render, which is why a difference of 0 can be demanded. Since the frames come from the
 * bank under test, these tests settle which frame is chosen, where it lands and what arc covers
 * it, not what a frame contains.
 */
#include "lookandfeel/AmberGlow.h"
#include "lookandfeel/CentreZero.h"
#include "lookandfeel/GraphiteKnobLookAndFeel.h"
#include "lookandfeel/Palette.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Angles run clockwise from 12 o'clock, so 1.25 pi is half past seven and 2.75 pi is half past
// four, three quarters of a turn later. The midpoint, 2 pi, is 12 o'clock again, which the
// centre-zero test relies on.
constexpr float minimum = 1.25f * pi, maximum = 2.75f * pi; // the faceplate's rotary range

struct Pass
{
    // Stroke width in the box's own units. The render scale is applied on top, so 5.2 covers 10.4
    // pixels at scale 2.
    float width;
    juce::Colour colour;
};

// The glow as the recipe tables give it: accent passes, or the amber passes for the palette accent.
std::array<Pass, 6> accentRecipe (juce::Colour accent)
{
    // The order matters: passes are painted in array order, so the wide, faint strokes go down
    // first and the thin white core ends on top. Reordering them would change the blended pixels.
    return { { { 5.2f, accent.withAlpha (0.045f) },
               { 3.5f, accent.withAlpha (0.095f) },
               { 2.1f, accent.interpolatedWith (juce::Colours::white, 0.18f).withAlpha (0.24f) },
               { 1.05f, accent.withAlpha (0.95f) },
               { 0.65f, accent.interpolatedWith (juce::Colours::white, 0.8f) },
               { 0.28f, juce::Colours::white } } };
}

std::array<Pass, 6> amberRecipe()
{
    // Widths and alphas must stay equal to those in accentRecipe. The two recipes differ in colour
    // alone: fixed amber shades here, mixtures of the accent with white there.
    return { { { 5.2f, AmberGlow::base.withAlpha (0.045f) },
               { 3.5f, AmberGlow::base.withAlpha (0.095f) },
               { 2.1f, AmberGlow::warm.withAlpha (0.24f) },
               { 1.05f, AmberGlow::light.withAlpha (0.95f) },
               { 0.65f, AmberGlow::core },
               { 0.28f, juce::Colours::white } } };
}

// A square knob box of `size` at the origin.
struct KnobBox
{
    int size;
    // A margin of 3 units surrounds the knob: a box of 40 has radius 17 and centre 20.
    float centre() const { return 3.0f + (float) (size - 6) / 2.0f; }
    float radius() const { return (float) (size - 6) / 2.0f; }
    // For a box of 40 this gives (17 - 0.8) x 2 x 1.29 = 41.8, so the frame slightly overhangs the
    // box. The lower limit of 1 keeps the side positive for tiny boxes: size 4 has radius -1 and
    // still gets 2.58.
    float side() const { return std::max (radius() - 0.8f, 1.0f) * 2.0f * 1.29f; }
};

struct Fixture
{
    // A fresh slider per test carries no centre-zero property, so the knob counts as a normal one
    // until a test sets it. Its value is left alone; the position reaches the drawing call as an
    // argument.
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    juce::Image draw (skin::GraphiteKnobLookAndFeel& laf, KnobBox box, float scale, float pos, float start = minimum,
                      float end = maximum)
    {
        return probes::render (box.size, box.size, scale,
                               [&] (juce::Graphics& g)
                               { laf.drawRotarySlider (g, 0, 0, box.size, box.size, pos, start, end, slider); });
    }
};

// What the knob should look like: frame `index` stretched over its square, then, if asked, the arc
// between two angles stroked with the six passes.
juce::Image expected (const altered::knob::FrameBank& bank, KnobBox box, float scale, int index,
                      std::optional<std::pair<float, float>> arc = {}, std::array<Pass, 6> passes = {})
{
    return probes::render (
        box.size, box.size, scale,
        [&] (juce::Graphics& g)
        {
            const auto c = box.centre(), s = box.side();
            g.saveState();
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (bank.frames[(size_t) index], { c - s / 2.0f, c - s / 2.0f, s, s },
                         juce::RectanglePlacement::stretchToFit, false);
            g.restoreState();
            // Without an arc the result is the bare frame, which the tests also use as the
            // baseline for differenceAt.
            if (!arc)
                return;
            juce::Path path;
            // The glow runs 1.2 units inside the knob's radius: for a box of 100 that is 47 - 1.2
            // = 45.8, the same circle onArc samples.
            path.addCentredArc (c, c, box.radius() - 1.2f, box.radius() - 1.2f, 0.0f, arc->first, arc->second, true);
            for (const auto& pass : passes)
            {
                g.setColour (pass.colour);
                // Rounded caps carry each stroke half its width past the arc's ends, up to 2.6
                // units for the widest pass. Probes meant to see no glow have to stay further away
                // than that.
                g.strokePath (path, { pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
            }
        });
}

// The pixel on the arc's circle at a clockwise angle from 12 o'clock.
juce::Point<int> onArc (KnobBox box, float angle, float scale)
{
    // The y term is subtracted because image rows grow downwards. In a box of 100 at scale 1,
    // angle 0 gives x = 50 and y = 50 - 45.8 = 4.2, hence pixel (50, 4).
    const auto r = box.radius() - 1.2f;
    return { (int) std::floor ((box.centre() + r * std::sin (angle)) * scale),
             (int) std::floor ((box.centre() - r * std::cos (angle)) * scale) };
}

int differenceAt (const juce::Image& a, const juce::Image& b, juce::Point<int> p)
{
    // The largest channel difference is returned, alpha included, so 0 means the two pixels are
    // equal in every channel.
    const auto ca = a.getPixelAt (p.x, p.y), cb = b.getPixelAt (p.x, p.y);
    return std::max ({ std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                       std::abs (ca.getBlue() - cb.getBlue()), std::abs (ca.getAlpha() - cb.getAlpha()) });
}
} // namespace

TEST (GraphiteKnob, AllInstancesShareOneFrameBankOfTheEditorsSize)
{
    skin::GraphiteKnobLookAndFeel amber (Palette::accent), cyan (juce::Colours::cyan);
    ASSERT_NE (amber.frameBank, nullptr);
    // Pointers are compared, not contents: the 241 frames exist once for both instances, while the
    // accent below belongs to each instance.
    EXPECT_EQ (amber.frameBank, cyan.frameBank);
    EXPECT_EQ (amber.frameBank->frames.size(), 241u);
    EXPECT_EQ (amber.frameBank->frames[0].getWidth(), 192);
    EXPECT_EQ (amber.accent, Palette::accent);
    EXPECT_EQ (cyan.accent, juce::Colours::cyan);
}

struct FrameCase
{
    float angle;
    int frame;
};

class GraphiteKnobFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (GraphiteKnobFrame, ShowsTheFrameNearestTheAngle)
{
    // A normal knob at its minimum shows only its picture: the frame for the start angle.
    skin::GraphiteKnobLookAndFeel laf (Palette::accent);
    Fixture f;
    const KnobBox box { 40 };
    // At position 0 the knob's angle is the start angle itself, so any angle can be tested by
    // passing it as the start. The end, one radian on, just keeps the range from being empty.
    const auto drawn = f.draw (laf, box, 2.0f, 0.0f, GetParam().angle, GetParam().angle + 1.0f);
    EXPECT_EQ (probes::maxDifference (drawn, expected (*laf.frameBank, box, 2.0f, GetParam().frame)), 0);
    // The neighbouring frames must differ visibly. Otherwise an index that is off by one could
    // still pass the exact comparison above.
    EXPECT_GT (probes::maxDifference (drawn, expected (*laf.frameBank, box, 2.0f, GetParam().frame + 1)), 8);
    EXPECT_GT (probes::maxDifference (drawn, expected (*laf.frameBank, box, 2.0f, GetParam().frame - 1)), 8);
}

// These pairs amount to 240 steps per turn with frame 120 at 12 o'clock. 1.25 pi is the same
// direction as -0.75 pi, so 120 - 90 = 30; 4.5 pi wraps to 0.5 pi and gives 120 + 60 = 180.
INSTANTIATE_TEST_SUITE_P (Angles, GraphiteKnobFrame,
                          ::testing::Values (FrameCase { 1.25f * pi, 30 }, FrameCase { 2.0f * pi, 120 },
                                             FrameCase { 2.75f * pi, 210 }, FrameCase { 0.5f * pi, 180 },
                                             FrameCase { -0.5f * pi, 60 }, FrameCase { 4.5f * pi, 180 }));

TEST (GraphiteKnob, ANormalKnobGlowsFromItsMinimumToItsValue)
{
    skin::GraphiteKnobLookAndFeel laf (juce::Colour (0xff40c0e0));
    Fixture f;
    const KnobBox box { 100 };
    // Three quarters of the range: 1.25 pi + 0.75 x 1.5 pi = 2.375 pi. That is 0.375 pi past 12
    // o'clock, so the frame is 120 + 45 = 165.
    const auto a = minimum + 0.75f * (maximum - minimum);
    const auto drawn = f.draw (laf, box, 1.0f, 0.75f);
    const auto index = altered::knob::frameIndexForAngle (a);
    EXPECT_EQ (probes::maxDifference (drawn, expected (*laf.frameBank, box, 1.0f, index, std::pair { minimum, a },
                                                       accentRecipe (laf.accent))),
               0);

    const auto bare = expected (*laf.frameBank, box, 1.0f, index);
    EXPECT_GT (differenceAt (drawn, bare, onArc (box, -0.25f * pi, 1.0f)), 40); // 10:30, inside the arc
    EXPECT_EQ (differenceAt (drawn, bare, onArc (box, 0.6f * pi, 1.0f)), 0);    // past the value
}

TEST (GraphiteKnob, ACentreZeroKnobGlowsFromTheCentreTowardsItsSide)
{
    skin::GraphiteKnobLookAndFeel laf (juce::Colour (0xff40c0e0));
    Fixture f;
    f.slider.getProperties().set (mordaleCentreZero, true);
    const KnobBox box { 100 };
    // 1.25 pi + 0.75 pi = 2 pi, that is 12 o'clock, where the picture is frame 120.
    const auto centre = minimum + (maximum - minimum) / 2.0f;

    // Exactly at the centre: no arc at all.
    EXPECT_EQ (probes::maxDifference (f.draw (laf, box, 1.0f, 0.5f), expected (*laf.frameBank, box, 1.0f, 120)), 0);

    for (const auto pos : { 0.75f, 0.25f })
    {
        const auto a = minimum + pos * (maximum - minimum);
        const auto index = altered::knob::frameIndexForAngle (a);
        const auto drawn = f.draw (laf, box, 1.0f, pos);
        // The arc is given from the smaller to the larger angle on both sides. Position 0.25 lies
        // at 1.625 pi, so there the arc runs from 1.625 pi up to 2 pi.
        const auto arc = pos > 0.5f ? std::pair { centre, a } : std::pair { a, centre };
        EXPECT_EQ (
            probes::maxDifference (drawn, expected (*laf.frameBank, box, 1.0f, index, arc, accentRecipe (laf.accent))),
            0)
            << pos;

        // Above the centre the glow is on the right of 12 o'clock, below it on the left.
        const auto bare = expected (*laf.frameBank, box, 1.0f, index);
        // 0.15 pi lies well inside an arc of 0.375 pi, and about 21 units from 12 o'clock along
        // the circle, so the cap of an arc on the other side cannot reach it.
        const auto right = differenceAt (drawn, bare, onArc (box, 0.15f * pi, 1.0f));
        const auto left = differenceAt (drawn, bare, onArc (box, -0.15f * pi, 1.0f));
        if (pos > 0.5f)
        {
            EXPECT_GT (right, 40);
            EXPECT_EQ (left, 0);
        }
        else
        {
            EXPECT_EQ (right, 0);
            EXPECT_GT (left, 40);
        }
    }
}

TEST (GraphiteKnob, TwoAccentsDrawTheSamePictureAndDifferentArcs)
{
    skin::GraphiteKnobLookAndFeel amber (Palette::accent), cyan (juce::Colour (0xff40c0e0));
    Fixture f;
    const KnobBox box { 60 };

    // At its minimum a normal knob has no arc, so the accent must leave no trace anywhere in the
    // image.
    EXPECT_EQ (probes::maxDifference (f.draw (amber, box, 2.0f, 0.0f), f.draw (cyan, box, 2.0f, 0.0f)), 0);

    const auto a = minimum + 0.6f * (maximum - minimum);
    const auto index = altered::knob::frameIndexForAngle (a);
    const auto amberKnob = f.draw (amber, box, 2.0f, 0.6f), cyanKnob = f.draw (cyan, box, 2.0f, 0.6f);
    EXPECT_EQ (probes::maxDifference (
                   amberKnob, expected (*amber.frameBank, box, 2.0f, index, std::pair { minimum, a }, amberRecipe())),
               0);
    EXPECT_EQ (probes::maxDifference (cyanKnob, expected (*cyan.frameBank, box, 2.0f, index, std::pair { minimum, a },
                                                          accentRecipe (cyan.accent))),
               0);

    // The amber arc is warm, the cyan one cool; the knob's middle is the same in both.
    const auto p = onArc (box, 0.0f, 2.0f);
    // 12 o'clock lies inside the arc, which runs from 1.25 pi to 1.25 pi + 0.9 pi = 2.15 pi.
    const auto warm = amberKnob.getPixelAt (p.x, p.y), cool = cyanKnob.getPixelAt (p.x, p.y);
    EXPECT_GT (warm.getRed(), warm.getBlue());
    EXPECT_GT (cool.getBlue(), cool.getRed());
    const auto middle = juce::roundToInt (box.centre() * 2.0f);
    EXPECT_EQ (amberKnob.getPixelAt (middle, middle), cyanKnob.getPixelAt (middle, middle));
}

TEST (GraphiteKnob, ATinyBoxStillDrawsAPictureOfOneKnobUnit)
{
    // A 4-pixel box at (10, 20) has no room left inside its 3-pixel margins: the picture keeps a side
    // of 2 x 1.29 centred on (13, 23), so the knob's body spans one unit each way from there. Drawn
    // at 20 pixels per unit that is a disc of radius 20 around (260, 460).
    skin::GraphiteKnobLookAndFeel laf (Palette::accent);
    Fixture f;
    auto tiny = [&] (float pos)
    {
        return probes::render (30, 30, 20.0f,
                               [&] (juce::Graphics& g)
                               { laf.drawRotarySlider (g, 10, 20, 4, 4, pos, minimum, maximum, f.slider); });
    };
    const auto drawn = tiny (0.0f);
    // The starting values are inverted on purpose: if nothing were drawn, right + 1 - left would
    // be -600 and the size checks would fail.
    int left = 600, right = -1, top = 600, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if (drawn.getPixelAt (x, y).getAlpha() > 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // right is the last covered column, so the edge lies at right + 1. Columns 240 to 279 give a
    // centre of 260 and a width of 40.
    EXPECT_NEAR ((left + right + 1) / 2.0, 260.0, 1.0);
    EXPECT_NEAR ((top + bottom + 1) / 2.0, 460.0, 1.0);
    EXPECT_NEAR (right + 1 - left, 40, 2);
    EXPECT_NEAR (bottom + 1 - top, 40, 2);
    EXPECT_EQ (drawn.getPixelAt (260, 460).getAlpha(), 255);

    // There is no room for an arc either: one would be drawn mirrored through the centre.
    const auto atValue = probes::render (
        30, 30, 20.0f,
        [&] (juce::Graphics& g)
        {
            // Position 0.8 is 2.45 pi, so the picture is frame 174. The arc's radius would be -1 -
            // 1.2 = -2.2, which is why the expected image has none.
            const auto index = altered::knob::frameIndexForAngle (minimum + 0.8f * (maximum - minimum));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (laf.frameBank->frames[(size_t) index], { 13.0f - 1.29f, 23.0f - 1.29f, 2.58f, 2.58f },
                         juce::RectanglePlacement::stretchToFit, false);
        });
    EXPECT_EQ (probes::maxDifference (tiny (0.8f), atValue), 0);
}

TEST (GraphiteKnob, AnUnknownPositionShowsTheCentreFrameWithoutAnArc)
{
    skin::GraphiteKnobLookAndFeel laf (Palette::accent);
    Fixture f;
    const KnobBox box { 40 };
    // Both kinds of knob must fall back to frame 120 with no glow. For the normal knob this
    // differs from position 0.5, where an arc from the minimum to 12 o'clock would appear.
    for (const auto centreZero : { false, true })
    {
        f.slider.getProperties().set (mordaleCentreZero, centreZero);
        for (const auto pos : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
        {
            const auto drawn = f.draw (laf, box, 1.0f, pos);
            EXPECT_EQ (probes::maxDifference (drawn, expected (*laf.frameBank, box, 1.0f, 120)), 0) << pos;
        }
    }
}
