/*
 * Checks the colours, fonts and drawing of a JUCE look-and-feel by calling its methods directly
 * and comparing the results with values worked out here. Colour and font tests query the object.
 * Drawing tests render into an image at a chosen number of pixels per unit, then probe single
 * pixels or compare whole images against a reference. Geometry and gradient helpers repeat the
 * layout arithmetic independently, so a change to a proportion in the drawing code has to be
 * matched here. Text is checked by drawing the control without its text, adding the expected text
 * by hand, and comparing that with the control's own output.
 */
#include "lookandfeel/Palette.h"
#include "lookandfeel/QuarnLookAndFeel.h"
#include "support/PixelProbes.h"
#include "support/StageWindow.h"

#include <FrameworkFonts.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Builds a fresh typeface from embedded font data. Expected text is drawn with faces made this
// way, so the reference does not depend on the typeface members of the look-and-feel under test.
juce::Typeface::Ptr testFace (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

juce::Typeface::Ptr geistMonoRegular()
{
    return testFace (FrameworkFonts::GeistMonoRegular_ttf, FrameworkFonts::GeistMonoRegular_ttfSize);
}
juce::Typeface::Ptr geistMonoMedium()
{
    return testFace (FrameworkFonts::GeistMonoMedium_ttf, FrameworkFonts::GeistMonoMedium_ttfSize);
}

juce::Font fontOf (juce::Typeface::Ptr face, float height)
{
    juce::Font f (face);
    // withHeight returns a changed copy and leaves f as it was, so its result has to be the return
    // value.
    return f.withHeight (height);
}

//==============================================================================
struct ColourIdCase
{
    const char* name;
    int id;
    juce::Colour expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the same namespace as
// the case type. A failing case then shows its name instead of raw bytes.
void PrintTo (const ColourIdCase& c, std::ostream* os) { *os << c.name; }

class LookAndFeelColourId : public ::testing::TestWithParam<ColourIdCase>
{
};

TEST_P (LookAndFeelColourId, IsSetFromThePalette)
{
    quarn::LookAndFeel laf;
    // The base class sets many of these ids as well, so being specified is not enough by itself;
    // the exact value on the next line tells the two apart.
    EXPECT_TRUE (laf.isColourSpecified (GetParam().id));
    EXPECT_EQ (laf.findColour (GetParam().id), GetParam().expected);
}

// The expected colours are literal ARGB numbers, so this table pins the values themselves. The
// drawing tests further down mostly compare with Palette constants and would follow a change made
// there.
const ColourIdCase colourIds[] = {
    { "Label_text", juce::Label::textColourId, juce::Colour (0xff979d9f) },
    { "Slider_textBoxText", juce::Slider::textBoxTextColourId, juce::Colour (0xffe8eaec) },
    { "ComboBox_background", juce::ComboBox::backgroundColourId, juce::Colour (0xff141517) },
    { "ComboBox_text", juce::ComboBox::textColourId, juce::Colour (0xff979d9f) },
    { "ComboBox_outline", juce::ComboBox::outlineColourId, juce::Colour (0xff2a2d30) },
    { "ComboBox_arrow", juce::ComboBox::arrowColourId, juce::Colour (0xff979d9f) },
    { "PopupMenu_background", juce::PopupMenu::backgroundColourId, juce::Colour (0xff141517) },
    { "PopupMenu_text", juce::PopupMenu::textColourId, juce::Colour (0xffe8eaec) },
    { "PopupMenu_highlightedBackground", juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffe9a13b) },
    { "PopupMenu_highlightedText", juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff0f1011) },
    { "TooltipWindow_background", juce::TooltipWindow::backgroundColourId, juce::Colour (0xff141517) },
    { "TooltipWindow_text", juce::TooltipWindow::textColourId, juce::Colour (0xffe8eaec) },
    { "AlertWindow_background", juce::AlertWindow::backgroundColourId, juce::Colour (0xff141517) },
    { "AlertWindow_text", juce::AlertWindow::textColourId, juce::Colour (0xffe8eaec) },
    { "AlertWindow_outline", juce::AlertWindow::outlineColourId, juce::Colour (0xff2a2d30) },
    { "TextEditor_background", juce::TextEditor::backgroundColourId, juce::Colour (0xff0a0b0c) },
    { "TextEditor_text", juce::TextEditor::textColourId, juce::Colour (0xffe8eaec) },
    { "TextEditor_outline", juce::TextEditor::outlineColourId, juce::Colour (0xff2a2d30) },
    { "TextEditor_focusedOutline", juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffe9a13b) },
    { "TextButton_button", juce::TextButton::buttonColourId, juce::Colour (0xff141517) },
    { "TextButton_textOff", juce::TextButton::textColourOffId, juce::Colour (0xffe8eaec) },
};

INSTANTIATE_TEST_SUITE_P (QuarnLookAndFeel, LookAndFeelColourId, ::testing::ValuesIn (colourIds));

