/*
 * Checks a combo box and popup menu look-and-feel in two ways: by calling its measuring and layout
 * methods and comparing the numbers, and by painting into an off-screen image and reading pixels
 * back. Expected texts are not stored as pictures; they are drawn a second time with a font built
 * here and the two images are compared. Tests run over a table of cases share one pattern: a case
 * struct, a PrintTo for it, an empty fixture and an instantiation list. In the finer renders a
 * probe is given in design units, multiplied by the scale and truncated to a pixel, so the scale
 * decides how near an edge it can lie. Each test makes its own look-and-feel, so changed tints
 * never carry over to the next.
 */
#include "lookandfeel/BarComboLookAndFeel.h"
#include "lookandfeel/Palette.h"
#include "support/PixelProbes.h"

#include <FrameworkFonts.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace
{
// Also the face of the combo box's text field, which the BarComboBox tests probe: changing it for
// the menu alone breaks them too.
const juce::Colour menuFace (0xff1c2022);
const juce::Colour menuOutline (0xff50575b);
const juce::Colour separatorLine (0xff3b4246);

// The popup-menu font rebuilt here from the embedded bytes: Geist Mono Regular, 10.5, kerning 0.035.
juce::Font expectedMenuFont()
{
    juce::Font f (juce::Typeface::createSystemTypefaceFor (FrameworkFonts::GeistMonoRegular_ttf,
                                                           (size_t) FrameworkFonts::GeistMonoRegular_ttfSize));
    // Both calls return a changed copy, so height and kerning have to be chained. Text widths
    // depend on both, and the size and text tests below compare against this font.
    return f.withHeight (10.5f).withExtraKerningFactor (0.035f);
}

TEST (BarComboLookAndFeel, StartsWithItsDefaultTints)
{
    // The tints are public fields that an owner may overwrite, so these are the values in force
    // until it does.
    quarn::BarComboLookAndFeel laf;
    EXPECT_EQ (laf.tickColour.getARGB(), 0xffe8b35eu);
    EXPECT_EQ (laf.highlightFill.getARGB(), 0xff39362fu);
    EXPECT_EQ (laf.tickedFill.getARGB(), 0xff292a27u);
    // The cell at the left of the box has rounded corners unless this is cleared;
    // CellChevronAndTextField draws both forms.
    EXPECT_TRUE (laf.roundLeftCell);
    // It keeps the base scheme.
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId), Palette::accent);
}

TEST (BarComboLookAndFeel, EveryFontIsThePopupMenuFont)
{
    // The label gets a font of 17 first, so a getLabelFont that merely handed back the label's own
    // font would fail on the height.
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox box;
    juce::Label label;
    label.setFont (juce::Font (17.0f));
    for (const auto& font : { laf.getPopupMenuFont(), laf.getComboBoxFont (box), laf.getLabelFont (label) })
    {
        // Compares pointers, not names: the three fonts must share the one typeface the
        // look-and-feel holds, not an equal one loaded again.
        EXPECT_EQ (font.getTypefacePtr(), laf.monoRegular);
        EXPECT_FLOAT_EQ (font.getHeight(), 10.5f);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.035f);
    }
}

//==============================================================================
struct ItemSizeCase
{
    // Shown in failure messages through PrintTo. The instantiation passes no name generator, so
    // the tests themselves are numbered.
    const char* name;
    juce::String text;
    bool separator;
    // The height the menu proposes. The cases vary it from 12 to 40 while the expected height
    // stays 8 for a separator and 23 for an item, which shows that it is ignored.
    int standardHeight;
    int expectedHeight;
    int clamp; // 0: the measured width, else the limit it must be held to
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo (const ItemSizeCase& c, std::ostream* os) { *os << c.name; }

class BarComboItemSize : public ::testing::TestWithParam<ItemSizeCase>
{
};

TEST_P (BarComboItemSize, FixedHeightsAndAWidthHeldTo160To360)
{
    const auto& c = GetParam();
    quarn::BarComboLookAndFeel laf;
    // Starts from values no case expects, so a result that is never written fails instead of
    // passing by chance.
    int w = -1, h = -1;
    laf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, w, h);
    EXPECT_EQ (h, c.expectedHeight);

