/*
 * Checks how tooltip text is wrapped, laid out, placed and painted, with expectations worked out
 * separately from the code under test. Wrapping comes first: tables and measured texts pin the
 * one-line limit of 190 and the choice of the most even split. boxSizeFor then rebuilds the box
 * size from wrapped text, and both the placement and the drawing tests take their dimensions from
 * it. The drawing test renders at ten pixels per unit so that fractions of the outline can be
 * probed. Widths depend on the default font of the machine, so tests that rely on a width assert
 * it first.
 */
#include "lookandfeel/TooltipStyle.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
// Uses the same 12-point default font as boxSizeFor, so its widths can be compared with the 190
// and 210 limits.
float widthOf (const juce::String& s) { return juce::Font (12.0f).getStringWidthFloat (s); }

// One row of the wrapping table. A newline in the expected text marks the line break; without one
// the result must stay on one line.
struct WrapCase
{
    const char* name;
    const char* text;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WrapCase. Without it a failing case would be listed as raw bytes instead of its name.
void PrintTo (const WrapCase& c, std::ostream* os) { *os << c.name; }

// Holds no state and only fixes the parameter type. The table runs under the name
// TooltipStyle/TooltipWrap, so the plain TEST cases below can share the TooltipWrap name without a
// clash.
class TooltipWrap : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P (TooltipWrap, ReflowsOntoOneOrTwoLines)
{
    EXPECT_EQ (tarnel_ui::wrapTooltipText (juce::String::fromUTF8 (GetParam().text)),
               juce::String::fromUTF8 (GetParam().expected));
}

// Cases whose answer does not depend on the widths of letters: identical words, or texts short
// enough for one line in any reasonable font (checked below).
INSTANTIATE_TEST_SUITE_P (
    TooltipStyle, TooltipWrap,
    ::testing::Values (WrapCase { "Empty", "", "" }, WrapCase { "OnlyWhiteSpace", " \t\r\n  ", "" },
                       WrapCase { "WhiteSpaceCollapsed", "  Ghost \t  mix \r ", "Ghost mix" },
                       WrapCase { "AnyLineFeedForcesTwoLines", "  Ghost \t  mix\r\n", "Ghost\nmix" },
                       WrapCase { "QuotesAreLetters", "Sets \"dry  \"\ttrim", "Sets \"dry \" trim" },
                       WrapCase { "ShortLineKept", "Drive amount in dB", "Drive amount in dB" },
                       WrapCase { "ForcedBreakOfTwoWords", "Ghost\nmix", "Ghost\nmix" },
                       WrapCase { "ForcedBreakRebalanced", "one one\n one one", "one one\none one" },
                       WrapCase { "ForcedBreakMovedToTheMiddle", "tick\ntick tick tick", "tick tick\ntick tick" },
                       WrapCase { "TieKeepsTheFirstSplit", "wide\nwide wide", "wide\nwide wide" },
                       WrapCase { "CarriageReturnIsNoLineFeed", "Ghost\rmix", "Ghost mix" },
                       WrapCase { "OneWordIsNeverSplit", "\n  Oversampling\n", "Oversampling" },
                       WrapCase { "OneLongWord",
                                  "Supercalifragilisticexpialidocious-oversampling-and-saturation-stage-gain",
                                  "Supercalifragilisticexpialidocious-oversampling-and-saturation-stage-gain" }));

// Guards the table above: its longest ordinary one-line text has to fit in 190, and the single
// long word has to exceed it, or the row would not show that one word stays whole even past the
// limit.
TEST (TooltipWrap, PremisesOfTheTable)
{
    EXPECT_LE (widthOf ("Drive amount in dB"), 190.0f);
    EXPECT_GT (widthOf ("Supercalifragilisticexpialidocious-oversampling-and-saturation-stage-gain"), 190.0f);
}

// The split with the smallest difference between the two lines' widths, from a measurement of
// every split in the 12-point default font.
juce::String balancedByHand (const juce::StringArray& words)
{
    int best = 1;
    float bestDifference = 1.0e9f;
    // i is the number of words on the first line. It runs from 1 to size - 1, so neither line is
    // ever empty.
    for (int i = 1; i < words.size(); ++i)
    {
        juce::StringArray a, b;
        a.addArray (words, 0, i);
        b.addArray (words, i);
        const float d = std::abs (widthOf (a.joinIntoString (" ")) - widthOf (b.joinIntoString (" ")));
        // The strict comparison keeps the earliest of equal splits. For three equal words, one
        // plus two and two plus one differ by the same amount, so the break stays after the first
        // word, as in the TieKeepsTheFirstSplit row.
        if (d < bestDifference)
        {
            bestDifference = d;
            best = i;
        }
    }
    juce::StringArray a, b;
    a.addArray (words, 0, best);
    b.addArray (words, best);
    return a.joinIntoString (" ") + "\n" + b.joinIntoString (" ");
}

TEST (TooltipWrap, LongTextsSplitIntoBalancedLines)
{
    const char* texts[] = {
        "Blends the saturated signal with the dry input before the output gain",
        "Groove position across the record: the inner grooves drive the stage harder",
        "word word word word word word word word word word word word",
        "A short start then a considerably longer and much more verbose ending clause",
    };
    for (auto* text : texts)
    {
        juce::StringArray words;
        words.addTokens (text, " ", "");
        // balancedByHand splits whatever it is given, so the comparison holds only for texts too
        // wide for one line.
        ASSERT_GT (widthOf (text), 190.0f) << text;
        EXPECT_EQ (tarnel_ui::wrapTooltipText (text), balancedByHand (words)) << text;
    }
    // A literal answer that does not lean on balancedByHand: twelve equal words split six and six,
    // where the difference is zero.
    EXPECT_EQ (tarnel_ui::wrapTooltipText ("word word word word word word word word word word word word"),
               "word word word word word word\nword word word word word word");
}

TEST (TooltipWrap, JustOverTheLimitSplitsAndJustUnderStays)
{
    // Grow a text by narrow words until it passes 190: the last one-line text stays, the next splits.
    juce::String text ("Sets");
    while (widthOf (text + " i") <= 190.0f)
        text << " i";
    ASSERT_LE (widthOf (text), 190.0f);
    // Confirms that the last step is small. The longer text lies between 190 and 195, so the two
    // checks below bracket the limit closely.
    ASSERT_LT (widthOf (text + " i"), 195.0f);
    EXPECT_EQ (tarnel_ui::wrapTooltipText (text), text);
    EXPECT_TRUE (tarnel_ui::wrapTooltipText (text + " i").containsChar ('\n'));
}

//==============================================================================
const char* const veryLongTip =
    "Sets how far the ghost echo trails behind the dry signal, in rotations of the record at the "
    "current tempo, with the tone of each repeat darkened by the groove filter";

// The tooltip box from its layout: width rounded up + 14, height rounded up + 10.
juce::Rectangle<int> boxSizeFor (const juce::String& wrapped)
{
    // Builds the layout from scratch rather than through TooltipStyle::createLayout, so a change
    // of font, wrap mode or width there shows up as a size mismatch. The extra 14 and 10 are
    // margins of 7 at each side and 5 above and below, matching the text area used in the drawing
    // test.
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (wrapped, juce::Font (12.0f), juce::Colour (0xffc8cdcf));
    juce::TextLayout layout;
    layout.createLayout (s, 210.0f);
    return { 0, 0, (int) std::ceil (layout.getWidth()) + 14, (int) std::ceil (layout.getHeight()) + 10 };
}

TEST (TooltipStyle, LayoutIsTheWrappedTextInTheDefaultFont)
{
    const auto layout = tarnel_ui::TooltipStyle::createLayout (
        "Groove position across the record: the inner grooves drive the stage harder");
    ASSERT_EQ (layout.getNumLines(), 2);
    const auto& run = *layout.getLine (0).runs.getFirst();
    EXPECT_FLOAT_EQ (run.font.getHeight(), 12.0f);
    EXPECT_EQ (run.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (run.colour.getARGB(), 0xffc8cdcfu);
    EXPECT_LE (layout.getWidth(), 210.0f);

    EXPECT_EQ (tarnel_ui::TooltipStyle::createLayout ("Ghost mix").getNumLines(), 1);

    // Two balanced lines wider than 210 wrap again inside the layout.
    const auto veryLong = tarnel_ui::TooltipStyle::createLayout (veryLongTip);
    // With more than 500 in total, the wider of two lines is well above 210 however evenly they
    // are split, so the layout must break at least one of them again.
    ASSERT_GT (widthOf (veryLongTip), 2.0f * 250.0f);
    EXPECT_GT (veryLong.getNumLines(), 2);
    EXPECT_LE (veryLong.getWidth(), 210.0f);
    // Shows that the layout's own limit is 210 and not the 190 that decides on the first split.
    EXPECT_GT (veryLong.getWidth(), 190.0f);
}

// One placement row: a tip, the mouse position and the area the box must stay in, both in the same
// coordinates.
struct PlacementCase
{
    const char* name;
    const char* text;
    juce::Point<int> mouse;
    juce::Rectangle<int> parent;
};

void PrintTo (const PlacementCase& c, std::ostream* os) { *os << c.name; }

class TooltipPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P (TooltipPlacement, BelowRightOfTheMouseAndInsideTheParent)
{
    const auto& c = GetParam();
    tarnel_ui::TooltipStyle style;
    // The size comes from the wrapped text, since a long tip becomes narrower and taller before it
    // is placed.
    const auto size = boxSizeFor (tarnel_ui::wrapTooltipText (c.text));

    // Worked out from the rule: capped to the area, moved back inside, never before its origin.
    const int w = std::min (size.getWidth(), c.parent.getWidth());
    const int h = std::min (size.getHeight(), c.parent.getHeight());
    // Capping the width first keeps right - w at or beyond the left edge, so the outer max matters
    // only when the mouse is left of the area. In the OffsetParent row 20 + 12 = 32 is raised to
    // 100.
    const int x = std::max (c.parent.getX(), std::min (c.mouse.x + 12, c.parent.getRight() - w));
    const int y = std::max (c.parent.getY(), std::min (c.mouse.y + 18, c.parent.getBottom() - h));
    EXPECT_EQ (style.getTooltipBounds (c.text, c.mouse, c.parent), juce::Rectangle<int> (x, y, w, h));
}

const char* const longTip = "Groove position across the record: the inner grooves drive the stage harder";

// The rows cover no correction, correction at one or both far edges, a mouse outside the area, and
// a box larger than the area. In the last row the capped box fills the parent exactly, so its
// position is the parent's origin.
INSTANTIATE_TEST_SUITE_P (
    TooltipStyle, TooltipPlacement,
    ::testing::Values (PlacementCase { "Free", "Ghost mix", { 100, 100 }, { 0, 0, 495, 457 } },
                       PlacementCase { "FreeTwoLines", longTip, { 40, 60 }, { 0, 0, 495, 457 } },
                       PlacementCase { "NearBottomRight", longTip, { 480, 450 }, { 0, 0, 495, 457 } },
                       PlacementCase { "NearRightOnly", "Ghost mix", { 470, 100 }, { 0, 0, 495, 457 } },
                       PlacementCase { "OffsetParent", "Ghost mix", { 20, 10 }, { 100, 50, 300, 200 } },
                       PlacementCase { "ManyLines", veryLongTip, { 10, 10 }, { 0, 0, 495, 457 } },
                       PlacementCase { "LargerThanParent", longTip, { 30, 10 }, { 0, 0, 60, 20 } },
                       PlacementCase { "LargerThanOffsetParent", longTip, { 500, 400 }, { 200, 100, 50, 20 } }));

TEST (TooltipStyle, PlacementCornersWorkedByHand)
{
    tarnel_ui::TooltipStyle style;
    const auto size = boxSizeFor ("Ghost mix");
    // Below 100 by 40 the box fits freely at (112, 118) in the first check, so the offsets 12 and
    // 18 appear there unaltered.
    ASSERT_LT (size.getWidth(), 100);
    ASSERT_LT (size.getHeight(), 40);

    EXPECT_EQ (style.getTooltipBounds ("Ghost mix", { 100, 100 }, { 0, 0, 495, 457 }).getPosition(),
               juce::Point<int> (112, 118));
    // 490 + 12 = 502 lies beyond 495 and 452 + 18 = 470 beyond 457, so the box is pulled back
    // flush with both edges.
    EXPECT_EQ (style.getTooltipBounds ("Ghost mix", { 490, 452 }, { 0, 0, 495, 457 }).getBottomRight(),
               juce::Point<int> (495, 457));
    EXPECT_EQ (style.getTooltipBounds (longTip, { 5, 5 }, { 0, 0, 60, 20 }), juce::Rectangle<int> (0, 0, 60, 20));
    EXPECT_EQ (style.getTooltipBounds ("Ghost mix", { 0, 0 }, { 100, 50, 300, 200 }).getPosition(),
               juce::Point<int> (100, 50));
}

//==============================================================================
TEST (TooltipStyle, DrawsADarkRoundedBoxWithTheLayout)
{
    tarnel_ui::TooltipStyle style;
    const juce::String tip ("Ghost mix");
    const auto size = boxSizeFor (tip);
    const int w = size.getWidth(), h = size.getHeight();
    constexpr float scale = 10.0f;

    // The box size stays that of the tip even when the text is empty, so the empty and the full
    // drawing can be compared pixel by pixel.
    auto draw = [&] (const juce::String& text)
    { return probes::render (w, h, scale, [&] (juce::Graphics& g) { style.drawTooltip (g, text, w, h); }); };
    const auto empty = draw ({});
    const juce::Colour fill (0xff222628), outline (0xff41474a);
    EXPECT_PIXEL (empty, (int) (w * scale / 2), (int) (h * scale / 2), fill, 0);
    EXPECT_PIXEL (empty, 12, (int) (h * scale / 2), fill, 0);
    // The 0.7 outline on the half-pixel edge covers 0.15 .. 0.85.
    EXPECT_PIXEL (empty, 5, (int) (h * scale / 2), outline, 1);
    EXPECT_PIXEL (empty, (int) (w * scale / 2), 5, outline, 1);
    EXPECT_PIXEL (empty, (int) (w * scale / 2), (int) ((h - 0.5f) * scale), outline, 1);
    EXPECT_EQ (probes::pixel (empty, 0, (int) (h * scale / 2)).getAlpha(), 0);
    // At scale 10 this pixel spans 0.1 to 0.2 and the outline starts at 0.15, so about half of it
    // is covered and its alpha is near 128.
    EXPECT_NEAR (probes::pixel (empty, 1, (int) (h * scale / 2)).getAlpha(), 128, 24) << "outer edge at 0.15";
    // This pixel lies outside the rounded corner, while a square corner would have painted it.
    EXPECT_EQ (probes::pixel (empty, 3, 3).getAlpha(), 0);

    // The text: its layout drawn into (7, 5, w - 14, h - 10) over the empty box.
    const auto drawn = draw (tip);
    // A juce::Image shares its pixels when copied, so drawing on a plain copy would also alter the
    // empty box, which is compared again below.
    auto expected = empty.createCopy();
    {
        juce::Graphics g (expected);
        g.addTransform (juce::AffineTransform::scale (scale));
        tarnel_ui::TooltipStyle::createLayout (tip).draw (g, { 7.0f, 5.0f, (float) w - 14.0f, (float) h - 10.0f });
    }
    EXPECT_LE (probes::maxDifference (drawn, expected), 1);
    // Without this the match above could pass with no text drawn in either image.
    ASSERT_GT (probes::maxDifference (drawn, empty), 40);

    // The tooltip window's colour ids play no part.
    style.setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::red);
    style.setColour (juce::TooltipWindow::outlineColourId, juce::Colours::red);
    EXPECT_EQ (probes::maxDifference (draw ({}), empty), 0);
}
} // namespace