TEST (QuarnLookAndFeel, LeavesEveryOtherColourIdAtTheDarkScheme)
{
    quarn::LookAndFeel laf;
    // An untouched LookAndFeel_V4 starts with JUCE's dark scheme and serves as the reference, so
    // no colour values need to be written out here.
    juce::LookAndFeel_V4 plain;
    // An id that the look-and-feel starts to set to its own colour has to move from this list to
    // colourIds, or the comparison below fails.
    const int others[] = {
        juce::ResizableWindow::backgroundColourId,
        juce::Slider::thumbColourId,
        juce::Slider::trackColourId,
        juce::Slider::rotarySliderFillColourId,
        juce::Slider::rotarySliderOutlineColourId,
        juce::Slider::textBoxBackgroundColourId,
        juce::Slider::textBoxOutlineColourId,
        juce::TextButton::buttonOnColourId,
        juce::TextButton::textColourOnId,
        juce::ToggleButton::textColourId,
        juce::ToggleButton::tickColourId,
        juce::ComboBox::buttonColourId,
        juce::ComboBox::focusedOutlineColourId,
        juce::PopupMenu::headerTextColourId,
        juce::TooltipWindow::outlineColourId,
        juce::TextEditor::highlightColourId,
        juce::TextEditor::highlightedTextColourId,
        juce::CaretComponent::caretColourId,
        juce::Label::backgroundColourId,
        juce::Label::outlineColourId,
        juce::ScrollBar::thumbColourId,
    };
    for (int id : others)
        EXPECT_EQ (laf.findColour (id), plain.findColour (id)) << "colour id 0x" << juce::String::toHexString (id);
}

//==============================================================================
TEST (QuarnLookAndFeel, MakesItsThreeFacesFromTheEmbeddedFonts)
{
    quarn::LookAndFeel laf;
    // These are assertions rather than expectations because the pointers are dereferenced right
    // after; a null face ends the test here.
    ASSERT_NE (laf.monoRegular, nullptr);
    ASSERT_NE (laf.monoMedium, nullptr);
    ASSERT_NE (laf.semiBold, nullptr);
    EXPECT_EQ (laf.monoRegular->getName() + "/" + laf.monoRegular->getStyle(), "Geist Mono/Regular");
    EXPECT_EQ (laf.monoMedium->getName() + "/" + laf.monoMedium->getStyle(), "Geist Mono/Medium");
    EXPECT_EQ (laf.semiBold->getName() + "/" + laf.semiBold->getStyle(), "Geist/SemiBold");

    juce::Font anyFont (12.0f);
    // A font that asks for no particular family must resolve to the very same typeface object, not
    // merely to an equal one.
    EXPECT_EQ (laf.getTypefaceForFont (anyFont), laf.monoRegular);
}

// Each instance holds faces of its own: another instance going away must not take them along.
TEST (QuarnLookAndFeel, KeepsWorkingFontsWhenAnotherInstanceIsDestroyed)
{
    const juce::String text ("Drive 12.5 dB");
    // Renders the text at two pixels per unit, with the same box, colour and justification each
    // time, so two results can differ only through the font passed in.
    auto drawWith = [&text] (juce::Font font)
    {
        return probes::render (120, 20, 2.0f,
                               [&] (juce::Graphics& g)
                               {
                                   g.setColour (juce::Colours::white);
                                   g.setFont (font);
                                   g.drawText (text, 0, 0, 120, 20, juce::Justification::centredLeft, false);
                               });
    };
    // The reference is drawn before any look-and-feel exists, from a typeface that none of the
    // instances below owns.
    const auto expected = drawWith (fontOf (geistMonoRegular(), 11.0f));

    auto first = std::make_unique<quarn::LookAndFeel>();
    auto second = std::make_unique<quarn::LookAndFeel>();
    EXPECT_NE (first->monoRegular.get(), second->monoRegular.get());

    juce::Label label;
    label.setFont (juce::Font (11.0f));
    // The font is taken while its maker is alive and used after the maker is gone. A juce::Font
    // holds a counted reference to its typeface, which keeps the face alive.
    const auto firstsFont = first->getLabelFont (label);
    first.reset();

    // The tolerance is zero because the font data, height and renderer are the same on both sides;
    // a fallback font would show up as a difference.
    EXPECT_EQ (probes::maxDifference (drawWith (second->getLabelFont (label)), expected), 0);
    EXPECT_EQ (probes::maxDifference (drawWith (firstsFont), expected), 0);

    // And the other way round: the newer instance goes first.
    auto third = std::make_unique<quarn::LookAndFeel>();
    second.reset();
    EXPECT_EQ (probes::maxDifference (drawWith (third->getLabelFont (label)), expected), 0);

    // Glyph outlines are fetched from the typeface as well, which checks that it can still supply
    // shapes after the older instance has gone. A face without usable glyphs would leave the path
    // empty.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (third->getLabelFont (label), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    EXPECT_FALSE (outline.isEmpty());
}