    // The rule for the width: the text rounded up to whole pixels, plus 48. Empty text measures 0
    // + 48 = 48, which the lower limit raises to 160.
    const int measured = (int) std::ceil (expectedMenuFont().getStringWidthFloat (c.text)) + 48;
    if (c.clamp == 0)
    {
        // The bounds are strict and checked first: a text that had reached a limit would no longer
        // show that the measured width is passed through. A font change that moves it there stops
        // the test here.
        ASSERT_GT (measured, 160);
        ASSERT_LT (measured, 360);
        EXPECT_EQ (w, measured);
    }
    else
    {
        // Confirms that the text really calls for the limit named in the case, so that a fixed
        // width of 160 or 360 is not accepted for a text that should have been measured.
        ASSERT_TRUE (c.clamp == 160 ? measured <= 160 : measured >= 360);
        EXPECT_EQ (w, c.clamp);
    }
}

INSTANTIATE_TEST_SUITE_P (
    BarComboLookAndFeel, BarComboItemSize,
    ::testing::Values (ItemSizeCase { "Separator", {}, true, 30, 8, 160 },
                       ItemSizeCase { "SeparatorInShortMenu", {}, true, 12, 8, 160 },
                       ItemSizeCase { "EmptyText", {}, false, 40, 23, 160 },
                       ItemSizeCase { "ShortText", "Init", false, 17, 23, 160 },
                       ItemSizeCase { "MediumText", "Tape Warmth 02 (user preset, dark)", false, 23, 23, 0 },
                       ItemSizeCase { "TrailingSpacesCount", "Tape Warmth 02 dark room      ", false, 23, 23, 0 },
                       ItemSizeCase { "LongText", juce::String::repeatedString ("Long preset name ", 6), false, 35, 23,
                                      360 }));

// The table's case with trailing spaces measures expected and actual width the same way, so both
// would agree even if the measurement dropped the spaces. Comparing two texts that differ by six
// trailing spaces settles that they count.
TEST (BarComboLookAndFeel, WhiteSpaceWidensTheIdealWidth)
{
    quarn::BarComboLookAndFeel laf;
    int plain = 0, spaced = 0, h = 0;
    laf.getIdealPopupMenuItemSize ("Tape Warmth 02 dark room", false, 23, plain, h);
    laf.getIdealPopupMenuItemSize ("Tape Warmth 02 dark room      ", false, 23, spaced, h);
    // At the lower limit the plain width would be 160 whatever the text, and the comparison below
    // would say less about the spaces.
    ASSERT_GT (plain, 160);
    EXPECT_GT (spaced, plain);
}

//==============================================================================
struct OptionsCase
{
    // The label's height differs from 23 in all four cases, yet the menu's item height must be 23,
    // so it cannot have been taken from the label.
    int width, labelHeight;
};

void PrintTo (const OptionsCase& c, std::ostream* os) { *os << c.width; }

class BarComboMenuOptions : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P (BarComboMenuOptions, TargetTheBoxAtLeast160WideInOneColumn)
{
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox box;
    box.addItemList ({ "Soft", "Hard", "Tube", "Tape" }, 1);
    // Ids start at 1 in the list above, so 3 is "Tube". It must come back both as the item to
    // scroll to and as the one selected at the start.
    box.setSelectedId (3, juce::dontSendNotification);
    box.setSize (GetParam().width, 24);
    juce::Label label;
    label.setSize (GetParam().width, GetParam().labelHeight);

    const auto options = laf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 3);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 3);
    // The menu is as wide as its box but at least 160: boxes of 90 and 159 give 160, while 161 and
    // 240 keep their own width.
    EXPECT_EQ (options.getMinimumWidth(), std::max (160, GetParam().width));
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 23);
}

INSTANTIATE_TEST_SUITE_P (BarComboLookAndFeel, BarComboMenuOptions,
                          ::testing::Values (OptionsCase { 90, 24 }, OptionsCase { 159, 17 }, OptionsCase { 161, 40 },
                                             OptionsCase { 240, 24 }));

