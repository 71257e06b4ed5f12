/*
 * Builds brand marks from an SVG drawing, a sheet of gem cells and a texture, and checks every
 * stage with numbers that can be worked out by hand. The first tests call the helpers alone:
 * collecting the outline of one class, choosing which glyphs are engraved, and keying a gem out of
 * black. The next ones build whole marks from the synthetic drawing and sheet, so their expected
 * values rest on the coordinates in those inputs. The last group sends the bundled artwork through
 * the same functions, to notice when a changed asset no longer fits the limits in the code.
 */
#include "editor/BrandMark.h"
#include "editor/TarnelPanel.h"
#include "support/PixelProbes.h"

#include <ProductAssets.h>

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// A drawing of the wordmark's structure in round numbers: a letter, the gem letter in a nested
// group, a secondary text, a letter with a transform of its own and a path of a class no pass
// takes. Its viewBox would map onto JUCE's default 512-unit viewport; the mark measures in the
// document's own units.
const char* const syntheticDrawing = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 40">
  <style>.st1{fill:#2A2D30} .st2{fill:#F137FF}</style>
  <g>
    <path d="M10 2 L20 2 L20 12 L10 12 Z"/>
    <g><path class="st2" d="M30 2 L40 2 L40 12 L30 12 Z"/></g>
    <path class="st1" d="M50 2 L60 2 L60 12 L50 12 Z"/>
    <path transform="scale(2)" d="M40 1 L45 1 L45 6 L40 6 Z"/>
    <path class="st3" d="M0 30 L5 30 L5 35 L0 35 Z"/>
  </g>
</svg>)svg";

// Gives null when the text is not well-formed XML. A slip in the synthetic drawing therefore shows
// first at the null check of the first outline test.
std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::XmlDocument::parse (juce::String::fromUTF8 (text));
}

// Compares position and size one by one, so a failure names the value that is off. The tolerance
// absorbs float rounding in sums such as 2 + 1.7.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
}

// Only letters are moved down, which the joint outline shows as well: its top, 2, comes from the
// unmoved secondary text and its bottom, 13.7, from the moved letters, giving a height of 11.7.
TEST (BrandMarkOutlines, TheSecondaryPassTakesLettersAndSecondaryTextsInDocumentOrder)
{
    auto drawing = parse (syntheticDrawing);
    ASSERT_NE (drawing, nullptr);

    std::vector<BrandMark::Glyph> glyphs;
    const auto outline = BrandMark::buildClassOutline (*drawing, "st1", 1.7f, &glyphs);

    // Has to stop the test on failure, because the glyphs are indexed below.
    ASSERT_EQ (glyphs.size(), 3u);
    // The letter, moved down by the offset.
    EXPECT_TRUE (glyphs[0].isLetter);
    expectRect (glyphs[0].outline.getBounds(), { 10.0f, 3.7f, 10.0f, 10.0f });
    // The secondary text keeps its place and is no letter.
    EXPECT_FALSE (glyphs[1].isLetter);
    expectRect (glyphs[1].outline.getBounds(), { 50.0f, 2.0f, 10.0f, 10.0f });
    // Its own transform first (y 1 .. 6 doubled), then the offset: 3.7 .. 13.7, not 5.4 .. 15.4.
    EXPECT_TRUE (glyphs[2].isLetter);
    expectRect (glyphs[2].outline.getBounds(), { 80.0f, 3.7f, 10.0f, 10.0f });

    // Neither the gem letter nor the other class belongs to this pass.
    expectRect (outline.getBounds(), { 10.0f, 2.0f, 80.0f, 11.7f });
}

TEST (BrandMarkOutlines, TheGemPassTakesTheOneGemLetterMovedLikeALetter)
{
    auto drawing = parse (syntheticDrawing);
    std::vector<BrandMark::Glyph> glyphs;
    const auto outline = BrandMark::buildClassOutline (*drawing, "st2", 1.7f, &glyphs);

    // A list was handed in, yet the gem pass adds nothing to it: glyphs are only reported for the
    // "st1" pass.
    EXPECT_TRUE (glyphs.empty());
    expectRect (outline.getBounds(), { 30.0f, 3.7f, 10.0f, 10.0f });
}