TEST (QuarnLookAndFeel, ComboBoxAndLabelFontsAreGeistMonoRegular)
{
    quarn::LookAndFeel laf;
    juce::ComboBox box;
    // The box has no size here, yet the height must be 9.5: the combo font does not scale with the
    // box. The positioning cases below confirm that for heights from 7 to 60.
    const auto comboFont = laf.getComboBoxFont (box);
    EXPECT_EQ (comboFont.getTypefacePtr(), laf.monoRegular);
    EXPECT_FLOAT_EQ (comboFont.getHeight(), 9.5f);

    // For labels only the typeface is replaced; the height set on the label has to come through
    // unchanged, including a fractional one.
    for (float height : { 7.0f, 12.0f, 15.0f, 31.5f })
    {
        juce::Label label;
        label.setFont (juce::Font (height));
        const auto labelFont = laf.getLabelFont (label);
        EXPECT_EQ (labelFont.getTypefacePtr(), laf.monoRegular) << height;
        EXPECT_FLOAT_EQ (labelFont.getHeight(), height);
    }
}

struct TextPositionCase
{
    int width, height;
};

void PrintTo (const TextPositionCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class QuarnComboText : public ::testing::TestWithParam<TextPositionCase>
{
};

TEST_P (QuarnComboText, LeavesEightPixelsLeftAndTwentyTwoRight)
{
    quarn::LookAndFeel laf;
    juce::ComboBox box;
    box.setSize (GetParam().width, GetParam().height);
    juce::Label label;
    // The label need not be a child of the box for this call; its bounds are simply in the box's
    // coordinates.
    laf.positionComboBoxText (box, label);
    // The label starts at x 8 and is 22 narrower than the box. A box 120 wide gives a width of 98,
    // so the label ends at x 106; a box 23 wide leaves a single pixel. The lower limit of 0 keeps
    // the expected width from going negative.
    EXPECT_EQ (label.getBounds(),
               juce::Rectangle<int> (8, 0, juce::jmax (0, GetParam().width - 22), GetParam().height));
    // Positioning also has to set the label's font, since the label still had its default one
    // before the call.
    EXPECT_EQ (label.getFont().getTypefacePtr(), laf.monoRegular);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 9.5f);
}

INSTANTIATE_TEST_SUITE_P (QuarnLookAndFeel, QuarnComboText,
                          ::testing::Values (TextPositionCase { 120, 24 }, TextPositionCase { 120, 60 },
                                             TextPositionCase { 40, 12 }, TextPositionCase { 23, 18 },
                                             TextPositionCase { 300, 7 }));

//==============================================================================
TEST (QuarnLookAndFeel, ComboBoxIsASurfacePillWithAChevron)
{
    quarn::LookAndFeel laf;
    juce::ComboBox box;
    box.setSize (120, 24);

    // This rendering passes true for the button-down flag and the magnified one below passes
    // false; both expect the same surface fill.
    const auto image = probes::render (
        120, 24, 1.0f, [&] (juce::Graphics& g) { laf.drawComboBox (g, 120, 24, true, 0, 0, 120, 24, box); });
    EXPECT_PIXEL (image, 30, 12, Palette::surface, 1);
    // The outline runs along y = 0.5, one pixel thick: pixel row 0 exactly.
    EXPECT_PIXEL (image, 60, 0, Palette::outline, 1);
    // The lower edge mirrors the upper one: a line centred on y = 23.5 fills pixel row 23 of a box
    // 24 high.
    EXPECT_PIXEL (image, 60, 23, Palette::outline, 1);
    // Round ends: the corner pixel is outside the pill.
    EXPECT_EQ (probes::pixel (image, 0, 0).getAlpha(), 0);

    // Magnified, the chevron's stroke covers whole pixels: its tip at (width - 11, height / 2 + 1.9).
    const auto big = probes::render (
        120, 24, 10.0f, [&] (juce::Graphics& g) { laf.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box); });
    // At ten pixels per unit, x 1090 is 109 units, which is 120 - 11. The probe lies at 13.6
    // units, 0.3 above the tip's centre line at 13.9, so it falls within the stroke.
    EXPECT_PIXEL (big, 1090, (int) ((12.0f + 1.6f) * 10.0f), Palette::textSecondary, 1);
    // The left arm, probed 3 units left of the tip and 1.6 above the middle, at (106, 10.4) in box
    // units.
    EXPECT_PIXEL (big, (int) ((109.0f - 3.0f) * 10.0f), (int) ((12.0f - 1.6f) * 10.0f), Palette::textSecondary, 1);
    // Straight above the tip, between the two arms, the fill must show through. This fails if the
    // chevron is filled in or points upwards.
    EXPECT_PIXEL (big, 1090, (int) ((12.0f - 1.5f) * 10.0f), Palette::surface, 1);
}

