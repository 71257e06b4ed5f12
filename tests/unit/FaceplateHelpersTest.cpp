// The faceplate's knob row and drawing helpers: the texts small knobs show, the centre-zero
// flag, the text outline cache, section titles and the pressed-child query.
#include "editor/TarnelPanel.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/CentreZero.h"
#include "support/EditorHarness.h"
#include "support/PixelProbes.h"
#include "support/ProcessorParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace
{
// One row: the arguments of getKnobValueText and the text it must return. In each row either label
// or parameterId is empty, so the rule under test is chosen by the other one.
struct KnobTextCase
{
    const char* label;
    const char* parameterId;
    float value;
    // Changes the radius only from millimetres to a percentage: 0.85 reads "73" without it and
    // "85%" with it.
    bool cycleModel;
    const char* text;
};

// GoogleTest finds this overload by its name and the argument's type, and uses it to describe a
// failing row. An empty label starts with the terminating 0, and then the parameter id is printed
// instead.
void PrintTo (const KnobTextCase& c, std::ostream* os)
{
    *os << (*c.label != 0 ? c.label : c.parameterId) << " at " << c.value << (c.cycleModel ? " (cycle)" : "");
}

// Texts worked out from the knob rules: "0 decimals" is the six-significant-digit form of a float,
// the radius in millimetres goes to the even integer on a half.
const KnobTextCase knobTextCases[] = {
    { "RADIUS", "", 0.85f, false, "73" },       // 146 - 73.1 = 72.9
    { "RADIUS", "", 0.85f, true, "85%" },
    { "RADIUS", "", 0.25f, false, "124" },      // 124.5 goes down to the even 124
    { "RADIUS", "", 0.75f, false, "82" },       // 81.5 goes up to the even 82
    { "RADIUS", "", 0.5f, false, "103" },
    { "RADIUS", "", 0.0f, false, "146" },
    { "RADIUS", "", 0.333f, true, "33.3%" },
    { "MIX", "", 1.0f, false, "100" },
    { "MIX", "", 0.333f, false, "33.3" },       // not rounded to 33
    { "MIX", "", 0.1234567f, false, "12.3457" },// six significant digits
    { "MIX", "", 0.0f, false, "0" },
    { "DAMPING", "", 0.25f, false, "25" },
    { "AIR %", "", 0.35f, false, "35" },
    { "GHOST dB", "", 0.0f, false, "OFF" },
    { "GHOST dB", "", 0.5f, false, "-30.0" },
    { "GHOST dB", "", 1.0f, false, "-12.0" },
    { "GHOST dB", "", 0.25f, false, "-39.0" },
    { "GAIN dB", "", 0.0f, false, "0.0" },
    { "GAIN dB", "", -12.5f, false, "-12.5" },
    { "GAIN dB", "", 6.0f, false, "6.0" },
    { "BIAS", "", 0.1f, false, "0.10" },
    { "BIAS", "", -0.4f, false, "-0.40" },
    { "TONE", "", 0.0f, false, "0.00" },
    { "CHARACTER", "", 0.4f, false, "0.40" },
    { "ANY", "", 1.0f, false, "1.00" },
    { "", "duck", 0.5f, false, "0.50" },
    { "", "duckAttack", 9.9f, false, "9.9" },
    { "", "duckAttack", 0.1f, false, "0.1" },
    { "", "duckAttack", 10.0f, false, "10" },
    { "", "duckAttack", 12.5f, false, "12.5" },  // 0 decimals still shows the half
    { "", "duckAttack", 150.0f, false, "150" },
    { "", "duckRelease", 150.0f, false, "150" },
    { "", "duckRelease", 37.5f, false, "37.5" },
};

class KnobValueText : public ::testing::TestWithParam<KnobTextCase>
{
};

// The function is static, so no processor or panel is needed. The GHOST dB rows lie on the line
// -48 + 36 * value: 0.25 gives -39.0, 0.5 gives -30.0 and 1 gives -12.0. Exactly 0 leaves that
// line and reads "OFF", not "-48.0".
TEST_P (KnobValueText, FollowsTheKnobsOwnRule)
{
    const auto& c = GetParam();
    EXPECT_EQ (TarnelPanel::getKnobValueText (c.label, c.parameterId, c.value, c.cycleModel), juce::String (c.text));
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobValueText, ::testing::ValuesIn (knobTextCases));

// GoogleTest builds a new fixture for each test, so parameters set in one do not reach the next.
// The processor must stay declared before the panel, which is constructed from it and has to be
// destroyed first.
class FaceplateKnob : public ::testing::Test
{
protected:
    TarnelProcessor processor;
    TarnelPanel panel { processor };
    juce::Image scratch { juce::Image::ARGB, 495, 457, true, juce::SoftwareImageType() };

    // Draws one knob and returns the text as drawKnob left it. The text goes in by reference and
    // is replaced when the label or the id names a parameter, so a caller sees which rule was
    // applied. The panel's own knobValueText must agree with it after each draw.
    juce::String draw (const juce::String& label, const juce::String& given, const juce::String& id = {})
    {
        juce::Graphics g (scratch);
        juce::String text (given);
        panel.drawKnob (g, { 157, 279, 43, 43 }, text, 0.3f, label, false, id);
        EXPECT_EQ (panel.knobValueText, text);
        return text;
    }

    // The fallback is true, so a property that was never stored reads as true. An expected false
    // therefore passes only if false has really been written to the slider.
    bool centreZero() const { return (bool) panel.proxySlider.getProperties().getWithDefault (mordaleCentreZero, true); }
};

// Each given text differs from the expected one, so a draw that left the text alone would fail.
TEST_F (FaceplateKnob, TheLabelNamesTheParameterWhoseValueIsShown)
{
    setParameter (processor, "mix", 0.333f);
    EXPECT_EQ (draw ("MIX", "100"), "33.3");

    // The label and the parameter id need not resemble each other: DAMPING shows "cutter", as a
    // percentage.
    setParameter (processor, "cutter", 0.5f);
    EXPECT_EQ (draw ("DAMPING", "25"), "50");

    setParameter (processor, "ghost", 0.0f);
    EXPECT_EQ (draw ("GHOST dB", "-30"), "OFF");

    setParameter (processor, "outGain", -3.5f);
    EXPECT_EQ (draw ("GAIN dB", "0.0", "duck"), "-3.5");   // the label wins over the id

    // With an empty label the id picks both the parameter and the format.
    setParameter (processor, "duckAttack", 12.5f);
    EXPECT_EQ (draw ({}, "5", "duckAttack"), "12.5");
}

// The radius stays at 0.85 throughout and only the model changes, so the panel has to read
// grooveModel at each draw. Model 0 gives 146 - 86 * 0.85 = 72.9, shown as "73"; model 1 gives
// "85%".
TEST_F (FaceplateKnob, TheRadiusFollowsTheGrooveModel)
{
    setParameter (processor, "radius", 0.85f);
    setParameter (processor, "grooveModel", 0.0f);
    EXPECT_EQ (draw ("RADIUS", "146"), "73");
    setParameter (processor, "grooveModel", 1.0f);
    EXPECT_EQ (draw ("RADIUS", "146"), "85%");
}

// There is no parameter to look up here, so the text comes back unchanged and the flag is stored
// as false.
TEST_F (FaceplateKnob, WithNeitherLabelNorIdTheGivenTextStands)
{
    EXPECT_EQ (draw ({}, "given"), "given");
    EXPECT_FALSE (centreZero());
}

TEST_F (FaceplateKnob, OnlyTheBipolarKnobsDrawFromTheCentre)
{
    const struct
    {
        const char* label;
        const char* id;
        bool bipolar;
    } knobs[] = {
        { "BIAS", "", true },      { "TONE", "", true },     { "CHARACTER", "", true }, { "MIX", "", false },
        { "RADIUS", "", false },   { "DAMPING", "", false }, { "GHOST dB", "", false }, { "AIR %", "", false },
        { "GAIN dB", "", false },  { "", "duck", false },    { "", "duckAttack", false }, { "", "duckRelease", false },
    };
    // All the draws share one panel and its one proxySlider, so each must write the flag again.
    // MIX follows CHARACTER in the table: a true left over from CHARACTER would fail there.
    for (const auto& k : knobs)
    {
        draw (k.label, "x", k.id);
        EXPECT_EQ (centreZero(), k.bipolar) << k.label << k.id;
    }
}

TEST_F (FaceplateKnob, TheKnobsPositionIsTheParametersNormalisedValue)
{
    // A bias knob at -0.5 and at +0.5 draws mirror-image arcs about the centre; at 0 it draws
    // none. Compare the arc's pixels left and right of the knob's vertical axis.
    auto render = [this] (float bias)
    {
        // The value comes from the parameter. The position handed to drawKnob below is 0 for all
        // three renders, so arcs that differ show that the argument is not what places them.
        setParameter (processor, "bias", bias);
        juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Moves the knob's corner (145, 180) to the image's origin. The 43-unit square then covers
        // x 0 to 43, with its vertical axis at 21.5, which the column ranges below rely on.
        g.addTransform (juce::AffineTransform::translation (-145.0f, -180.0f));
        juce::String text;
        panel.drawKnob (g, { 145, 180, 43, 43 }, text, 0.0f, "BIAS", false);
        return image;
    };
    // Counts strongly violet pixels in the columns from x0 up to, but not including, x1, over the
    // full height. The alpha limit leaves out faint antialiased edges.
    const auto violetIn = [] (const juce::Image& image, int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += c.getAlpha() > 60 && c.getBlue() - c.getGreen() > 60 ? 1 : 0;
            }
        return n;
    };

    const auto centred = render (0.0f), low = render (-0.5f), high = render (0.5f);
    EXPECT_EQ (violetIn (centred, 0, 60), 0);
    // Columns 20 to 23 are left out of both sides: they straddle the axis at 21.5, where an arc
    // begins and its soft edge may cross over.
    EXPECT_GT (violetIn (low, 0, 20), 4);
    EXPECT_EQ (violetIn (low, 24, 60), 0);
    EXPECT_GT (violetIn (high, 24, 60), 4);
    EXPECT_EQ (violetIn (high, 0, 20), 0);
}