// The drawing does hold paths without a class, so an empty result also shows that those letters
// come with "st1" and not with just any class asked for. The glyph list is optional and may be
// null.
TEST (BrandMarkOutlines, AClassNoPathCarriesGivesAnEmptyOutline)
{
    auto drawing = parse (syntheticDrawing);
    EXPECT_TRUE (BrandMark::buildClassOutline (*drawing, "st9", 1.7f, nullptr).isEmpty());
}

// One call of isEngraved with its expected answer. Bounds are in the drawing's units.
struct EngravingCase
{
    const char* name;
    juce::Rectangle<float> bounds;
    bool isLetter;
    // Tightens the limit for texts at the lower left: a top of 30 is kept out when this is set,
    // while without it even a top of 32 still passes.
    bool leftSecondaryTextsCount;
    bool engraved;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failing case is then reported by its name.
void PrintTo (const EngravingCase& c, std::ostream* os) { *os << c.name; }

// The rows sit in pairs around each limit. At the right only secondary texts drop out, from x 80
// on, while a letter at 120 stays. At the lower left even a letter drops out, but only if it
// starts left of 30 and its top lies below 32: (29.9, 32.1) is out, x 30 or top 32 exactly is in.
const EngravingCase engravingCases[] = {
    { "a letter at the left", { 0.0f, 2.7f, 18.6f, 23.5f }, true, false, true },
    { "a letter far right", { 120.0f, 2.7f, 10.0f, 23.5f }, true, false, true },
    { "a secondary text at x 80", { 80.0f, 14.0f, 10.0f, 8.0f }, false, false, false },
    { "a secondary text just left of 80", { 79.9f, 14.0f, 10.0f, 8.0f }, false, false, true },
    { "the version line", { 0.4f, 34.1f, 20.0f, 3.3f }, false, false, false },
    { "a letter at the lower left", { 29.9f, 32.1f, 5.0f, 5.0f }, true, false, false },
    { "lower left but starting at 30", { 30.0f, 34.0f, 5.0f, 5.0f }, false, false, true },
    { "top exactly at 32", { 0.4f, 32.0f, 5.0f, 5.0f }, false, false, true },
    { "top at 30 when left texts count", { 0.4f, 30.0f, 5.0f, 5.0f }, false, true, false },
    { "top at 28 when left texts count", { 0.4f, 28.0f, 5.0f, 5.0f }, false, true, true },
};

class BrandMarkEngraving : public ::testing::TestWithParam<EngravingCase>
{
};

TEST_P (BrandMarkEngraving, KeepsTheLettersAndDropsTheSmallTexts)
{
    const auto& c = GetParam();
    EXPECT_EQ (BrandMark::isEngraved (c.bounds, c.isLetter, c.leftSecondaryTextsCount), c.engraved);
}

INSTANTIATE_TEST_SUITE_P (Selection, BrandMarkEngraving, ::testing::ValuesIn (engravingCases));

// Three cells of 10 x 6 pixels; the outer cells are bright so a wrong cut shows.
juce::Image syntheticSheet()
{
    // A software image keeps the same pixel layout on every platform. RGB has no alpha, so the
    // gem's opacity can only come from how bright a pixel is.
    juce::Image sheet (juce::Image::RGB, 30, 6, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.fillRect (10, 0, 10, 6);
    return sheet;
}

// Opacity is (brightest channel - 8) / 14, held to 0 .. 1. The brightest channel counts, not the
// mean: (11, 9, 10) gives 3 / 14, and pure blue at 200 is fully opaque.
TEST (BrandMarkGem, BlackDropsOutAndTheGemIsCutToItsOpaquePixels)
{
    auto sheet = syntheticSheet();
    sheet.setPixelAt (12, 1, juce::Colour (16, 0, 0));     // (16 - 8) / 14 = 0.571: inside
    sheet.setPixelAt (17, 4, juce::Colour (0, 0, 200));    // opaque: inside
    sheet.setPixelAt (19, 5, juce::Colour (15, 15, 15));   // exactly 0.5: outside
    sheet.setPixelAt (10, 0, juce::Colour (11, 9, 10));    // 3 / 14: outside

    juce::Image keyed;
    // Cell 1 starts at sheet column 10, so sheet columns 12 and 17 become 2 and 7 in the cell. The
    // optional third argument receives the whole keyed cell, the return value only the cut-out.
    const auto gem = BrandMark::keyGem (sheet, 1, &keyed);

    ASSERT_TRUE (keyed.isValid());
    EXPECT_EQ (keyed.getWidth(), 10);
    EXPECT_EQ (keyed.getHeight(), 6);
    EXPECT_NEAR (keyed.getPixelAt (0, 0).getAlpha(), 55, 1);   // 3 / 14 of 255
    // This pixel keeps its half opacity in the keyed cell. It is merely too faint to widen the
    // cut, which takes values above one half.
    EXPECT_NEAR (keyed.getPixelAt (9, 5).getAlpha(), 128, 1);
    EXPECT_EQ (keyed.getPixelAt (5, 3).getAlpha(), 0);

    // The pixels above one half span columns 2 .. 7 and rows 1 .. 4, edges included.
    ASSERT_TRUE (gem.isValid());
    // Both edges belong to the cut: 7 - 2 + 1 = 6 columns and 4 - 1 + 1 = 4 rows.
    EXPECT_EQ (gem.getWidth(), 6);
    EXPECT_EQ (gem.getHeight(), 4);
    EXPECT_NEAR (gem.getPixelAt (0, 0).getAlpha(), 146, 1);
    // Sheet pixel (17, 4) is (7, 4) in the cell and, less the cut's corner (2, 1), (5, 3) in the
    // gem.
    const auto blue = gem.getPixelAt (5, 3);
    EXPECT_EQ (blue.getAlpha(), 255);
    EXPECT_EQ (blue.getBlue(), 200);
    EXPECT_EQ (blue.getRed(), 0);
}

// The white outer cells must not help a dark middle cell. With one bright pixel the first and last
// bright column are both 4 and the rows both 3, which leaves no extent to cut out.
TEST (BrandMarkGem, NoGemWithoutTwoDistinctBrightRowsAndColumns)
{
    auto dark = syntheticSheet();
    EXPECT_FALSE (BrandMark::keyGem (dark, 1).isValid());

    auto single = syntheticSheet();
    single.setPixelAt (14, 3, juce::Colours::white);
    EXPECT_FALSE (BrandMark::keyGem (single, 1).isValid());

    EXPECT_FALSE (BrandMark::keyGem ({}, 1).isValid());
}

juce::Image syntheticTexture()
{
    juce::Image texture (juce::Image::RGB, 64, 64, true, juce::SoftwareImageType());
    juce::Graphics g (texture);
    g.fillAll (juce::Colour (0xff2a2b2c));
    return texture;
}

// Holds everything constant except what the build tests vary: the drawing, the sheet and the gem's
// cell. The second rectangle is the box the drawing is fitted into, 1.7 the letters' downward
// offset and 3 the outline style.
std::unique_ptr<BrandMark> makeMark (const juce::XmlElement& drawing, const juce::Image& sheet, int gemIndex)
{
    return std::make_unique<BrandMark> (drawing, sheet, syntheticTexture(), juce::Rectangle<float> (0.0f, 0.0f, 495.0f, 457.0f),
                                        juce::Rectangle<float> (12.0f, 5.0f, 205.0f, 35.0f), 1.7f, gemIndex, false,
                                        juce::Image(), juce::Rectangle<float>(), 3, true, juce::Colour (0xff8051b8));
}

juce::Image sheetWithGem()
{
    auto sheet = syntheticSheet();
    // Covers columns 2 .. 7 and rows 1 .. 4 of the middle cell, the same 6 x 4 cut as in the
    // keying test. The colour is bright enough to key as fully opaque, so it reaches the picture
    // unchanged.
    for (int y = 1; y < 5; ++y)
        for (int x = 12; x < 18; ++x)
            sheet.setPixelAt (x, y, juce::Colour (0xffd070f0));
    return sheet;
}

TEST (BrandMarkBuild, FitsTheDrawingLeftAlignedAndMeasuresTheWordmark)
{
    auto drawing = parse (syntheticDrawing);
    auto mark = makeMark (*drawing, sheetWithGem(), 1);

    // The whole drawing, unmoved: x 0 .. 90, y 2 .. 35.
    expectRect (mark->bounds, { 0.0f, 2.0f, 90.0f, 33.0f });
    // The bounds grown by 1.3 units on each side: 90 + 2.6 and 33 + 2.6.
    expectRect (mark->pictureArea, { -1.3f, 0.7f, 92.6f, 35.6f });
    ASSERT_TRUE (mark->picture.isValid());
    EXPECT_EQ (mark->picture.getWidth(), 371);   // ceil (4 x 92.6)
    EXPECT_EQ (mark->picture.getHeight(), 143);  // ceil (4 x 35.6)

    // Into 205 x 35: the height limits, 35 / 33 per unit, left-aligned at x 12; the wordmark ends
    // with the letter at x 90.
    const float k = 35.0f / 33.0f;
    // The width would allow 205 / 90 = 2.28 per unit, so the height's 1.06 decides and the
    // wordmark ends near 107.45.
    EXPECT_NEAR (mark->wordmarkRight, 12.0f + 90.0f * k, 1.0e-3f);
    EXPECT_EQ (mark->xOffset, 0.0f);

    EXPECT_EQ (mark->outlineStyle, 3);
    EXPECT_TRUE (mark->outlineLayer.image.isValid());
    EXPECT_TRUE (mark->effectsLayer.image.isValid());
    EXPECT_FALSE (mark->linkOutline.isEmpty());
    EXPECT_FALSE (mark->makerOutline.isEmpty());
}

TEST (BrandMarkBuild, TheGemFillsTheGemLettersPlaceInThePicture)
{
    auto drawing = parse (syntheticDrawing);
    auto mark = makeMark (*drawing, sheetWithGem(), 1);

    // The gem letter is (30, 3.7, 10, 10); the picture holds 4 pixels a unit from (-1.3, 0.7).
    const auto at = [&] (float x, float y) { return mark->picture.getPixelAt ((int) ((x + 1.3f) * 4.0f), (int) ((y - 0.7f) * 4.0f)); };
    // The gem letter's centre (35, 8.7) lands in pixel column (35 + 1.3) x 4 = 145. The gem is one
    // flat colour, so scaling it up cannot change what is read there.
    EXPECT_PIXEL (mark->picture, (int) ((35.0f + 1.3f) * 4.0f), (int) ((8.7f - 0.7f) * 4.0f), juce::Colour (0xffd070f0), 2);
    // x 15 lies inside the first letter and x 45 in the gap after the gem letter. Both are clear,
    // so the picture carries no letter fill and the gem does not spill out of its place.
    EXPECT_EQ (at (15.0f, 8.7f).getAlpha(), 0);
    EXPECT_EQ (at (45.0f, 8.7f).getAlpha(), 0);
}

// Cell 0 is entirely white and so keys to a valid gem. The shift is 107.4545 - 108.38667, about
// -0.93, whereas the mark with gem 1 has exactly 0.
TEST (BrandMarkBuild, ASmallOutlineShiftFollowsAnotherGem)
{
    auto drawing = parse (syntheticDrawing);
    auto mark = makeMark (*drawing, sheetWithGem(), 0);
    EXPECT_NEAR (mark->xOffset, mark->wordmarkRight - 108.38667f, 1.0e-3f);
}

// The object is still created in both cases, so a caller has to look at the picture's validity and
// not just at the pointer.
TEST (BrandMarkBuild, WithoutAGemSheetOrAGemLetterTheMarkStaysEmpty)
{
    auto drawing = parse (syntheticDrawing);
    auto noSheet = makeMark (*drawing, {}, 1);
    EXPECT_FALSE (noSheet->picture.isValid());
    EXPECT_FALSE (noSheet->outlineLayer.image.isValid());

    auto noGemLetter = parse (R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 40"><path d="M10 2 L20 2 L20 12 L10 12 Z"/></svg>)svg");
    auto mark = makeMark (*noGemLetter, sheetWithGem(), 1);
    EXPECT_FALSE (mark->picture.isValid());
}

// Differs from a missing sheet: the sheet is valid but its cell yields no gem. Picture and outline
// layer are built all the same, and only the effects layer is left out.
TEST (BrandMarkBuild, ADarkGemCellStillEngravesTheWordmark)
{
    auto drawing = parse (syntheticDrawing);
    auto mark = makeMark (*drawing, syntheticSheet(), 1);
    EXPECT_TRUE (mark->picture.isValid());
    EXPECT_TRUE (mark->outlineLayer.image.isValid());
    EXPECT_FALSE (mark->effectsLayer.image.isValid());
}

// There are two kinds of failure. Text that does not parse, or a null pointer with size 0, gives
// no object; well-formed XML without a drawing gives an object with an invalid picture.
TEST (BrandMarkBuild, TextThatIsNoDocumentGivesNoMarkAndNoCrash)
{
    const char garbage[] = "<svg viewBox=\"0 0 10 10\"><path d=";
    const auto sheet = sheetWithGem();
    // The function takes a byte count, so the literal's terminating zero is left out.
    EXPECT_EQ (TarnelPanel::makeBrandMark (garbage, sizeof (garbage) - 1, sheet, syntheticTexture()), nullptr);
    EXPECT_EQ (TarnelPanel::makeBrandMark (nullptr, 0, sheet, syntheticTexture()), nullptr);

    // A document that parses but holds no drawing leaves an empty mark.
    const char notSvg[] = "<note>hello</note>";
    auto mark = TarnelPanel::makeBrandMark (notSvg, sizeof (notSvg) - 1, sheet, syntheticTexture());
    ASSERT_NE (mark, nullptr);
    EXPECT_FALSE (mark->picture.isValid());
}

//==================================================================================================
// The shipped artwork keeps the structure the mark is built from.

std::unique_ptr<juce::XmlElement> shippedDrawing()
{
    return juce::XmlDocument::parse (juce::String::fromUTF8 (ProductAssets::Tarnel_logo_svg, ProductAssets::Tarnel_logo_svgSize));
}

juce::Image shippedSheet()
{
    return juce::ImageFileFormat::loadFrom (ProductAssets::carved_gemstones_png, (size_t) ProductAssets::carved_gemstones_pngSize);
}

// Counts the element itself and then everything below it, so paths in nested groups are found. The
// class attribute has to match as a whole. It does not use BrandMark's own walk and so serves as
// an independent check.
int countPaths (const juce::XmlElement& e, const juce::String& className)
{
    int n = e.hasTagNameIgnoringNamespace ("path") && e.getStringAttribute ("class") == className ? 1 : 0;
    for (auto* child : e.getChildIterator())
        n += countPaths (*child, className);
    return n;
}

TEST (BrandMarkArtwork, TheLogoHasOneGemLetterFiveLettersAndThreeSmallTexts)
{
    auto drawing = shippedDrawing();
    ASSERT_NE (drawing, nullptr);
    // The limits in isEngraved, such as x 80 and top 32, are plain numbers in the drawing's units.
    // A logo exported at another size would be sorted wrongly without any error.
    EXPECT_EQ (drawing->getStringAttribute ("viewBox"), "0 0 219.4 40");
    EXPECT_EQ (countPaths (*drawing, "st2"), 1);

    std::vector<BrandMark::Glyph> glyphs;
    EXPECT_FALSE (BrandMark::buildClassOutline (*drawing, "st1", 1.7f, &glyphs).isEmpty());
    EXPECT_FALSE (BrandMark::buildClassOutline (*drawing, "st2", 1.7f, nullptr).isEmpty());

    int letters = 0, secondary = 0, engravedLetters = 0, engravedSecondary = 0;
    for (const auto& glyph : glyphs)
    {
        EXPECT_FALSE (glyph.outline.isEmpty());
        const bool engraved = BrandMark::isEngraved (glyph.outline.getBounds(), glyph.isLetter, false);
        (glyph.isLetter ? letters : secondary)++;
        (glyph.isLetter ? engravedLetters : engravedSecondary) += engraved ? 1 : 0;
    }
    // The product's six letters, one of them the gem; the version line and the two texts at the
    // right stay out of the engraving.
    EXPECT_EQ (letters, 5);
    EXPECT_EQ (engravedLetters, 5);
    EXPECT_EQ (secondary, 3);
    EXPECT_EQ (engravedSecondary, 0);
}

TEST (BrandMarkArtwork, TheGemSheetYieldsAGemInTheMiddleCell)
{
    const auto sheet = shippedSheet();
    ASSERT_TRUE (sheet.isValid());
    // 2172 / 3 = 724, the height, so the sheet is three square cells side by side.
    EXPECT_EQ (sheet.getWidth(), 2172);
    EXPECT_EQ (sheet.getHeight(), 724);

    const auto gem = BrandMark::keyGem (sheet, 1);
    ASSERT_TRUE (gem.isValid());
    // A stone, not a speck: it covers a good part of its 724-pixel cell.
    EXPECT_GT (gem.getWidth(), 724 / 3);
    EXPECT_GT (gem.getHeight(), 724 / 3);
}

TEST (BrandMarkArtwork, TheShippedAssetsBuildTheWholeMark)
{
    const auto texture = juce::ImageFileFormat::loadFrom (ProductAssets::panel_charcoal_texture_png,
                                                          (size_t) ProductAssets::panel_charcoal_texture_pngSize);
    // Goes through the panel's own factory, which supplies the fitting box, offset and gem cell
    // that makeMark sets by hand above.
    auto mark = TarnelPanel::makeBrandMark (ProductAssets::Tarnel_logo_svg, (size_t) ProductAssets::Tarnel_logo_svgSize,
                                            shippedSheet(), texture);
    ASSERT_NE (mark, nullptr);
    ASSERT_TRUE (mark->picture.isValid());
    EXPECT_TRUE (mark->outlineLayer.image.isValid());
    EXPECT_TRUE (mark->effectsLayer.image.isValid());
    EXPECT_EQ (mark->xOffset, 0.0f);

    // The wordmark ends inside the brand box, well left of the maker's name.
    EXPECT_GT (mark->wordmarkRight, 60.0f);
    EXPECT_LT (mark->wordmarkRight, 128.0f);

    // The gem stands where the gem letter is: the picture is opaque at its centre.
    auto drawing = shippedDrawing();
    // Worked out afresh in document units, then mapped to pixels through the picture area's corner
    // and 4 pixels a unit.
    const auto gemLetter = BrandMark::buildClassOutline (*drawing, "st2", 1.7f, nullptr).getBounds();
    const auto centre = gemLetter.getCentre();
    const auto px = mark->picture.getPixelAt ((int) ((centre.x - mark->pictureArea.getX()) * 4.0f),
                                              (int) ((centre.y - mark->pictureArea.getY()) * 4.0f));
    EXPECT_GT (px.getAlpha(), 200);
}
} // namespace