//==============================================================================
// The mouse over the box, given through a real window, brightens the outline; only the outline.
struct QuarnComboHoverOnScreen : ::testing::Test
{
    // Members are destroyed in reverse order, so the box goes first, then the window, then the
    // look-and-feel. Declaring laf first keeps it alive for as long as the box may point to it.
    quarn::LookAndFeel laf;
    StageWindow stage { 300, 100 };
    juce::ComboBox box;

    QuarnComboHoverOnScreen()
    {
        box.setLookAndFeel (&laf);
        box.addItem ("Default", 1);
        // Selecting an item gives the label text to draw, so the comparison of the inner area
        // covers text and not just plain fill.
        box.setSelectedId (1, juce::dontSendNotification);
        stage.add (box, { 20, 20, 120, 24 });
    }

    // JUCE expects a look-and-feel to be detached from components before it is destroyed, so the
    // pointer is cleared before any member goes away.
    ~QuarnComboHoverOnScreen() override { box.setLookAndFeel (nullptr); }
};

TEST_F (QuarnComboHoverOnScreen, OutlineIsTextSecondaryWhileTheMouseIsOverTheBoxOrAChild)
{
    // Mouse positions are written as the box's origin in the window plus a point in the box: 20 +
    // 113 is x 113 in the box, beyond the label's end at 106. At most one of the two flags is true
    // in a step, and both are false outside the box.
    struct Step
    {
        const char* what;
        juce::Point<int> mouse;   // in the window
        bool overTheBoxItself, overAChild;
        juce::Colour outline;
    };
    // The text label covers x 8 to 106 of the box; the chevron's end beyond it is the box's own.
    const Step steps[] = {
        { "elsewhere in the window", { 250, 80 }, false, false, Palette::outline },
        { "over the chevron end", { 20 + 113, 20 + 12 }, true, false, Palette::textSecondary },
        { "over the text label", { 20 + 60, 20 + 12 }, false, true, Palette::textSecondary },
        { "over the left end", { 20 + 4, 20 + 12 }, true, false, Palette::textSecondary },
        { "elsewhere again", { 250, 80 }, false, false, Palette::outline },
        { "just below the box", { 20 + 60, 20 + 25 }, false, false, Palette::outline },
    };

    // Filled by the first step, where the mouse is away from the box, so later steps are compared
    // with the look at rest. Keep a step outside the box at the front of the table.
    juce::Image first;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        stage.moveMouseTo (s.mouse);
        auto* under = StageWindow::componentUnderMouse();
        // Confirms that the step really hit what it names before any pixel is judged. If the
        // layout shifts, the test stops here instead of reporting a misleading outline colour.
        ASSERT_EQ (under == &box, s.overTheBoxItself);
        // The label is a component of its own, so the box itself is not under the mouse there; the
        // outline must still brighten. isParentOf is false for a null component, which covers a
        // mouse over nothing.
        ASSERT_EQ (under != &box && box.isParentOf (under), s.overAChild);

        const auto image = StageWindow::snapshot (box);
        // The straight runs of the pill's outline: whole pixel rows 0 and 23.
        for (const int x : { 30, 60, 90 })
        {
            EXPECT_PIXEL (image, x, 0, s.outline, 1);
            EXPECT_PIXEL (image, x, 23, s.outline, 1);
        }
        // Between the round ends and inside the outline nothing else changes: fill, label text and
        // chevron are the same with the mouse anywhere.
        if (first.isNull())
            first = image;
        else
            EXPECT_EQ (probes::differingPixels (first, image, { 14, 2, 92, 20 }), 0);
        // Nor does the fill at the chevron end, outside that area.
        EXPECT_PIXEL (image, 113, 20, Palette::surface, 1);
    }
}

//==============================================================================
struct ToggleCase
{
    const char* name;
    int width, height;
    bool on, highlighted;
};

void PrintTo (const ToggleCase& c, std::ostream* os) { *os << c.name; }