//==================================================================================================

TEST (FaceplateTextPaths, OneOutlineATextPlaceAndHeight)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);

    const auto& first = panel.getTextPath ("NOW", { 1.5f, 2.0f, 30.0f, 10.0f }, 10.0f);
    const auto& again = panel.getTextPath ("NOW", { 1.5f, 2.0f, 30.0f, 10.0f }, 10.0f);
    // Compares addresses, not contents: the second call must return the stored path itself, not an
    // equal copy.
    EXPECT_EQ (&first, &again);
    EXPECT_EQ (panel.textPathCache.size(), 1u);
    // The key holds the text, then the box as x, y, width and height, then the font height.
    // Anything else that came to shape the outline would have to join the key, or a stale path
    // would be returned.
    EXPECT_EQ (panel.textPathCache.count ("NOW|1.5 2 30 10|10"), 1u);
    EXPECT_FALSE (first.isEmpty());
    // The outline is fitted into the box.
    EXPECT_TRUE (juce::Rectangle<float> (1.5f, 2.0f, 30.0f, 10.0f).expanded (0.01f).contains (first.getBounds()));

    // Changes only the height, then only the box's y. Each makes an entry of its own, which brings
    // the one entry to three.
    panel.getTextPath ("NOW", { 1.5f, 2.0f, 30.0f, 10.0f }, 9.0f);
    panel.getTextPath ("NOW", { 1.5f, 3.0f, 30.0f, 10.0f }, 10.0f);
    EXPECT_EQ (panel.textPathCache.size(), 3u);
}