struct TextPositionCase
{
    int width, height;
};

void PrintTo (const TextPositionCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class BarComboText : public ::testing::TestWithParam<TextPositionCase>
{
};

TEST_P (BarComboText, StartsRightOfTheCell)
{
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox box;
    box.setSize (GetParam().width, GetParam().height);
    juce::Label label;
    laf.positionComboBoxText (box, label);
    // The text starts 9 right of the 38-wide cell and ends 4 before the box's right edge: 160 wide
    // gives 47 to 156, a width of 109. At 60 there are 9 left; at 30 the sum is -21, and the width
    // must be held at 0 rather than go negative.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (47, 0, std::max (0, GetParam().width - 51), GetParam().height));
    // Positioning the text also sets the label's font, so a label fresh from its constructor needs
    // no further call.
    EXPECT_EQ (label.getFont().getTypefacePtr(), laf.monoRegular);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10.5f);
}

INSTANTIATE_TEST_SUITE_P (BarComboLookAndFeel, BarComboText,
                          ::testing::Values (TextPositionCase { 160, 24 }, TextPositionCase { 220, 18 },
                                             TextPositionCase { 60, 40 }, TextPositionCase { 30, 24 }));

//==============================================================================
TEST (BarComboPopup, BackgroundIsAFlatFaceWithARoundedOutline)
{
    quarn::BarComboLookAndFeel laf;
    // Rendered at scale 1, so the one-pixel outline fills the outermost pixels: column 79 and row
    // 39 are the last ones. The tolerance of 1 there allows for rounding in the blend.
    const auto image =
        probes::render (80, 40, 1.0f, [&] (juce::Graphics& g) { laf.drawPopupMenuBackground (g, 80, 40); });
    EXPECT_PIXEL (image, 40, 20, menuFace, 0);
    EXPECT_PIXEL (image, 0, 0, menuFace, 0); // outside the rounded outline the face shows
    EXPECT_PIXEL (image, 40, 0, menuOutline, 1);
    EXPECT_PIXEL (image, 40, 39, menuOutline, 1);
    EXPECT_PIXEL (image, 0, 20, menuOutline, 1);
    EXPECT_PIXEL (image, 79, 20, menuOutline, 1);
}

TEST (BarComboPopup, SeparatorIsOneLineTenPixelsIn)
{
    quarn::BarComboLookAndFeel laf;
    const auto image = probes::render (
        200, 12, 1.0f,
        [&] (juce::Graphics& g) {
            // The item starts at row 2 and is 8 high, so its line falls on row 2 + 8 / 2 = 6.
            // Active, highlighted and ticked are all set and a text is given, and none of them may
            // leave a mark on a separator.
            laf.drawPopupMenuItem (g, { 0, 2, 200, 8 }, true, true, true, true, false, "ignored", {}, nullptr, nullptr);
        });
    EXPECT_PIXEL (image, 10, 6, separatorLine, 0);
    EXPECT_PIXEL (image, 100, 6, separatorLine, 0);
    EXPECT_PIXEL (image, 189, 6, separatorLine, 0);
    // The neighbours on all four sides of the line, then the item's first row, which a highlight
    // fill would have coloured.
    for (auto p : { juce::Point<int> (9, 6), juce::Point<int> (190, 6), juce::Point<int> (100, 5),
                    juce::Point<int> (100, 7), juce::Point<int> (100, 2) })
        EXPECT_EQ (probes::pixel (image, p.x, p.y).getAlpha(), 0) << p.x << ", " << p.y;
}

struct ItemFillCase
{
    const char* name;
    bool highlighted, ticked, active;
    // Replaces the three tints before drawing, to show that the item takes them from the fields at
    // that moment and not from built-in values.
    bool editorTints;
};

void PrintTo (const ItemFillCase& c, std::ostream* os) { *os << c.name; }

class BarComboItemFill : public ::testing::TestWithParam<ItemFillCase>
{
};

