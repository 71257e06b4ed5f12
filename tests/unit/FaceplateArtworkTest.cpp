/*
 * Checks the path and SVG strings of FaceplateArtwork by geometry and structure, without comparing
 * against stored pictures. The section titles are parsed letter by letter and tested for position,
 * winding, repeated shapes and open counters. The icons are parsed once into XML and an outline,
 * pass a shared frame check, and then face tests of their own shape. The word marks are walked
 * element by element and must read from left to right. Tables at namespace scope feed the
 * parameterised tests, and the title table is also looped over directly by two plain tests.
 */
#include "support/SvgArtwork.h"

#include <resources/FaceplateArtwork.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iterator>
#include <map>
#include <ostream>

namespace
{
// ---------------------------------------------------------------------------------------------
// Section titles: one path-data string a letter

struct TitleCase
{
    // Character i of the word names the letter drawn by letters[i]; the repeat test relies on that
    // pairing.
    const char* word;
    const char* const* letters;
    size_t count;
    // Shared by all letters of the row, as y grows downwards: SATURATE spans 4.5 to 15.2, a cap
    // height of 10.7.
    float top, bottom;
    float right; // 0 where only the start of the row is fixed
};

void PrintTo (const TitleCase& c, std::ostream* os) { *os << c.word; }

const TitleCase titles[] = {
    {"SATURATE", FaceplateArtwork::saturateTitle, std::size (FaceplateArtwork::saturateTitle), 4.5f, 15.2f, 46.1f},
    {"GROOVE", FaceplateArtwork::grooveTitle, std::size (FaceplateArtwork::grooveTitle), 18.8f, 29.5f, 0.0f},
    {"GHOST", FaceplateArtwork::ghostTitle, std::size (FaceplateArtwork::ghostTitle), 33.8f, 44.5f, 0.0f},
};

class SectionTitleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P (SectionTitleTest, HasOneNarrowCapitalALetterInItsCells)
{
    const auto& c = GetParam();
    // Fatal, since a missing or extra path would pair the outlines with the wrong characters.
    ASSERT_EQ ((int)c.count, juce::String (c.word).length());

    juce::Path word;
    // Lies left of the row's start at 3.8, so the first letter passes the ordering check without a
    // special case.
    float previousRight = -1.0f;
    for (size_t i = 0; i < c.count; ++i)
    {
        const auto letter = juce::Drawable::parseSVGPath (c.letters[i]);
        ASSERT_FALSE (letter.isEmpty()) << i;
        const auto b = letter.getBounds();
        EXPECT_NEAR (b.getY(), c.top, 0.002f) << i;
        EXPECT_NEAR (b.getBottom(), c.bottom, 0.002f) << i;
        // With a height of 10.7, a width of 4 to 5 keeps each letter less than half as wide as it
        // is tall.
        EXPECT_GE (b.getWidth(), 4.0f) << i;
        EXPECT_LE (b.getWidth(), 5.0f) << i;
        EXPECT_GT (b.getX(), previousRight) << i; // left to right, apart
        previousRight = b.getRight();
        word.addPath (letter);
    }
    const auto b = word.getBounds();
    EXPECT_NEAR (b.getX(), 3.8f, 0.002f);
    // Only SATURATE gives a right edge, 46.1; the 0 of the other two skips this check.
    if (c.right > 0)
        EXPECT_NEAR (b.getRight(), c.right, 0.002f);
}

INSTANTIATE_TEST_SUITE_P (FaceplateArtwork, SectionTitleTest, ::testing::ValuesIn (titles));

// Coverage of a path rendered at 8 pixels a unit, with the given winding rule.
juce::Image coverage (juce::Path p, bool nonZero)
{
    // A letter 4.5 wide and 10.7 high gets an image of 36 + 4 by 86 + 4 pixels, which leaves room
    // for a margin of two pixels on each side.
    const auto b = p.getBounds();
    p.setUsingNonZeroWinding (nonZero);
    juce::Image image (juce::Image::SingleChannel, (int)std::ceil (b.getWidth() * 8) + 4,
                       (int)std::ceil (b.getHeight() * 8) + 4, true);
    juce::Graphics g (image);
    // The order matters: the path's corner moves to the origin, then the scale applies, then the
    // margin is added in pixels. Scaling first would enlarge the path's offset too and push the
    // letter out of the image.
    g.addTransform (juce::AffineTransform::translation (-b.getX(), -b.getY()).scaled (8.0f).translated (2.0f, 2.0f));
    g.setColour (juce::Colours::white);
    g.fillPath (p);
    return image;
}

TEST (SectionTitleLetters, FillTheSameWhicheverWindingRuleIsUsed)
{
    // The title painter fills an outline with the non-zero rule and cuts its inner shadow with
    // the even-odd one: counters must wind against their letters and contours must not overlap.
    for (const auto& c : titles)
        for (size_t i = 0; i < c.count; ++i)
        {
            const auto letter = juce::Drawable::parseSVGPath (c.letters[i]);
            // The winding rule does not alter the bounds, so both images have the same size and
            // can be compared pixel by pixel.
            const auto a = coverage (letter, true), b = coverage (letter, false);
            // Counts pixels whose alpha differs by more than 2 of 255, which leaves room for
            // rounding at the antialiased edges.
            int differing = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    differing += std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()) > 2 ? 1 : 0;
            EXPECT_EQ (differing, 0) << c.word << " " << i;
        }
}