class QuarnToggle : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P (QuarnToggle, DrawsAPillAndMediumTextOfCappedHeight)
{
    const auto& c = GetParam();
    // Set on the button itself further down, so the on state must take its colour from the
    // component and not from a palette constant.
    const juce::Colour onColour (0xff3fa8c9);
    quarn::LookAndFeel laf;
    juce::ToggleButton button ("Mix");
    button.setSize (c.width, c.height);
    button.setToggleState (c.on, juce::dontSendNotification);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);

    // The button is read at the time of the call, so calling this again after a change to the
    // button gives a new picture with the same size and flags.
    auto draw = [&]
    {
        return probes::render (c.width, c.height, 1.0f,
                               [&] (juce::Graphics& g) { laf.drawToggleButton (g, button, c.highlighted, false); });
    };
    const auto drawn = draw();

    const auto fill = c.on ? onColour : Palette::surface;
    // Highlighting matters only while the button is off. When it is on, fill and outline share the
    // on colour, as the OnHighlightedCapped case checks.
    const auto outline = c.on ? onColour : (c.highlighted ? Palette::textSecondary : Palette::outline);
    // The probe is 2 pixels past the round end, whose radius is half the height, and well left of
    // the centred text. For 60 x 13 that is pixel (8, 6).
    EXPECT_PIXEL (drawn, c.height / 2 + 2, c.height / 2, fill, 1);
    EXPECT_PIXEL (drawn, c.width / 2, 0, outline, 1);

    // The text: the same button without it, with the expected text drawn over by hand.
    button.setButtonText ({});
    // With the text cleared, this second drawing holds the pill alone and becomes the base for the
    // hand-drawn text.
    auto expected = draw();
    const juce::Rectangle<float> b (0.5f, 0.5f, (float) c.width - 1.0f, (float) c.height - 1.0f);
    // The text height is 0.62 of the inset height, at most 10. A button 13 high gives 0.62 * 12 =
    // 7.44 and one 16 high gives 9.3, while 24 and 40 would give 14.26 and 24.18 and are both
    // capped.
    const float textHeight = juce::jmin (0.62f * b.getHeight(), 10.0f);
    // juce::Image shares its pixels when copied, so passing it by value does not protect the
    // caller's picture. Callers hand in createCopy(), or the texts of several calls would pile up
    // in one image.
    auto withText = [&] (juce::Image image, juce::Font font)
    {
        juce::Graphics g (image);
        g.setColour (c.on ? Palette::textOnAccent : Palette::textSecondary);
        g.setFont (font);
        g.drawText ("Mix", b, juce::Justification::centred, true);
        return image;
    };
    EXPECT_LE (probes::maxDifference (drawn, withText (expected.createCopy(), fontOf (geistMonoMedium(), textHeight))),
               1);

    // The comparison tells faces and heights apart.
    ASSERT_GT (probes::maxDifference (drawn, withText (expected.createCopy(), fontOf (geistMonoRegular(), textHeight))),
               4);
    // A height only 1.5 larger must already be visible, otherwise the match above would say
    // nothing about the text height.
    ASSERT_GT (
        probes::maxDifference (drawn, withText (expected.createCopy(), fontOf (geistMonoMedium(), textHeight + 1.5f))),
        4);
}

INSTANTIATE_TEST_SUITE_P (QuarnLookAndFeel, QuarnToggle,
                          ::testing::Values (ToggleCase { "OffShort", 60, 13, false, false },
                                             ToggleCase { "OffHighlighted", 60, 16, false, true },
                                             ToggleCase { "OnTallCapped", 90, 40, true, false },
                                             ToggleCase { "OnHighlightedCapped", 90, 24, true, true }));

//==============================================================================
// A slider laid out so the knob's own numbers are easy to follow.
struct RotaryFixture
{
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    const juce::Colour fill { 0xff40c0e0 };

    RotaryFixture()
    {
        slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
        // An empty value text keeps the disc free for pixel probes. The value text test replaces
        // this function to get its text drawn.
        slider.textFromValueFunction = [] (double) { return juce::String(); };
    }

    // A square knob of `size` at the origin, its arc from 7:30 to 4:30 filled to `pos`.
    juce::Image draw (quarn::LookAndFeel& laf, int size, float scale, float pos)
    {
        return probes::render (size, size, scale,
                               [&] (juce::Graphics& g)
                               { laf.drawRotarySlider (g, 0, 0, size, size, pos, -0.75f * pi, 0.75f * pi, slider); });
    }
};

// Knob geometry from the layout rule, for a square slider at the origin.
struct RotaryGeometry
{
    // Outer radius, line width, radius of the arc's centre line, disc radius and centre. A size of
    // 206 gives r 100, lw 12, ra 94, rd 83.2 and a centre at 103; a size of 26 gives 10, 2.2, 8.9,
    // 6.92 and 13.
    float r, lw, ra, rd, cx, cy;

    explicit RotaryGeometry (int size)
    {
        // A margin of 3 units is left on each side, which is also why the centre is at 3 + w / 2.
        const float w = (float) size - 6.0f;
        r = w / 2.0f;
        lw = std::max (0.12f * r, 2.2f);
        ra = r - lw / 2.0f;
        // The arc's inner edge is half a line width inside ra and the disc's edge is 0.9 of one,
        // which leaves a gap of 0.4 lw. With lw 12 the gap runs from 83.2 to 88.
        rd = ra - 0.9f * lw;
        cx = cy = 3.0f + w / 2.0f;
    }
};

// The pixel whose centre lies nearest to the point at `radius` from the centre, at the clockwise
// angle from 12 o'clock, at `scale` pixels per unit.
juce::Point<int> pixelAt (const RotaryGeometry& k, float angle, float radius, float scale)
{
    // Angles run clockwise from the top and y grows downwards, hence sine for x and a subtracted
    // cosine for y. Rounding down picks the pixel that contains the point, since pixel n spans n
    // to n + 1.
    return { (int) std::floor ((k.cx + radius * std::sin (angle)) * scale),
             (int) std::floor ((k.cy - radius * std::cos (angle)) * scale) };
}