TEST_P (BarComboItemFill, HighlightTickedOrPlain)
{
    const auto& c = GetParam();
    quarn::BarComboLookAndFeel laf;
    if (c.editorTints)
    {
        laf.tickColour = juce::Colour (0xffc7a1f5);
        laf.highlightFill = juce::Colour (0xff393040);
        laf.tickedFill = juce::Colour (0xff2e2933);
    }

    // At 4 pixels a unit, x = 2.1 becomes pixel 8, the first inside an edge at 2, and 1.9 becomes
    // pixel 7, the last outside it. On the right 197.9 and 198.1 give 791 and 792, either side of
    // 198.
    const float scale = 4.0f;
    const auto image = probes::render (200, 23, scale,
                                       [&] (juce::Graphics& g)
                                       {
                                           laf.drawPopupMenuItem (g, { 0, 0, 200, 23 }, false, c.active, c.highlighted,
                                                                  c.ticked, false, "Tube", {}, nullptr, nullptr);
                                       });

    const bool filled = c.highlighted || c.ticked;
    // Highlight wins over ticked when both are set. For a plain item the value is tickedFill but
    // goes unused, as the checks look at filled first.
    const auto fill = c.highlighted ? laf.highlightFill : laf.tickedFill;
    // The fill spans x = 2 .. 198, the item's full height, and the text leaves the far right alone.
    for (auto p :
         { juce::Point<float> (2.1f, 1.0f), juce::Point<float> (120.0f, 11.5f), juce::Point<float> (197.9f, 22.0f) })
    {
        const auto colour = probes::pixel (image, (int) (p.x * scale), (int) (p.y * scale));
        if (filled)
            EXPECT_TRUE (probes::near (colour, fill, 0)) << p.x << ", " << p.y;
        else
            EXPECT_EQ (colour.getAlpha(), 0) << p.x << ", " << p.y;
    }
    // Pixel row 40 is 10 units down, well inside the item's height, so a transparent pixel here
    // means that the fill stops short of the edge and not that the row was missed.
    EXPECT_EQ (probes::pixel (image, (int) (1.9f * scale), 40).getAlpha(), 0);
    EXPECT_EQ (probes::pixel (image, (int) (198.1f * scale), 40).getAlpha(), 0);

    // The tick around (X, Y) = (10 + 21 / 2, 23 / 2) = (20, 11), from (X - 5, Y) over (X - 1, Y + 4) to
    // (X + 6, Y - 4), 1.7 wide with round ends; in full tick colour even on an inactive item. The
    // probes lie within 0.6 of the ends, outside a tick moved by one unit.
    for (auto p : { juce::Point<float> (14.6f, 11.0f), juce::Point<float> (26.0f, 6.4f),
                    juce::Point<float> (26.0f, 7.6f), juce::Point<float> (19.0f, 15.0f) })
    {
        const auto colour = probes::pixel (image, (int) (p.x * scale), (int) (p.y * scale));
        // Ticked is asked first because a ticked item is also filled: the tick lies over the fill.
        // For unticked items the same points must show the bare fill or nothing.
        if (c.ticked)
            EXPECT_TRUE (probes::near (colour, laf.tickColour, 1)) << p.x << ", " << p.y;
        else if (filled)
            EXPECT_TRUE (probes::near (colour, fill, 0)) << p.x << ", " << p.y;
        else
            EXPECT_EQ (colour.getAlpha(), 0) << p.x << ", " << p.y;
    }
    // The tick's left end is at 15 and its round cap reaches 0.85 further, to 14.15, so 13.9 must
    // be untouched. The values are compared exactly, with transparent black where the item has no
    // fill.
    EXPECT_EQ (probes::pixel (image, (int) (13.9f * scale), (int) (11.0f * scale)).getARGB(),
               (filled ? fill : juce::Colour()).getARGB());
}

// The inactive case is ticked, so that the tick's full colour can be told from the dimming that
// inactive texts and icons get.
INSTANTIATE_TEST_SUITE_P (BarComboLookAndFeel, BarComboItemFill,
                          ::testing::Values (ItemFillCase { "Plain", false, false, true, false },
                                             ItemFillCase { "Highlighted", true, false, true, false },
                                             ItemFillCase { "Ticked", false, true, true, false },
                                             ItemFillCase { "TickedAndHighlighted", true, true, true, false },
                                             ItemFillCase { "TickedInactive", false, true, false, false },
                                             ItemFillCase { "EditorTintsHighlighted", true, false, true, true },
                                             ItemFillCase { "EditorTintsTicked", false, true, true, true }));