TEST (SectionTitleLetters, RepeatTheSameShapeForTheSameLetter)
{
    // Every occurrence of a letter in the three titles is one glyph moved, so a wrong letter in
    // a title shows up as a shape that differs from its twin.
    std::map<juce::juce_wchar, std::vector<juce::Point<float>>> shapes;
    for (const auto& c : titles)
        for (size_t i = 0; i < c.count; ++i)
        {
            auto letter = juce::Drawable::parseSVGPath (c.letters[i]);
            // Moving the top left corner to the origin removes the letter's place in its title, so
            // that only the shape is compared.
            const auto origin = letter.getBounds().getTopLeft();
            letter.applyTransform (juce::AffineTransform::translation (-origin));
            const auto points = svgtest::flattened (letter);
            const auto ch = juce::String (c.word)[(int)i];
            auto known = shapes.find (ch);
            // The first occurrence becomes the reference for the later ones, across titles too:
            // the R of GROOVE is compared with the R of SATURATE.
            if (known == shapes.end())
            {
                shapes[ch] = points;
                continue;
            }
            // Fatal, because the loop below indexes both lists with the same k.
            ASSERT_EQ (points.size(), known->second.size()) << c.word << " " << i;
            for (size_t k = 0; k < points.size(); ++k)
                ASSERT_LT (points[k].getDistanceFrom (known->second[k]), 0.003f) << c.word << " " << i;
        }
    // The three words use ten different letters between them, so ten shapes must have been stored.
    EXPECT_EQ (shapes.size(), juce::String ("SATURGOVEH").length());
}

TEST (SectionTitleLetters, OpenTheirCounters)
{
    // Points relative to a letter's cell: inside its counter (empty) and on its stem (filled).
    const struct
    {
        const char* const* title;
        size_t index;
        juce::Point<float> counter, stem;
    } cases[] = {
        {FaceplateArtwork::grooveTitle, 2, {2.3f, 5.35f}, {0.5f, 5.35f}},  // O
        {FaceplateArtwork::saturateTitle, 1, {2.4f, 5.0f}, {0.35f, 9.5f}}, // A
        {FaceplateArtwork::saturateTitle, 4, {2.3f, 3.0f}, {0.5f, 3.0f}},  // R
        {FaceplateArtwork::ghostTitle, 1, {2.3f, 2.5f}, {0.5f, 2.5f}},     // H, open above its bar
    };
    for (const auto& c : cases)
    {
        const auto letter = juce::Drawable::parseSVGPath (c.title[c.index]);
        // The table's points are offsets from this corner. The O of GROOVE starts at y 18.8, so
        // its counter is probed at 18.8 + 5.35 = 24.15, halfway down the letter.
        const auto origin = letter.getBounds().getTopLeft();
        EXPECT_FALSE (letter.contains (origin + c.counter)) << c.index;
        EXPECT_TRUE (letter.contains (origin + c.stem)) << c.index;
    }
}

// ---------------------------------------------------------------------------------------------
// Header icons

juce::StringArray styleClasses (const juce::XmlElement& svg)
{
    juce::StringArray classes;
    for (auto* style : svgtest::elementsNamed (svg, "style"))
    {
        // With the white space gone, ".a { fill: red; }" becomes ".a{fill:red;}" and is returned
        // as "a=fill:red;".
        const auto css = style->getAllSubText().removeCharacters (" \t\r\n");
        for (int at = css.indexOfChar ('.'); at >= 0; at = css.indexOfChar (at + 1, '.'))
            classes.add (
                css.substring (at + 1).upToFirstOccurrenceOf ("{", false, false) + "=" +
                css.substring (at).fromFirstOccurrenceOf ("{", false, false).upToFirstOccurrenceOf ("}", false, false));
    }
    return classes;
}