TEST (FaceplateTextPaths, TheEntryAfterTheLimitEmptiesTheCacheFirst)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);

    // Fills the cache with the texts "0" to "256". The 257th entry is still added to the 256
    // before it; only a new text that finds 257 entries empties the cache.
    for (int i = 0; i < 257; ++i)
        panel.getTextPath (juce::String (i), { 0.0f, 0.0f, 40.0f, 10.0f }, 10.0f);
    EXPECT_EQ (panel.textPathCache.size(), 257u);

    // A hit does not count as an entry.
    panel.getTextPath ("0", { 0.0f, 0.0f, 40.0f, 10.0f }, 10.0f);
    EXPECT_EQ (panel.textPathCache.size(), 257u);

    // Emptying comes before inserting, so the returned reference is to the one entry left.
    // References from earlier calls do not survive this, so a caller must not keep one across
    // another getTextPath call.
    const auto& fresh = panel.getTextPath ("fresh", { 0.0f, 0.0f, 40.0f, 10.0f }, 10.0f);
    EXPECT_EQ (panel.textPathCache.size(), 1u);
    EXPECT_FALSE (fresh.isEmpty());
}

//==================================================================================================

juce::Image renderTitle (TarnelPanel& panel, const juce::String& title, bool lit)
{
    return probes::render (60, 20, 4.0f, [&] (juce::Graphics& g)
                           {
                               // The ink test further down compares pixels with exactly this
                               // colour, so the two must change together.
                               g.fillAll (juce::Colour (0xff1a1c1d));
                               panel.drawSectionTitle (g, title, 4.0f, 4.0f, lit);
                           });
}

TEST (FaceplateTitles, LitTitlesTakeTheDarkenedAccentAndUnlitOnesTheGrey)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const auto lit = renderTitle (panel, "GROOVE", true), unlit = renderTitle (panel, "GROOVE", false);

    const auto count = [] (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += probes::near (image.getPixelAt (x, y), colour, 12) ? 1 : 0;
        return n;
    };
    // darker (0.25f) divides each channel by 1.25, giving about (135, 99, 192). The unlit grey is
    // (108, 117, 120), further away than the tolerance of 12, so no pixel can count for both
    // colours.
    const auto darkenedAccent = juce::Colour (0xffa97cf0).darker (0.25f);
    EXPECT_GT (count (lit, darkenedAccent), 100);
    EXPECT_EQ (count (lit, juce::Colour (0xff6c7578)), 0);
    EXPECT_GT (count (unlit, juce::Colour (0xff6c7578)), 100);
    EXPECT_EQ (count (unlit, darkenedAccent), 0);
}