// A square red picture, to see where an item's icon goes.
std::unique_ptr<juce::Drawable> makeIcon()
{
    // The 10 x 10 shape is smaller than the space for the icon, so the test also shows that icons
    // are scaled up to fit. The caller owns the drawable and lends a plain pointer to the drawing
    // call.
    auto icon = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    icon->setPath (square);
    icon->setFill (juce::Colours::red);
    return icon;
}

TEST (BarComboPopup, IconSitsInTheTickColumnUnlessTheItemIsTicked)
{
    quarn::BarComboLookAndFeel laf;
    const auto icon = makeIcon();
    auto draw = [&] (bool ticked, bool active)
    {
        return probes::render (200, 23, 1.0f,
                               [&] (juce::Graphics& g) {
                                   // Text and shortcut are left out, so whatever shows in the
                                   // column comes from the icon, the tick or the fill.
                                   laf.drawPopupMenuItem (g, { 0, 0, 200, 23 }, false, active, false, ticked, false, {},
                                                          {}, icon.get(), nullptr);
                               });
    };
    // Placed centred within (13, 3, 21 - 6, 23 - 6): a 15 x 15 square at (13, 4).
    const auto withIcon = draw (false, true);
    // The square covers 13 to 28 across and 4 to 19 down. These two pixels sit one in from
    // opposite corners; the three after them lie to the left, to the right and above.
    EXPECT_PIXEL (withIcon, 14, 5, juce::Colours::red, 1);
    EXPECT_PIXEL (withIcon, 27, 18, juce::Colours::red, 1);
    EXPECT_EQ (probes::pixel (withIcon, 12, 11).getAlpha(), 0);
    EXPECT_EQ (probes::pixel (withIcon, 29, 11).getAlpha(), 0);
    EXPECT_EQ (probes::pixel (withIcon, 20, 2).getAlpha(), 0);

    const auto inactive = draw (false, false);
    // An inactive item's icon is drawn at 0.4 opacity onto a transparent image, so the alpha
    // itself shows the dimming: 0.4 x 255 = 102.
    EXPECT_NEAR (probes::pixel (inactive, 14, 5).getAlpha(), 0.4 * 255, 2);

    const auto ticked = draw (true, true);
    // Both points lie inside the icon's square but clear of the tick's strokes, so they show the
    // ticked fill only if the icon was left out.
    EXPECT_PIXEL (ticked, 14, 5, laf.tickedFill, 0);
    EXPECT_PIXEL (ticked, 27, 18, laf.tickedFill, 0);
}

// The texts of an item, drawn here from the layout rule onto a copy of the item without them.
struct ItemTextCase
{
    const char* name;
    bool active, highlighted, subMenu;
    const char* shortcut;
    bool ownColour;
};

void PrintTo (const ItemTextCase& c, std::ostream* os) { *os << c.name; }

class BarComboItemText : public ::testing::TestWithParam<ItemTextCase>
{
};