struct Icon
{
    std::unique_ptr<juce::XmlElement> xml;
    // Stays empty if the text does not parse or gives no drawable; expectIconFrame reports either
    // case.
    juce::Path outline;

    explicit Icon (const char* text) : xml (svgtest::parse (text))
    {
        if (xml != nullptr)
            if (auto drawable = juce::Drawable::createFromSVG (*xml))
                outline = drawable->getOutlineAsPath();
    }
};

void expectIconFrame (const Icon& icon)
{
    ASSERT_NE (icon.xml, nullptr);
    EXPECT_TRUE (icon.xml->hasTagName ("svg"));
    EXPECT_EQ (icon.xml->getStringAttribute ("viewBox"), juce::String ("0 0 16 11"));
    const auto classes = styleClasses (*icon.xml);
    // Fatal, because classes[0] is read next. One class also means one colour for the whole icon.
    ASSERT_EQ (classes.size(), 1) << classes.joinIntoString (" ");
    const auto name = classes[0].upToFirstOccurrenceOf ("=", false, false);
    // The last semicolon of a CSS rule is optional, so it is dropped before the comparison.
    EXPECT_EQ (classes[0].fromFirstOccurrenceOf ("=", false, false).trimCharactersAtEnd (";"),
               juce::String ("fill:#2A2D30"));
    // Shapes must name the one class found above; without it they would not take its fill.
    svgtest::visit (*icon.xml,
                    [&] (const juce::XmlElement& e)
                    {
                        if (e.hasTagName ("path") || e.hasTagName ("rect"))
                            EXPECT_EQ (e.getStringAttribute ("class"), name);
                    });
    ASSERT_FALSE (icon.outline.isEmpty());
    EXPECT_TRUE (juce::Rectangle<float> (0, 0, 16, 11).contains (icon.outline.getBounds()))
        << icon.outline.getBounds().toString();
}

TEST (UndoIcon, IsOneLeftwardArrowWhoseTailSweepsUpToTheRight)
{
    const Icon icon (FaceplateArtwork::undoIconSvg);
    expectIconFrame (icon);
    // A fatal failure inside expectIconFrame returns from that helper only, so the pointer is
    // checked again before it is dereferenced.
    ASSERT_NE (icon.xml, nullptr);
    EXPECT_EQ (svgtest::elementsNamed (*icon.xml, "path").size(), 1u);
    EXPECT_TRUE (svgtest::elementsNamed (*icon.xml, "rect").empty());

    const auto b = icon.outline.getBounds();
    // How much of the vertical line at x the icon covers.
    auto span = [&] (float x)
    {
        // Samples every 0.02 units, so 50 hits make a span of 1.0. Separate stretches on the same
        // vertical line are added together.
        int covered = 0;
        for (float y = b.getY(); y <= b.getBottom(); y += 0.02f)
            covered += icon.outline.contains (x, y) ? 1 : 0;
        return (float)covered * 0.02f;
    };
    // Both start far beyond any point of the icon, so the first point replaces them. Of points
    // with equal x the first one is kept.
    auto tip = juce::Point<float> (1e9f, 0), end = juce::Point<float> (-1e9f, 0);
    for (auto p : svgtest::flattened (icon.outline))
    {
        if (p.x < tip.x)
            tip = p;
        if (p.x > end.x)
            end = p;
    }
    // At the left a pointed head, far broader than the tail at the right.
    EXPECT_LT (span (tip.x + 0.3f), 1.0f);
    // Takes the broadest slice in the left 40 percent, in steps of 0.1, and compares it with a
    // single slice 30 percent in from the right.
    float head = 0;
    for (float x = b.getX(); x < b.getX() + 0.4f * b.getWidth(); x += 0.1f)
        head = std::max (head, span (x));
    EXPECT_GT (head, 2.5f * span (b.getRight() - 0.3f * b.getWidth()));
    // As y grows downwards, this places the tip below the top 30 percent of the icon and leaves
    // the tail room to end above it.
    EXPECT_GT (tip.y, b.getY() + b.getHeight() * 0.3f);
    // The tail ends higher than the head points.
    EXPECT_LT (end.y, tip.y - b.getHeight() * 0.3f);
}