TEST (FaceplateTitles, TheTitleIsTenPointSevenUnitsHighAtItsOrigin)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const auto image = renderTitle (panel, "SATURATE", false);

    // Ink (the face, its highlight copy or its shadow) only from (4, 4) to the height 10.7 and
    // the highlight's 0.25 below it.
    int inkAbove = 0, inkBelow = 0, inkInside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool ink = image.getPixelAt (x, y) != juce::Colour (0xff1a1c1d);
            // The pixel's centre in title units, at 4 pixels a unit. Row 15 gives 3.875 and must
            // be clean, while the title starts at row 16. The highlight ends at 14.95 units,
            // within row 59; row 60 gives 15.125 and must be clean again.
            const float uy = ((float) y + 0.5f) / 4.0f;
            inkAbove += ink && uy < 3.9f ? 1 : 0;
            inkBelow += ink && uy > 4.0f + 10.7f + 0.4f ? 1 : 0;
            // Counts ink in all rows. With the other two counts at 0, this is the title's own ink,
            // and it shows that the image is not simply blank.
            inkInside += ink ? 1 : 0;
        }
    EXPECT_EQ (inkAbove, 0);
    EXPECT_EQ (inkBelow, 0);
    EXPECT_GT (inkInside, 200);
}

// An unknown title draws exactly what GHOST draws instead of nothing. The last two checks make
// sure that GROOVE and SATURATE have outlines of their own.
TEST (FaceplateTitles, AnyOtherTitleUsesTheThirdOutline)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const auto ghost = renderTitle (panel, "GHOST", false);
    EXPECT_EQ (probes::maxDifference (renderTitle (panel, "ANYTHING", false), ghost), 0);
    EXPECT_GT (probes::maxDifference (renderTitle (panel, "GROOVE", false), ghost), 20);
    EXPECT_GT (probes::maxDifference (renderTitle (panel, "SATURATE", false), ghost), 20);
}

//==================================================================================================

struct FrameCase
{
    double angle;
    int frame;
};

void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.angle << " rad"; }

class DriveKnobFrame : public ::testing::TestWithParam<FrameCase>
{
};

// The frames run from 0 at -pi to 240 at pi, 1.5 degrees apart. Drive at 0 is -134.96 degrees:
// 45.04 degrees above -180, divided by 1.5, is 30.03, so frame 30.
TEST_P (DriveKnobFrame, PicksTheNearestOfTheStripsFrames)
{
    EXPECT_EQ (TarnelPanel::getKnobFrameIndex (GetParam().angle), GetParam().frame);
}

const double pi = juce::MathConstants<double>::pi;

// Both ends keep their own frame: pi is 240 and does not fold back to 0. Angles beyond a turn are
// folded first, so pi / 2 + 4 pi counts as pi / 2 and gives 180. NaN and infinity have no nearest
// frame and give 0.
INSTANTIATE_TEST_SUITE_P (Knobs, DriveKnobFrame,
                          ::testing::Values (FrameCase { -2.355499, 30 },  // drive at 0: -134.96 degrees
                                             FrameCase { 2.355499, 210 },  // drive at 1
                                             FrameCase { 0.0, 120 }, FrameCase { pi, 240 }, FrameCase { -pi, 0 },
                                             FrameCase { 2.0 * pi, 120 },  // one turn folds back
                                             FrameCase { pi / 2.0 + 4.0 * pi, 180 },
                                             FrameCase { std::numeric_limits<double>::quiet_NaN(), 0 },
                                             FrameCase { std::numeric_limits<double>::infinity(), 0 }));

//==================================================================================================

TEST (FaceplateChildren, APressedChildIsFoundByItsTitle)
{
    EditorHarness h;
    h.openForGestures();
    auto& panel = h.panel();

    EXPECT_FALSE (panel.isChildPressed ("Undo"));
    EXPECT_FALSE (panel.isChildPressed ("no such child"));

    // This point lies on the Undo button. The query is true only between press and release, and
    // only for the child under the mouse; a title that no child has gives false.
    h.press ({ 243.0f, 22.5f });
    EXPECT_TRUE (panel.isChildPressed ("Undo"));
    EXPECT_FALSE (panel.isChildPressed ("Save preset"));
    EXPECT_FALSE (panel.isChildPressed ("no such child"));
    h.release ({ 243.0f, 22.5f });
    EXPECT_FALSE (panel.isChildPressed ("Undo"));
}
} // namespace