TEST_P (BarComboItemText, TextShortcutAndSubmenuMarkInTheirCells)
{
    const auto& c = GetParam();
    quarn::BarComboLookAndFeel laf;
    // Offset from the origin and narrower than the image, so a layout that forgot the area's x, y
    // or width would put the texts elsewhere than expected.
    const juce::Rectangle<int> area (3, 2, 190, 23);
    const juce::Colour own (0xff80d0a0);
    // The case's name chooses the text: renaming "LongTextEllipsis" here or in the list alone
    // would quietly test the short text instead.
    const juce::String text (juce::String (c.name) == "LongTextEllipsis"
                                 ? "Vintage tape with a much longer name than fits"
                                 : "Vintage tape");
    const juce::String shortcut (c.shortcut);

    auto draw = [&] (const juce::String& t, bool sub, const juce::String& keys)
    {
        return probes::render (200, 27, 2.0f,
                               [&] (juce::Graphics& g)
                               {
                                   laf.drawPopupMenuItem (g, area, false, c.active, c.highlighted, false, sub, t, keys,
                                                          nullptr, c.ownColour ? &own : nullptr);
                               });
    };
    const auto drawn = draw (text, c.subMenu, shortcut);
    // The same item with its fill but no texts, so the texts are the one thing the block below has
    // to add.
    auto expected = draw ({}, false, {});

    {
        juce::Graphics g (expected);
        // The expected image is already 2 pixels a unit, so the drawing needs the same scale for
        // its coordinates to be in design units.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        // Set once for mark, shortcut and text alike: an item's own colour replaces the usual one
        // for all three, and an inactive item dims all three to 0.4. Highlighting does not enter
        // into it.
        g.setColour ((c.ownColour ? own : Palette::textSecondary).withMultipliedAlpha (c.active ? 1.0f : 0.4f));
        g.setFont (expectedMenuFont());
        // The text starts after the 21-wide tick column and a margin of 10, at 3 + 31 = 34. The
        // width left is 190 - 20 - 21 = 149, ending at 183, 10 before the area's right edge.
        const int tx = area.getX() + 21 + 10;
        int rw = (area.getWidth() - 20) - 21;
        // Space is taken from the right, so the order matters: the mark first, then the shortcut,
        // and the text gets the rest. With both, the mark covers 169 to 183, the shortcut 114 to
        // 169, and the text keeps 80 units from 34.
        if (c.subMenu)
        {
            g.drawText (">", tx + rw - 14, area.getY(), 14, 23, juce::Justification::centred, true);
            rw -= 14;
        }
        if (shortcut.isNotEmpty())
        {
            g.drawText (shortcut, tx + rw - 55, area.getY(), 55, 23, juce::Justification::centredRight, true);
            rw -= 55;
        }
        g.drawText (text, tx, area.getY(), rw, 23, juce::Justification::centredLeft, true);
    }
    EXPECT_LE (probes::maxDifference (drawn, expected), 1);
    // Guards the comparison above: had neither side drawn a text, the two images would match and
    // prove nothing.
    ASSERT_GT (probes::maxDifference (drawn, draw ({}, false, {})), 40);
}

// The last case overflows twice: the long text, and a shortcut of sixteen characters in 55 units.
INSTANTIATE_TEST_SUITE_P (
    BarComboLookAndFeel, BarComboItemText,
    ::testing::Values (ItemTextCase { "Plain", true, false, false, "", false },
                       ItemTextCase { "HighlightedKeepsTextColour", true, true, false, "", false },
                       ItemTextCase { "Inactive", false, false, true, "Ctrl+S", false },
                       ItemTextCase { "SubmenuAndShortcut", true, false, true, "Ctrl+S", false },
                       ItemTextCase { "OwnColour", true, true, false, "F2", true },
                       ItemTextCase { "OwnColourInactive", false, false, true, "", true },
                       ItemTextCase { "LongTextEllipsis", true, false, false, "Shift+Ctrl+Alt+P", false }));

//==============================================================================
// The combo box as a bar: a 38-wide cell, then the text field.
struct ComboProbe
{
    // Design units; the test multiplies them by its scale of 10.
    float x, y; // design units
    juce::Colour colour;
};