TEST (QuarnRotary, TrackValueArcAndShadedDisc)
{
    RotaryFixture f;
    quarn::LookAndFeel laf;
    // Chosen so that the outer radius is exactly 100 and the line width 12, well above its lower
    // limit of 2.2.
    const int size = 206;
    const RotaryGeometry k (size);
    ASSERT_FLOAT_EQ (k.lw, 12.0f);

    // Four pixels per unit, so that the 1-unit disc outline covers whole pixels.
    const float scale = 4.0f;
    // Position 0.5 is halfway from -0.75 pi to 0.75 pi, so the filled part ends exactly at 12
    // o'clock.
    const auto image = f.draw (laf, size, scale, 0.5f);
    auto at = [&] (float angle, float radius)
    {
        auto p = pixelAt (k, angle, radius, scale);
        return probes::pixel (image, p.x, p.y);
    };

    // The value arc runs from the start to the top, the track on to the end; nothing at the bottom.
    for (float offset : { -5.5f, 0.0f, 5.5f })
    {
        // The offsets stop 0.5 short of the half width of 6, so the probes cover nearly the whole
        // stroke yet stay clear of its blended edges. Negative angles are on the left, in the
        // filled part.
        EXPECT_TRUE (probes::near (at (-0.5f * pi, k.ra + offset), f.fill, 1)) << offset;
        EXPECT_TRUE (probes::near (at (0.5f * pi, k.ra + offset), Palette::knobTrack, 1)) << offset;
        EXPECT_TRUE (probes::near (at (-0.25f * pi, k.ra + offset), f.fill, 1)) << offset;
        EXPECT_TRUE (probes::near (at (0.25f * pi, k.ra + offset), Palette::knobTrack, 1)) << offset;
    }
    // The arcs leave the quarter from 4:30 to 7:30 open, and the bottom lies in its middle.
    EXPECT_EQ (at (pi, k.ra).getAlpha(), 0);
    EXPECT_EQ (at (0.5f * pi, k.ra + k.lw / 2.0f + 0.5f).getAlpha(), 0);
    // Halfway between the disc's edge at 83.2 and the track's inner edge at 88, so at 85.6. The
    // disc outline reaches only to 83.7, which leaves this point transparent.
    EXPECT_EQ (at (0.5f * pi, (k.rd + k.ra - k.lw / 2.0f) / 2.0f).getAlpha(), 0);

    // Radial gradient: the inner colour at its centre, and at the disc centre the mix at
    // |(0.4, 0.5)| / |(1.0, 1.3)| of the way to the outer colour.
    const auto inner = Palette::barTop.brighter (0.12f);
    const auto outer = Palette::knobFace.darker (0.25f);
    EXPECT_PIXEL (image, (int) ((k.cx - 0.4f * k.rd) * scale), (int) ((k.cy - 0.5f * k.rd) * scale), inner, 1);
    // Both distances are in units of the disc radius, which cancels out: 0.640 / 1.640 is about
    // 0.39 of the way to the outer colour, whatever the knob's size.
    const double t = std::hypot (0.4, 0.5) / std::hypot (1.0, 1.3);
    EXPECT_PIXEL (image, (int) (k.cx * scale), (int) (k.cy * scale), probes::mix (inner, outer, t), 2);
    // The 1-unit outline on the disc's edge.
    EXPECT_TRUE (probes::near (at (0.5f * pi, k.rd), Palette::knobOutline, 1));
    // The disc is a full circle, so its outline must also be there at the bottom, where the arcs
    // have their gap.
    EXPECT_TRUE (probes::near (at (pi, k.rd), Palette::knobOutline, 1));
}

TEST (QuarnRotary, LineWidthNeverFallsBelowItsFloor)
{
    RotaryFixture f;
    quarn::LookAndFeel laf;
    // This size gives an outer radius of 10, where 0.12 r is only 1.2 and the lower limit of 2.2
    // takes over.
    const int size = 26;
    const RotaryGeometry k (size);
    ASSERT_FLOAT_EQ (k.lw, 2.2f);

    const float scale = 10.0f;
    const auto image = f.draw (laf, size, scale, 0.5f);
    // Probes along the 3 o'clock direction, which is bare track because the knob is filled only up
    // to the top.
    auto at = [&] (float radius)
    {
        auto p = pixelAt (k, 0.5f * pi, radius, scale);
        return probes::pixel (image, p.x, p.y);
    };

    // At 8.1 units from the centre: inside the 2.2-wide track (7.8 .. 10.0). With 0.12 r = 1.2 it
    // would be the disc, whose edge would then lie at 8.32.
    EXPECT_TRUE (probes::near (at (8.1f), Palette::knobTrack, 1));
    EXPECT_TRUE (probes::near (at (9.8f), Palette::knobTrack, 1));
    EXPECT_EQ (at (10.2f).getAlpha(), 0);
}