TEST (SaveIcon, IsAFloppyDiskInAGroupWithItsShutterSlot)
{
    const Icon icon (FaceplateArtwork::saveIconSvg);
    expectIconFrame (icon);
    ASSERT_NE (icon.xml, nullptr);

    const auto groups = svgtest::elementsNamed (*icon.xml, "g");
    ASSERT_EQ (groups.size(), 1u);
    const auto transform = groups[0]->getStringAttribute ("transform");
    ASSERT_TRUE (transform.startsWith ("translate(")) << transform;
    juce::StringArray offsets;
    // SVG allows a comma, a space or both between the two numbers. "192.5, 45" splits into three
    // tokens with an empty one in the middle, which is removed before the count.
    offsets.addTokens (transform.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false),
                       " ,", "");
    offsets.removeEmptyStrings();
    ASSERT_EQ (offsets.size(), 2);
    EXPECT_FLOAT_EQ (offsets[0].getFloatValue(), 192.5f);
    EXPECT_FLOAT_EQ (offsets[1].getFloatValue(), 45.0f);

    const auto paths = svgtest::elementsNamed (*groups[0], "path");
    const auto rects = svgtest::elementsNamed (*groups[0], "rect");
    ASSERT_EQ (paths.size(), 1u);
    ASSERT_EQ (rects.size(), 1u);
    EXPECT_FLOAT_EQ ((float)rects[0]->getDoubleAttribute ("width"), 0.7f);
    EXPECT_FLOAT_EQ ((float)rects[0]->getDoubleAttribute ("height"), 1.2f);

    // The slot shows: it lies in an opening of the disk's outline, inside the disk.
    auto disk = juce::Drawable::parseSVGPath (paths[0]->getStringAttribute ("d"));
    // The path data is read straight from the attribute and so lacks the group's translation; it
    // is applied here to bring the disk into the coordinates of icon.outline.
    disk.applyTransform (juce::AffineTransform::translation (192.5f, 45.0f));
    // The centre of the slot: its corner, moved by the group's offset and by half of 0.7 and half
    // of 1.2.
    const juce::Point<float> slot ((float)rects[0]->getDoubleAttribute ("x") + 192.5f + 0.35f,
                                   (float)rects[0]->getDoubleAttribute ("y") + 45.0f + 0.6f);
    EXPECT_TRUE (disk.getBounds().contains (slot));
    EXPECT_FALSE (disk.contains (slot));
    // The disk's path alone is open at this point, so the rect must be what fills it in the whole
    // icon.
    EXPECT_TRUE (icon.outline.contains (slot));
}

// ---------------------------------------------------------------------------------------------
// The brand mark's compiled-in word marks

struct WordCase
{
    const char* name;
    const char* svg;
    // Expected number of path elements, one a letter.
    int paths;
};

void PrintTo (const WordCase& c, std::ostream* os) { *os << c.name; }

const WordCase words[] = {
    {"linkWordSvg", FaceplateArtwork::linkWordSvg, 2},
    {"makerWordmarkSvg", FaceplateArtwork::makerWordmarkSvg, 12},
};

class BrandWordTest : public ::testing::TestWithParam<WordCase>
{
};

TEST_P (BrandWordTest, IsWhitePathsOnlyInTheSvgNamespace)
{
    const auto& c = GetParam();
    auto xml = svgtest::parse (c.svg);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("xmlns"), juce::String ("http://www.w3.org/2000/svg"));

    int paths = 0;
    std::vector<juce::Rectangle<float>> letters;
    svgtest::visit (*xml,
                    [&] (const juce::XmlElement& e)
                    {
                        // Any other element met on the walk, such as a group or a style, fails
                        // here, so the colour can only come from the fill attribute checked next.
                        EXPECT_TRUE (e.hasTagName ("path")) << e.getTagName();
                        EXPECT_EQ (e.getStringAttribute ("fill"), juce::String ("#ffffff"));
                        ++paths;
                        // Collected in document order, which the loop below takes as the reading
                        // order. Neighbours may touch there, unlike the letters of the section
                        // titles.
                        letters.push_back (juce::Drawable::parseSVGPath (e.getStringAttribute ("d")).getBounds());
                    });
    EXPECT_EQ (paths, c.paths);
    // One path a letter, in reading order.
    for (size_t i = 1; i < letters.size(); ++i)
        EXPECT_GE (letters[i].getX(), letters[i - 1].getRight()) << i;

    // The checks above read attributes only; this one shows that JUCE also turns the markup into
    // something with an outline.
    auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    EXPECT_FALSE (drawable->getOutlineAsPath().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (FaceplateArtwork, BrandWordTest, ::testing::ValuesIn (words));
} // namespace