TEST (BarComboBox, CellChevronAndTextField)
{
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox box;
    box.setSize (160, 24);
    // The face lies inside a rim 0.6 wide at top and bottom: it starts at ft and is fh = 22.8
    // high, so it ends at 23.4.
    constexpr float scale = 10.0f, ft = 0.6f, fh = 24.0f - 1.2f;
    const auto image = probes::render (
        160, 24, scale, [&] (juce::Graphics& g) { laf.drawComboBox (g, 160, 24, false, 0, 0, 160, 24, box); });

    // The centre of pixel row 120 at scale 10 is 120.5 / 10 = 12.05. That is (12.05 - 0.6) / 22.8
    // = 0.502 down the face, just into the lower half, where the blend has got to 0.0044.
    const auto cellFace = probes::mix (Palette::barMiddle, Palette::surface, ((12.05f - ft) / fh - 0.5f) / 0.5f);
    const ComboProbe expected[] = {
        { 30.0f, 12.05f, cellFace },                     // cell face at rest
        { 37.5f, 12.0f, Palette::divider },              // cell divider (square right end)
        { 19.0f, 12.0f + 1.5f, Palette::textSecondary }, // chevron tip at (19, cy + 1.8)
        { 15.6f, 12.0f - 1.7f, Palette::textSecondary }, // its left end
        { 100.0f, 12.0f, menuFace },                     // text field face
        { 100.0f, 0.3f, Palette::inset },                // field rim above the face
        { 100.0f, 0.6f + fh - 0.45f, probes::over (menuFace, juce::Colours::black, 0.4) }, // field shadow
        { 159.5f, 12.0f, Palette::divider }, // field divider at the right end
        { 159.5f, 23.7f, Palette::inset },   // rim below the face
    };
    for (const auto& p : expected)
        EXPECT_PIXEL (image, (int) (p.x * scale), (int) (p.y * scale), p.colour, 2) << " at " << p.x << ", " << p.y;
    // The rounded left end.
    EXPECT_EQ (probes::pixel (image, 2, 2).getAlpha(), 0);

    laf.roundLeftCell = false;
    const auto square = probes::render (
        160, 24, scale, [&] (juce::Graphics& g) { laf.drawComboBox (g, 160, 24, false, 0, 0, 160, 24, box); });
    // The pixel that was transparent a moment ago now holds the rim, so the corner is filled right
    // out.
    EXPECT_PIXEL (square, 2, 2, Palette::inset, 0);
}

TEST (BarComboBox, PressedAndAccentedWhileItsMenuIsOpen)
{
    quarn::BarComboLookAndFeel laf;
    // Held by pointer so that the test can destroy the box at a chosen point, before any message
    // loop runs.
    auto box = std::make_unique<juce::ComboBox>();
    box->addItemList ({ "Soft", "Hard" }, 1);
    box->setSize (160, 24);
    constexpr float scale = 10.0f, ft = 0.6f, fh = 24.0f - 1.2f;
    auto draw = [&] (bool buttonDown)
    {
        return probes::render (160, 24, scale,
                               [&] (juce::Graphics& g)
                               { laf.drawComboBox (g, 160, 24, buttonDown, 0, 0, 160, 24, *box); });
    };
    // Already in pixels: the face of the cell at (30, 12) units, and the chevron's tip at (19,
    // 13.5).
    const juce::Point<int> face (300, 120), tip ((int) (19.0f * scale), (int) (13.5f * scale));
    const auto restingFace = probes::mix (Palette::barMiddle, Palette::surface, ((12.05f - ft) / fh - 0.5f) / 0.5f);

    // The mouse button alone changes nothing.
    const auto down = draw (true);
    EXPECT_PIXEL (down, face.x, face.y, restingFace, 2);
    EXPECT_PIXEL (down, tip.x, tip.y, Palette::textSecondary, 1);

    // Return marks the menu open at once and opens its window later from the message loop; the
    // box is gone before the loop runs again, so no window is made here.
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (box->isPopupActive());
    // The button is up in this drawing, so the pressed look can come only from the box's open
    // menu.
    const auto open = draw (false);
    // While open, one blend runs over the whole height of the face, so the fraction is 0.502 as it
    // stands, not halved as at rest.
    EXPECT_PIXEL (open, face.x, face.y,
                  probes::mix (Palette::barPressedTop, Palette::barPressedBottom, (12.05f - ft) / fh), 2);
    EXPECT_PIXEL (open, tip.x, tip.y, Palette::accent, 1);
    // Inside the text field, which keeps its face while the cell looks pressed.
    EXPECT_PIXEL (open, 1000, 120, menuFace, 0);

    box->hidePopup();
    ASSERT_FALSE (box->isPopupActive());
    // Hiding the menu has to bring back the resting look, with nothing remembered from the open
    // state.
    const auto closed = draw (false);
    EXPECT_PIXEL (closed, face.x, face.y, restingFace, 2);
    EXPECT_PIXEL (closed, tip.x, tip.y, Palette::textSecondary, 1);
    box.reset();
}