TEST (QuarnRotary, TinySlidersDrawNothingRatherThanMirroredArcs)
{
    RotaryFixture f;
    quarn::LookAndFeel laf;
    // With the 3-unit margins, sizes 0, 2 and 4 have a negative width. Size 8 still has r = 1, but
    // with the line width at 2.2 the arc radius is 1 - 1.1 = -0.1, so checking the width alone
    // would not catch it.
    for (int size : { 0, 2, 4, 8 })
    {
        // The slider sits at (2, 2) in a larger picture, so strokes that spill outside its bounds
        // would be noticed too.
        const auto image =
            probes::render (12, 12, 4.0f,
                            [&] (juce::Graphics& g)
                            { laf.drawRotarySlider (g, 2, 2, size, size, 0.7f, -0.75f * pi, 0.75f * pi, f.slider); });
        const auto blank = probes::render (12, 12, 4.0f, [] (juce::Graphics&) {});
        EXPECT_EQ (probes::maxDifference (image, blank), 0) << size;
    }
}

struct RotaryTextCase
{
    int size;
    float expectedHeight;
};

void PrintTo (const RotaryTextCase& c, std::ostream* os) { *os << c.size; }

class QuarnRotaryText : public ::testing::TestWithParam<RotaryTextCase>
{
};

TEST_P (QuarnRotaryText, ValueTextHeightIsHeldBetweenNineAndThirteen)
{
    const auto& c = GetParam();
    RotaryFixture f;
    quarn::LookAndFeel laf;
    const RotaryGeometry k (c.size);
    // Ties the table to the geometry before drawing. Size 40 has rd 13.92, which gives 7.66 and is
    // raised to 9; size 56 has rd 20.8 and gives 11.44; size 206 gives 45.76 and is lowered to 13.
    ASSERT_NEAR (juce::jlimit (9.0f, 13.0f, 0.55f * k.rd), c.expectedHeight, 0.01f);

    auto draw = [&] { return f.draw (laf, c.size, 2.0f, 0.25f); };
    const auto blank = draw();
    // Changing only the text source between the two drawings makes the value text their sole
    // difference, so the first serves as the background for the expected picture.
    f.slider.textFromValueFunction = [] (double) { return juce::String ("4.2"); };
    const auto drawn = draw();

    auto withText = [&] (float height)
    {
        auto image = blank.createCopy();
        juce::Graphics g (image);
        // The picture has two pixels per unit, but a Graphics made directly on an image works in
        // pixels. Without this scale the text would come out at half size and in the wrong place.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setColour (Palette::textPrimary);
        g.setFont (fontOf (geistMonoRegular(), height));
        // The value text is centred in the square that encloses the disc, not in the whole slider
        // area.
        g.drawText ("4.2", juce::Rectangle<float> (k.cx - k.rd, k.cy - k.rd, 2.0f * k.rd, 2.0f * k.rd),
                    juce::Justification::centred, true);
        return image;
    };
    EXPECT_LE (probes::maxDifference (drawn, withText (c.expectedHeight)), 1);
    ASSERT_GT (probes::maxDifference (drawn, withText (c.expectedHeight + 1.0f)), 4);
}

INSTANTIATE_TEST_SUITE_P (QuarnLookAndFeel, QuarnRotaryText,
                          ::testing::Values (RotaryTextCase { 40, 9.0f }, RotaryTextCase { 56, 0.55f * 20.8f },
                                             RotaryTextCase { 206, 13.0f }));

//==============================================================================
// The face colour of a bar cell at height y (design units), from the gradient's stops.
juce::Colour barFace (float y, float top, float height, bool pressed)
{
    // Position within the face from 0 at its top to 1 at its bottom, clamped so that heights
    // outside the face take the nearest end colour.
    const double p = juce::jlimit (0.0, 1.0, (double) ((y - top) / height));
    // Pressed bars blend between two colours; bars at rest have a third stop halfway down. At
    // rest, y 3.05 in a face from 0.6 with height 18.8 gives p = 0.13, so 0.26 of the way from
    // barTop to barMiddle.
    if (pressed)
        return probes::mix (Palette::barPressedTop, Palette::barPressedBottom, p);
    return p < 0.5 ? probes::mix (Palette::barTop, Palette::barMiddle, p / 0.5)
                   : probes::mix (Palette::barMiddle, Palette::surface, (p - 0.5) / 0.5);
}

struct BarCellProbe
{
    int x, y; // pixels at 10 pixels per unit of a 40 x 20 cell
    // When set, only the alpha is compared and colour is ignored, which is why such entries leave
    // it empty.
    bool transparent;
    juce::Colour colour;
};