TEST (BarComboBox, NarrowBoxesDrawOnlyTheCell)
{
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox wide, narrow;
    wide.setSize (160, 24);
    const auto reference = probes::render (
        160, 24, 2.0f, [&] (juce::Graphics& g) { laf.drawComboBox (g, 160, 24, false, 0, 0, 160, 24, wide); });
    // At 38 there is no room for a text field; 30 and 12 are narrower than the cell itself, which
    // is still drawn at its full 38 units.
    for (int width : { 38, 30, 12 })
    {
        narrow.setSize (width, 24);
        // Painted into a canvas wider than the box: nothing may appear right of the cell.
        const auto image = probes::render (160, 24, 2.0f,
                                           [&] (juce::Graphics& g)
                                           { laf.drawComboBox (g, width, 24, false, 0, 0, width, 24, narrow); });
        // 76 pixels are the cell's 38 units at scale 2. It must equal the cell of a wide box
        // exactly, divider included.
        EXPECT_EQ (probes::maxDifference (image.getClippedImage ({ 0, 0, 76, 48 }).createCopy(),
                                          reference.getClippedImage ({ 0, 0, 76, 48 }).createCopy()),
                   0)
            << width;
        // The other 320 - 76 = 244 pixels, compared with an empty render of 122 units.
        EXPECT_EQ (probes::maxDifference (image.getClippedImage ({ 76, 0, 244, 48 }).createCopy(),
                                          probes::render (122, 24, 2.0f, [] (juce::Graphics&) {})),
                   0)
            << width;
    }
}

TEST (BarComboBox, TextWhenNothingSelectedUsesTheBoxColourAndLabelArea)
{
    quarn::BarComboLookAndFeel laf;
    juce::ComboBox box;
    box.setSize (180, 24);
    box.setTextWhenNothingSelected ("No preset");
    const juce::Colour boxText (0xffd0a070);
    box.setColour (juce::ComboBox::textColourId, boxText);
    juce::Label label;
    laf.positionComboBoxText (box, label);
    // Set after positioning, and unlike the usual left alignment, so the drawing has to read it
    // from the label.
    label.setJustificationType (juce::Justification::centredRight);

    const auto drawn = probes::render (
        180, 24, 2.0f, [&] (juce::Graphics& g) { laf.drawComboBoxTextWhenNothingSelected (g, box, label); });
    const auto expected =
        probes::render (180, 24, 2.0f,
                        [&] (juce::Graphics& g)
                        {
                            g.setColour (boxText);
                            g.setFont (expectedMenuFont());
                            g.drawText ("No preset", label.getBorderSize().subtractedFrom (label.getBounds()),
                                        juce::Justification::centredRight, true);
                        });
    EXPECT_LE (probes::maxDifference (drawn, expected), 1);
    ASSERT_GT (probes::maxDifference (drawn, probes::render (180, 24, 2.0f, [] (juce::Graphics&) {})), 40);

    // Without a colour of the box's own, its look-and-feel's.
    juce::ComboBox plainBox;
    // The same size as the first box, so the label placed for that one fits here as well.
    plainBox.setSize (180, 24);
    plainBox.setTextWhenNothingSelected ("No preset");
    plainBox.setLookAndFeel (&laf);
    const auto plain = probes::render (
        180, 24, 2.0f, [&] (juce::Graphics& g) { laf.drawComboBoxTextWhenNothingSelected (g, plainBox, label); });
    const auto plainExpected =
        probes::render (180, 24, 2.0f,
                        [&] (juce::Graphics& g)
                        {
                            g.setColour (Palette::textSecondary);
                            g.setFont (expectedMenuFont());
                            g.drawText ("No preset", label.getBorderSize().subtractedFrom (label.getBounds()),
                                        juce::Justification::centredRight, true);
                        });
    EXPECT_LE (probes::maxDifference (plain, plainExpected), 1);
    // The box refers to the look-and-feel without owning it, so it lets go while both still exist.
    plainBox.setLookAndFeel (nullptr);
}
} // namespace