TEST (BarBackground, SquareEndsCarryDividerAndHighlightColumn)
{
    // The face lies 0.6 units inside the top and bottom edges, so in a cell 20 high it runs from
    // 0.6 to 19.4.
    constexpr float scale = 10.0f, ft = 0.6f, fh = 20.0f - 1.2f;
    for (bool pressed : { false, true })
    {
        const auto image =
            probes::render (40, 20, scale,
                            [&] (juce::Graphics& g) {
                                // The three flags are round left end, round right end and pressed.
                                quarn::drawBarBackground (g, { 0.0f, 0.0f, 40.0f, 20.0f }, 4.0f, false, false, pressed);
                            });
        // The gradient is evaluated at the pixel's centre: row 100 at ten pixels per unit is y
        // 10.05.
        auto face = [&] (int py) { return barFace (((float) py + 0.5f) / scale, ft, fh, pressed); };
        // Row 11 is y 1.15, just below the face's top at 0.6, and row 189 is y 18.95, just above
        // its bottom at 19.4. Expected highlight and shadow are translucent white and black laid
        // over the face colour of that same row.
        const BarCellProbe cells[] = {
            { 1, 1, false, Palette::inset },                                         // square corner: the rim
            { 200, 100, false, face (100) },                                         // the face
            { 200, 30, false, face (30) },                                           // upper face
            { 200, 160, false, face (160) },                                         // lower face
            { 40, 11, false, probes::over (face (11), juce::Colours::white, 0.05) }, // highlight reaches the square end
            { 200, 189, false, probes::over (face (189), juce::Colours::black, 0.4) }, // shadow
            { 395, 100, false, Palette::divider },                                     // divider at the right
            { 5, 100, false, probes::over (face (100), juce::Colours::white, 0.04) },  // faint left column
        };
        for (const auto& p : cells)
            EXPECT_PIXEL (image, p.x, p.y, p.colour, 2) << (pressed ? " pressed" : " at rest");
    }
}

TEST (BarBackground, RoundedEndsHaveNeitherDividerNorColumn)
{
    constexpr float scale = 10.0f, ft = 0.6f, fh = 20.0f - 1.2f;
    const auto image =
        probes::render (40, 20, scale,
                        [&] (juce::Graphics& g) {
                            quarn::drawBarBackground (g, { 0.0f, 0.0f, 40.0f, 20.0f }, 4.0f, true, true, false);
                        });
    auto face = [&] (int py) { return barFace (((float) py + 0.5f) / scale, ft, fh, false); };
    // The highlight probes bracket its ends: it must start between x 4.05 and 5.05 and stop
    // between 34.55 and 36.05. With square ends the same pixel at x 40 is already highlighted.
    const BarCellProbe cells[] = {
        { 1, 1, true, {} },     // rounded corner: nothing
        { 398, 198, true, {} }, // and the opposite one
        { 200, 100, false, face (100) },
        { 392, 100, false, face (100) },     // no divider
        { 396, 100, false, Palette::inset }, // rim right of the inset face
        { 3, 100, false, Palette::inset },   // rim left of it, no column
        { 8, 100, false, face (100) },
        { 40, 11, false, face (11) }, // highlight starts a corner in
        { 50, 11, false, probes::over (face (11), juce::Colours::white, 0.05) },
        { 345, 11, false, probes::over (face (11), juce::Colours::white, 0.05) },
        { 360, 11, false, face (11) },
    };
    for (const auto& p : cells)
    {
        if (p.transparent)
            EXPECT_EQ (probes::pixel (image, p.x, p.y).getAlpha(), 0) << p.x << ", " << p.y;
        else
            EXPECT_PIXEL (image, p.x, p.y, p.colour, 2);
    }
}

TEST (BarBackground, OneRoundEndInAPlacedCell)
{
    // A cell away from the origin with a rounded left end only: the divider at its own right edge.
    const auto image =
        probes::render (70, 30, 10.0f,
                        [&] (juce::Graphics& g) {
                            // The cell covers x 20 to 58 and y 5 to 29, so drawing that assumed an
                            // origin at zero would miss the probes below.
                            quarn::drawBarBackground (g, { 20.0f, 5.0f, 38.0f, 24.0f }, 4.8f, true, false, true);
                        });
    EXPECT_EQ (probes::pixel (image, 201, 51).getAlpha(), 0);
    // Pixel 575 is x 57.55, within the last unit before the cell's right edge at 58.
    EXPECT_PIXEL (image, 575, 170, Palette::divider, 1);
    EXPECT_PIXEL (image, 203, 170, Palette::inset, 1);
    // The face starts at 5 + 0.6 and is 24 - 1.2 high, so y 17.05 is just past its middle, in the
    // two-colour pressed gradient.
    EXPECT_PIXEL (image, 400, 170, barFace (17.05f, 5.6f, 24.0f - 1.2f, true), 2);
    // At x 58.55 the probe is beyond the cell, where nothing may have been painted.
    EXPECT_EQ (probes::pixel (image, 585, 170).getAlpha(), 0);
}
} // namespace
