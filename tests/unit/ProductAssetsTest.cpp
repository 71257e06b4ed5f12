/*
 * Holds the embedded pictures, font and SVG drawings to the sizes, colours, positions and
 * structure that drawing them relies on. Pictures are decoded and copied into Pixels, from which
 * the tests take means, spreads and correlations. Drawings are parsed with the svgtest helpers and
 * judged both as XML and as the shapes JUCE makes of them. Logo collects the wordmark's paths and
 * their outlines for several tests, among them the gem test, which compares each stone with the
 * letter it replaces. Many limits repeat the editor's layout numbers, so a change of layout has to
 * be carried over here.
 */
#include "support/SvgArtwork.h"

#include <ProductAssets.h>
#include <resources/FaceplateArtwork.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>

namespace
{
// ---------------------------------------------------------------------------------------------
// The set itself

TEST (ProductAssetsResources, ListTheAssetsInTheirAgreedOrder)
{
    // Compared index by index, so an asset added, removed or moved in the resource list fails the
    // test until this array follows.
    const char* expected[] = {"Tarnel_logo_svg",    "mordale_footer_svg",  "panel_charcoal_texture_png",
                              "groove_surface_png", "groove_lighting_png", "GeistLight_ttf",
                              "switch_track_svg",   "switch_thumb_svg",    "carved_gemstones_png",
                              "product_icon_png",   "panel_swatch_png",    "platter_thumbnail_png"};
    // A different count stops the test here, before the loop could read past the end of expected.
    ASSERT_EQ (ProductAssets::namedResourceListSize, (int)std::size (expected));
    for (int i = 0; i < ProductAssets::namedResourceListSize; ++i)
        EXPECT_STREQ (ProductAssets::namedResourceList[i], expected[i]) << i;
}

TEST (ProductAssetsResources, CarryGeistLightAsFetched)
{
    // The exact byte count catches another build of the font, which could still carry the name and
    // style checked below.
    EXPECT_EQ (ProductAssets::GeistLight_ttfSize, 90752);
    auto typeface = juce::Typeface::createSystemTypefaceFor (ProductAssets::GeistLight_ttf,
                                                             (size_t)ProductAssets::GeistLight_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), juce::String ("Geist"));
    EXPECT_EQ (typeface->getStyle(), juce::String ("Light"));
}

// ---------------------------------------------------------------------------------------------
// Pictures: the PNG header as written, and what JUCE decodes

struct PngHeader
{
    // colourType starts at -1 because 0 is a real PNG colour type, greyscale.
    bool valid = false;
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
};

// Reads the fields straight from the bytes, without decoding the picture. Data that is too short,
// lacks the signature or does not begin with an IHDR chunk gives a header with valid false and the
// other fields at their defaults. The minimum of 33 bytes is the 8 of the signature plus the 25 of
// a whole IHDR chunk: length 4, type 4, content 13, checksum 4.
PngHeader readPngHeader (const char* data, int size)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    PngHeader h;
    if (size < 33 || !std::equal (std::begin (signature), std::end (signature), (const unsigned char*)data))
        return h;
    auto* b = (const unsigned char*)data;
    // PNG stores integers with the highest byte first. Each of the upper bytes is widened to
    // uint32_t before its shift, as a byte of 128 or more moved up 24 places would not fit an int.
    // The bytes 0, 0, 5, 9 give 5 * 256 + 9 = 1289.
    auto be32 = [b] (int at)
    { return (int)((uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3]); };
    // The chunk type follows the 8 signature bytes and the 4 bytes of chunk length, hence 12. The
    // chunk's content starts at 16 with the width, then the height at 20.
    if (std::string ((const char*)b + 12, 4) != "IHDR")
        return h;
    h.valid = true;
    h.width = be32 (16);
    h.height = be32 (20);
    h.bitDepth = b[24];
    h.colourType = b[25];
    return h;
}

// Data that JUCE cannot read gives an invalid image rather than an exception.
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t)size); }

struct PictureCase
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    int colourType; // 2 = RGB, 6 = RGB with alpha
};

// GoogleTest finds this through the argument's namespace and prints the asset's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo (const PictureCase& c, std::ostream* os) { *os << c.name; }

// The sheet's 2172 x 724 is three square cells of 724 side by side, which the gem tests rely on.
const PictureCase pictures[] = {
    {"panel_charcoal_texture_png", ProductAssets::panel_charcoal_texture_png,
     ProductAssets::panel_charcoal_texture_pngSize, 1289, 1220, 2},
    {"groove_surface_png", ProductAssets::groove_surface_png, ProductAssets::groove_surface_pngSize, 512, 512, 2},
    {"groove_lighting_png", ProductAssets::groove_lighting_png, ProductAssets::groove_lighting_pngSize, 512, 512, 6},
    {"carved_gemstones_png", ProductAssets::carved_gemstones_png, ProductAssets::carved_gemstones_pngSize, 2172, 724,
     2},
};

class PictureTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P (PictureTest, HasItsSizeAndChannels)
{
    const auto& c = GetParam();
    // The raw header is checked beside the decoded image, because the decoded image no longer
    // tells the file's bit depth.
    const auto header = readPngHeader (c.data, c.size);
    ASSERT_TRUE (header.valid);
    EXPECT_EQ (header.width, c.width);
    EXPECT_EQ (header.height, c.height);
    EXPECT_EQ (header.bitDepth, 8);
    EXPECT_EQ (header.colourType, c.colourType);

    const auto image = decode (c.data, c.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);
    EXPECT_EQ (image.getFormat(), c.colourType == 6 ? juce::Image::ARGB : juce::Image::RGB);
}

INSTANTIATE_TEST_SUITE_P (ProductAssets, PictureTest, ::testing::ValuesIn (pictures));

TEST (PlaceholderPictures, DecodeAndAreSmall)
{
    const struct
    {
        const char* data;
        int size;
    } placeholders[] = {{ProductAssets::product_icon_png, ProductAssets::product_icon_pngSize},
                        {ProductAssets::panel_swatch_png, ProductAssets::panel_swatch_pngSize},
                        {ProductAssets::platter_thumbnail_png, ProductAssets::platter_thumbnail_pngSize}};
    // No exact size or content is asked of these three, just that they decode and measure at most
    // 128 pixels a side.
    for (const auto& p : placeholders)
    {
        const auto image = decode (p.data, p.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_LE (image.getWidth(), 128);
        EXPECT_LE (image.getHeight(), 128);
    }
}

// Per-pixel channels of a decoded picture, for statistics.
struct Pixels
{
    // Members are initialised in the order they are declared, so w and h must stay above data in
    // the struct: its size is computed from them. Pixels are stored row by row, pixel (x, y) at y
    // * w + x.
    explicit Pixels (const juce::Image& image) : w (image.getWidth()), h (image.getHeight()), data ((size_t)(w * h))
    {
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data[(size_t)(y * w + x)] = bitmap.getPixelColour (x, y);
    }

    juce::Colour at (int x, int y) const { return data[(size_t)(y * w + x)]; }
    // The plain mean of the three channels on a scale of 0 to 255, not weighted for the eye: (30,
    // 60, 90) gives 60.
    float luminance (int x, int y) const
    {
        const auto c = at (x, y);
        return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f;
    }
    static int maxChannel (juce::Colour c) { return std::max ({(int)c.getRed(), (int)c.getGreen(), (int)c.getBlue()}); }

    int w, h;
    std::vector<juce::Colour> data;
};

// Spread of the whole set, dividing by n and not by n - 1: {1, 3} has mean 2 and gives 1. The list
// must not be empty.
double standardDeviation (const std::vector<double>& v)
{
    double mean = 0, sq = 0;
    for (auto x : v)
        mean += x;
    mean /= (double)v.size();
    for (auto x : v)
        sq += (x - mean) * (x - mean);
    return std::sqrt (sq / (double)v.size());
}

// Mean luminance of square blocks laid side by side from the top left. Strips at the right and
// bottom that are too narrow for a whole block are left out: 1289 x 1220 pixels in blocks of 64
// give 20 x 19 = 380 means, covering 1280 x 1216.
std::vector<double> blockMeans (const Pixels& p, int block)
{
    std::vector<double> means;
    for (int by = 0; by + block <= p.h; by += block)
        for (int bx = 0; bx + block <= p.w; bx += block)
        {
            double sum = 0;
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x)
                    sum += p.luminance (x, y);
            means.push_back (sum / (block * block));
        }
    return means;
}

// ---------------------------------------------------------------------------------------------
// The charcoal texture

TEST (CharcoalTexture, IsDarkNoiseNearTheCharcoalColourThatEngravingCanBrighten)
{
    const Pixels p (decode (ProductAssets::panel_charcoal_texture_png, ProductAssets::panel_charcoal_texture_pngSize));
    double sum[3] = {};
    int darkest = 255, brightest = 0;
    for (const auto& c : p.data)
    {
        sum[0] += c.getRed();
        sum[1] += c.getGreen();
        sum[2] += c.getBlue();
        darkest = std::min ({darkest, (int)c.getRed(), (int)c.getGreen(), (int)c.getBlue()});
        brightest = std::max (brightest, Pixels::maxChannel (c));
    }
    const double n = (double)p.data.size();
    // These limits hold for the mean of each channel over the whole picture, so single pixels may
    // stray further, as grain does.
    EXPECT_NEAR (sum[0] / n, 20.0, 2.0);
    EXPECT_NEAR (sum[1] / n, 21.0, 2.0);
    EXPECT_NEAR (sum[2] / n, 23.0, 2.0);
    // Never black, and an engraving floor brightens it up to 2.35 times without clipping.
    EXPECT_GE (darkest, 1);
    // 255 / 2.35 is 108.5, cut to 108. A channel at 108 brightens to 253.8 and still fits, while
    // 109 would reach 256.2 and clip.
    EXPECT_LE (brightest, (int)(255 / 2.35));
}

TEST (CharcoalTexture, VariesAtFineAndBroadScales)
{
    const Pixels p (decode (ProductAssets::panel_charcoal_texture_png, ProductAssets::panel_charcoal_texture_pngSize));
    // Mean step between horizontal neighbours. The inner loop starts at 1, as the first pixel of a
    // row has none on its left, so each row adds w - 1 steps, which is what the divisor counts.
    double adjacent = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 1; x < p.w; ++x)
            adjacent += std::abs (p.luminance (x, y) - p.luminance (x - 1, y));
    adjacent /= (double)(p.h * (p.w - 1));
    // Grain from pixel to pixel (a smooth gradient alone would give almost 0) ...
    EXPECT_GT (adjacent, 0.3);
    // ... and mottling that survives averaging over 8 and over 64 pixels (pixel noise alone
    // would average out to a spread of a few hundredths).
    EXPECT_GT (standardDeviation (blockMeans (p, 8)), 0.4);
    // Averaging a block of independent values divides their spread by the block's side. Pixel
    // noise with a spread of 2 would leave 2 / 8 = 0.25 in the smaller blocks and 2 / 64 = 0.03 in
    // these, both under the limit.
    EXPECT_GT (standardDeviation (blockMeans (p, 64)), 0.4);
}

// ---------------------------------------------------------------------------------------------
// The record platter

constexpr float labelFraction = 17.671232f / 46.0f; // the editor's label circle on the 46-unit disc

// Luminance along a ray from the centre of the 512 x 512 disc, at pixel-centre radii k + 0.5.
std::vector<double> radialProfile (const Pixels& p, int dx, int dy, int from, int to)
{
    // Only the signs of dx and dy count, and to may be at most 256, or the ray would leave the
    // picture.
    std::vector<double> profile;
    for (int k = from; k < to; ++k)
    {
        // The disc's centre is the corner shared by pixels 255 and 256. Step k = 0 is therefore
        // pixel 256 going right and 255 going left, and both have their middle 0.5 from the
        // centre. A direction of 0 holds the coordinate at 256, half a pixel beside the axis.
        const int x = dx > 0 ? 256 + k : dx < 0 ? 255 - k : 256;
        const int y = dy > 0 ? 256 + k : dy < 0 ? 255 - k : 256;
        profile.push_back (p.luminance (x, y));
    }
    return profile;
}

// Pearson's coefficient, from -1 to 1. Taking off the means and dividing by the spreads removes
// overall brightness and contrast, so two rays match when their grooves lie at the same radii even
// if one is lit more strongly. Both lists need the same length, above zero. A completely flat list
// gives 0 / 0, a NaN, which fails the greater-than checks made on the result.
double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= (double)a.size();
    mb /= (double)b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt (saa * sbb);
}

TEST (GrooveSurface, IsAGroovedDiscWithALabelOnDark)
{
    // The loops to 512 and the centre at 256 depend on the picture's size, which PictureTest
    // checks.
    const Pixels p (decode (ProductAssets::groove_surface_png, ProductAssets::groove_surface_pngSize));
    double labelInside = 0, labelOutside = 0;
    int inside = 0, outside = 0;
    // 17.671232 / 46 * 256 puts the label's rim about 98.3 pixels from the centre.
    const float label = labelFraction * 256.0f;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            // Adding 0.5 measures from the middle of the pixel, so the distances are the same in
            // all four quadrants.
            const float r = std::hypot (x + 0.5f - 256.0f, y + 0.5f - 256.0f);
            // Only the corners lie this far out. The one pixel beyond the radius of 256 leaves
            // room for a softened rim.
            if (r > 257.0f)
                EXPECT_LE (Pixels::maxChannel (p.at (x, y)), 10) << x << ", " << y;
            // Two bands 6 pixels wide, about 88.3 to 94.3 inside the rim and 102.3 to 108.3
            // outside it. The 4 pixels on either side of the rim are skipped, so a soft edge does
            // not blur the comparison.
            if (r > label - 10 && r < label - 4)
            {
                labelInside += p.luminance (x, y);
                ++inside;
            }
            if (r > label + 4 && r < label + 10)
            {
                labelOutside += p.luminance (x, y);
                ++outside;
            }
        }
    // The label is another surface, and it ends where the editor draws the label's rim.
    EXPECT_GT (std::abs (labelInside / inside - labelOutside / outside), 5.0);

    // Grooves: along a radius through the played area the brightness rises and falls again and
    // again, and the same pattern repeats in every direction.
    const int from = (int)(0.45f * 256), to = (int)(0.9f * 256);
    // The ray covers radii from 115 up to 230, which begins outside the label at 98 and ends short
    // of the disc's edge: 115 samples in all.
    const auto right = radialProfile (p, 1, 0, from, to);
    // The comparison is strict on the left and not on the right, so a crest two pixels wide counts
    // once: in 10, 12, 12, 9 the first 12 is a peak and the second is not.
    int peaks = 0;
    for (size_t i = 1; i + 1 < right.size(); ++i)
        if (right[i] > right[i - 1] && right[i] >= right[i + 1])
            ++peaks;
    // 30 peaks in 115 samples mean a groove at least every four pixels or so.
    EXPECT_GE (peaks, 30);
    EXPECT_GT (correlation (right, radialProfile (p, 0, 1, from, to)), 0.8);
    EXPECT_GT (correlation (right, radialProfile (p, -1, 0, from, to)), 0.8);
    EXPECT_GT (correlation (right, radialProfile (p, 0, -1, from, to)), 0.8);
}

TEST (GrooveLighting, IsBlackWithTheShadingInAlpha)
{
    const Pixels p (decode (ProductAssets::groove_lighting_png, ProductAssets::groove_lighting_pngSize));
    // Each lowest starts at the top of the range and each highest at the bottom, so the first
    // pixel looked at replaces both.
    int lowest = 255, highest = 0, ringLowest = 255, ringHighest = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            const auto c = p.at (x, y);
            // With every pixel black, laying this picture over the disc can only darken it, by an
            // amount that alpha alone decides.
            ASSERT_EQ (c.getRed(), 0) << x << ", " << y;
            ASSERT_EQ (c.getGreen(), 0) << x << ", " << y;
            ASSERT_EQ (c.getBlue(), 0) << x << ", " << y;
            // Here the radius is a fraction of the disc's, 1 at the rim, not a count of pixels.
            const float r = std::hypot (x + 0.5f - 256.0f, y + 0.5f - 256.0f) / 256.0f;
            // Stops short of the rim, so that a drop of alpha at the disc's edge does not count as
            // shading.
            if (r < 0.97f)
            {
                lowest = std::min (lowest, (int)c.getAlpha());
                highest = std::max (highest, (int)c.getAlpha());
            }
            // A ring about 5 pixels wide, from 176.6 to 181.8. The radius hardly changes within
            // it, so a large range of alpha here must come from the angle.
            if (r > 0.69f && r < 0.71f)
            {
                ringLowest = std::min (ringLowest, (int)c.getAlpha());
                ringHighest = std::max (ringHighest, (int)c.getAlpha());
            }
        }
    EXPECT_GE (highest - lowest, 80);
    // The light falls from one side: around one groove the shading changes with the angle.
    EXPECT_GE (ringHighest - ringLowest, 60);
}

// ---------------------------------------------------------------------------------------------
// The logo drawing and how the brand mark reads it

const juce::Rectangle<float> brandBox{12.0f, 5.0f, 205.0f, 35.0f};
// Logo applies this to every path whose class is not st1, so the letters and the gem letter move
// down by 1.7 units while the small texts stay where they are drawn.
constexpr const char* letterPrefix = "translate(0 1.7) ";

struct Glyph
{
    juce::String cls;
    juce::Rectangle<float> bounds; // in drawing units, letters lowered as the brand mark lowers them
};

// The elements in paths belong to xml, so they live as long as the Logo does, and glyphs[i]
// describes paths[i]. A drawing that does not parse leaves xml null and everything else empty.
struct Logo
{
    std::unique_ptr<juce::XmlElement> xml;
    std::vector<const juce::XmlElement*> paths;
    std::vector<Glyph> glyphs;
    juce::Rectangle<float> drawableBounds;

    Logo()
    {
        xml = svgtest::parse (ProductAssets::Tarnel_logo_svg, ProductAssets::Tarnel_logo_svgSize);
        if (xml == nullptr)
            return;
        paths = svgtest::elementsNamed (*xml, "path");
        const auto viewBox = xml->getStringAttribute ("viewBox");
        for (auto* path : paths)
        {
            const auto cls = path->getStringAttribute ("class");
            const auto prefix = cls == "st1" ? juce::String() : juce::String (letterPrefix);
            glyphs.push_back ({cls, svgtest::outlineOfPath (*path, viewBox, prefix).getBounds()});
        }
        // Bounds of the whole drawing as written, without the letters' shift that the glyphs'
        // bounds include. They stay empty if JUCE makes no drawable of it.
        if (auto drawable = juce::Drawable::createFromSVG (*xml))
            drawableBounds = drawable->getDrawableBounds();
    }

    // Lower left means a left edge before x 30 and a top edge below y 32 in a drawing 40 units
    // high.
    static bool isVersionLine (const Glyph& g)
    {
        return g.cls == "st1" && g.bounds.getX() < 30 && g.bounds.getY() > 32;
    }
    // Cannot hold together with isVersionLine, whose x lies below 30. A small text that starts
    // between 30 and 80 satisfies neither, which the tests treat as a failure.
    static bool isSecondaryText (const Glyph& g) { return g.cls == "st1" && g.bounds.getX() >= 80; }
    // The gem letter, st2, counts as a letter like the unclassed ones.
    static bool isLetter (const Glyph& g) { return g.cls.isEmpty() || g.cls == "st2"; }
};

TEST (LogoDrawing, HasTheStructureTheBrandMarkReads)
{
    const auto text = juce::String::fromUTF8 (ProductAssets::Tarnel_logo_svg, ProductAssets::Tarnel_logo_svgSize);
    EXPECT_TRUE (text.startsWith ("<?xml "));

    const Logo logo;
    ASSERT_NE (logo.xml, nullptr);
    EXPECT_TRUE (logo.xml->hasTagName ("svg"));
    EXPECT_EQ (logo.xml->getStringAttribute ("viewBox"), juce::String ("0 0 219.4 40"));

    const auto styles = svgtest::elementsNamed (*logo.xml, "style");
    ASSERT_EQ (styles.size(), 1u);
    const auto css = styles[0]->getAllSubText();
    // Searched for as literal text, so even a space added inside the rule fails the check.
    EXPECT_TRUE (css.contains (".st1{fill:#2A2D30}")) << css;
    EXPECT_TRUE (css.contains (".st2{fill:#F137FF}")) << css;

    // The name has six letters: the one st2 path and five paths without a class must add up to
    // them.
    int gemLetters = 0, letters = 0, ownTransforms = 0;
    for (auto* path : logo.paths)
    {
        EXPECT_TRUE (path->hasAttribute ("d"));
        const auto cls = path->getStringAttribute ("class");
        EXPECT_TRUE (cls.isEmpty() || cls == "st1" || cls == "st2") << cls;
        // Asks for the attribute itself to be absent. A path with an empty class would be a letter
        // to Logo::isLetter but is not counted here.
        if (!path->hasAttribute ("class"))
            ++letters;
        if (cls == "st2")
            ++gemLetters;
        if (path->getStringAttribute ("transform").isNotEmpty())
            ++ownTransforms;
    }
    EXPECT_EQ (gemLetters, 1);
    // The product name's letters but the one the gem stands in for.
    EXPECT_EQ (letters, juce::String ("Tarnel").length() - 1);
    EXPECT_GE (ownTransforms, 1);
    // Paths sit in groups.
    for (auto* path : logo.paths)
        EXPECT_FALSE (logo.xml->containsChildElement (path));
}

TEST (LogoDrawing, ClassesGiveJuceTheirFills)
{
    const Logo logo;
    ASSERT_NE (logo.xml, nullptr);
    auto drawable = juce::Drawable::createFromSVG (*logo.xml);
    ASSERT_NE (drawable, nullptr);
    const auto shapes = svgtest::shapesOf (*drawable);
    // Shapes and paths are paired by index below, which needs exactly one shape for each path, in
    // document order.
    ASSERT_EQ (shapes.size(), logo.paths.size());
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const auto cls = logo.paths[i]->getStringAttribute ("class");
        const auto& fill = shapes[i]->getFill();
        ASSERT_TRUE (fill.isColour()) << i;
        // The colour from the style sheet with full opacity, ff, put in front.
        if (cls == "st1")
            EXPECT_EQ (fill.colour.getARGB(), 0xff2a2d30u) << i;
        else if (cls == "st2")
            EXPECT_EQ (fill.colour.getARGB(), 0xfff137ffu) << i;
        else
            EXPECT_TRUE (fill.colour.isOpaque()) << i;
        EXPECT_FALSE (shapes[i]->getOutlineAsPath().isEmpty()) << i;
    }
}

TEST (LogoDrawing, SmallTextsLieWhereTheEngravingLeavesThemOut)
{
    const Logo logo;
    ASSERT_EQ (logo.glyphs.size(), logo.paths.size());
    int versionLines = 0, secondary = 0;
    // Lies right of everything in the drawing, so the first small text found replaces it.
    float firstSecondaryX = 1.0e9f;
    for (const auto& g : logo.glyphs)
    {
        ASSERT_FALSE (g.bounds.isEmpty());
        if (g.cls == "st1")
        {
            // A small text is either the version line at the lower left or right of x 80;
            // anywhere else it would be engraved with the letters.
            EXPECT_TRUE (Logo::isVersionLine (g) || Logo::isSecondaryText (g)) << g.bounds.toString();
            versionLines += Logo::isVersionLine (g) ? 1 : 0;
            if (Logo::isSecondaryText (g))
            {
                ++secondary;
                firstSecondaryX = std::min (firstSecondaryX, g.bounds.getX());
            }
        }
        else
        {
            // No letter falls to the lower-left rule.
            EXPECT_FALSE (g.bounds.getX() < 30 && g.bounds.getY() > 32) << g.bounds.toString();
        }
    }
    EXPECT_EQ (versionLines, 1);
    EXPECT_GE (secondary, 2);

    // The letters stand in one row, left to right without overlapping, before the small texts.
    std::vector<juce::Rectangle<float>> row;
    for (const auto& g : logo.glyphs)
        if (Logo::isLetter (g))
            row.push_back (g.bounds);
    // The order of the paths in the file need not be the order on the page, so the letters are
    // sorted by their left edge before neighbours are compared. Touching letters are allowed.
    std::sort (row.begin(), row.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_GE (row[i].getX(), row[i - 1].getRight()) << i;
    // Sorted and free of overlap, the last letter is also the one that reaches furthest right.
    EXPECT_LT (row.back().getRight(), firstSecondaryX);
}

TEST (LogoDrawing, FitsTheHeaderWhereTheCompiledTextsAndVersionGo)
{
    const Logo logo;
    ASSERT_FALSE (logo.drawableBounds.isEmpty());
    // One transform, taken from the bounds of the whole drawing, places letters and small texts
    // alike, so they keep their positions relative to each other.
    const auto fit = svgtest::leftFit (logo.drawableBounds, brandBox);

    // The measured wordmark (the gem letter and every unclassed letter) ends where the editor
    // expects it, so the small outlines keep their places whichever gem is chosen.
    juce::Rectangle<float> wordmark;
    // The first letter replaces the empty rectangle instead of being joined to it, so the origin
    // never becomes part of the wordmark's box.
    for (const auto& g : logo.glyphs)
        if (Logo::isLetter (g))
            wordmark = wordmark.isEmpty() ? g.bounds : wordmark.getUnion (g.bounds);
    const auto onPanel = wordmark.transformedBy (fit);
    EXPECT_NEAR (onPanel.getRight(), 108.38667f, 0.5f);
    // Above the version text the header draws at (12, 32, 40, 10), inside the brand box.
    EXPECT_LE (onPanel.getBottom(), 32.0f);
    EXPECT_GE (onPanel.getY(), brandBox.getY());

    // The drawing's connective word and maker's name fall where the header draws their
    // compiled-in twins, so the engraved mark reads as the drawing does.
    std::vector<juce::Rectangle<float>> secondary;
    for (const auto& g : logo.glyphs)
        if (Logo::isSecondaryText (g))
            secondary.push_back (g.bounds.transformedBy (fit));
    // The loop below reads two entries of each list, so any other count has to stop the test here.
    ASSERT_EQ (secondary.size(), 2u);
    // Left to right is also the order of the compiled list, whose boxes start at x 114 and 128, so
    // equal indices mean the same text.
    std::sort (secondary.begin(), secondary.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });

    const struct
    {
        const char* svg;
        juce::Rectangle<float> box;
    } compiled[] = {{FaceplateArtwork::linkWordSvg, {114.0f, 18.0f, 10.0f, 9.0f}},
                    {FaceplateArtwork::makerWordmarkSvg, {128.0f, 15.0f, 89.0f, 15.0f}}};
    for (size_t i = 0; i < 2; ++i)
    {
        auto xml = svgtest::parse (compiled[i].svg);
        ASSERT_NE (xml, nullptr);
        auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        // Only the four edges are compared, each within 0.6, so the two versions may differ in the
        // detail of their outlines.
        const auto placed = svgtest::centredFit (drawable->getOutlineAsPath().getBounds(), compiled[i].box);
        EXPECT_NEAR (secondary[i].getX(), placed.getX(), 0.6f) << i;
        EXPECT_NEAR (secondary[i].getY(), placed.getY(), 0.6f) << i;
        EXPECT_NEAR (secondary[i].getRight(), placed.getRight(), 0.6f) << i;
        EXPECT_NEAR (secondary[i].getBottom(), placed.getBottom(), 0.6f) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The gem sheet

constexpr int gemCell = 724;

// Opacity of a pixel once the dark background is keyed out, judged by its brightest channel: 8 and
// below give 0, 15 gives 0.5, 22 and above give 1.
float keyedAlpha (juce::Colour c) { return juce::jlimit (0.0f, 1.0f, (Pixels::maxChannel (c) - 8) / 14.0f); }

class GemCellTest : public ::testing::TestWithParam<int>
{
};

TEST_P (GemCellTest, KeysToOneStoneShapedLikeTheLetterItReplaces)
{
    // Static, so the large sheet is decoded once for all the cells that run in the same process.
    static const Pixels sheet (decode (ProductAssets::carved_gemstones_png, ProductAssets::carved_gemstones_pngSize));
    ASSERT_EQ (sheet.w, 3 * gemCell);
    // Cell 1, for example, starts at column 724. All coordinates below are relative to the cell,
    // and x0 is added only to read the sheet.
    const int x0 = GetParam() * gemCell;

    // The box starts inside out, so the first pixel over half opacity sets all four sides. That
    // takes a brightest channel of 16 or more, as (16 - 8) / 14 is 0.57. A cell without such a
    // pixel keeps right at -1 and fails the next assertion.
    int left = gemCell, top = gemCell, right = -1, bottom = -1;
    for (int y = 0; y < gemCell; ++y)
        for (int x = 0; x < gemCell; ++x)
            if (keyedAlpha (sheet.at (x0 + x, y)) > 0.5f)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    ASSERT_GT (right, left);
    ASSERT_GT (bottom, top);
    // Clear of the cell's edges, so that the cut never takes a piece of a neighbour.
    EXPECT_GE (left, 4);
    EXPECT_GE (top, 4);
    EXPECT_LT (right, gemCell - 4);
    EXPECT_LT (bottom, gemCell - 4);

    int body = 0;
    for (int y = 0; y < gemCell; ++y)
        for (int x = 0; x < gemCell; ++x)
        {
            const int m = Pixels::maxChannel (sheet.at (x0 + x, y));
            // The box is one pixel wider on each side than the one measured, because the faint
            // edge pixels, 9 to 15, were not opaque enough to be part of the measurement.
            const bool inBox = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
            if (!inBox)
            {
                EXPECT_LE (m, 8) << x << ", " << y; // background keys out entirely
                continue;
            }
            // The same limits as in keyedAlpha: above 22 is solid stone, 8 and below is
            // background, and what lies between is the soft edge. 22 itself goes with the edge
            // although it is already opaque.
            if (m > 22)
                ++body;
            else if (m > 8)
            {
                // Partly keyed pixels only along the stone's edge: background and body close by.
                bool nearBackground = false, nearBody = false;
                // Looks at the 5 x 5 pixels around this one. A faint patch inside the stone finds
                // no background there, and a faint speck beside it finds no body, so either fails.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        // Clamping keeps the search inside this cell. Without it, a pixel at the
                        // border would read the neighbouring stone's cell or run off the sheet.
                        const int n = Pixels::maxChannel (sheet.at (x0 + juce::jlimit (0, gemCell - 1, x + dx),
                                                                    juce::jlimit (0, gemCell - 1, y + dy)));
                        nearBackground = nearBackground || n <= 8;
                        nearBody = nearBody || n > 22;
                    }
                EXPECT_TRUE (nearBackground && nearBody) << x << ", " << y;
            }
        }
    // The stone fills its box as a round stone does (an ellipse covers pi/4 of its box).
    EXPECT_GT (body, (int)(0.7 * (right - left + 1) * (bottom - top + 1)));

    // The gem is stretched over the letter it replaces: same proportions, so it is not distorted.
    const Logo logo;
    // Only one glyph has the class st2, as the structure test requires, so the first match is the
    // gem letter.
    auto gemLetter =
        std::find_if (logo.glyphs.begin(), logo.glyphs.end(), [] (const Glyph& g) { return g.cls == "st2"; });
    ASSERT_NE (gemLetter, logo.glyphs.end());
    // right and bottom are the last pixels inside the box, hence the 1 added to get its width and
    // height.
    const float stoneAspect = (float)(right - left + 1) / (float)(bottom - top + 1);
    // The tolerance is 5 percent of the stone's own proportion: at 0.8 the letter may differ by
    // 0.04.
    EXPECT_NEAR (stoneAspect, gemLetter->bounds.getWidth() / gemLetter->bounds.getHeight(), 0.05f * stoneAspect);
}

INSTANTIATE_TEST_SUITE_P (CarvedGemstones, GemCellTest, ::testing::Values (0, 1, 2));

// ---------------------------------------------------------------------------------------------
// The footer wordmark

TEST (FooterDrawing, IsTheMakersNameInWhitePaths)
{
    auto xml = svgtest::parse (ProductAssets::mordale_footer_svg, ProductAssets::mordale_footer_svgSize);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), juce::String ("0 0 200 60"));
    const auto paths = svgtest::elementsNamed (*xml, "path");
    EXPECT_EQ ((int)paths.size(), juce::String ("MORDALE").length()); // one path a letter
    for (auto* p : paths)
        EXPECT_EQ (p->getStringAttribute ("fill").toLowerCase(), juce::String ("#ffffff"));

    // The attribute does not settle the colour by itself, since a style on the path would take
    // precedence, so the fill that JUCE arrives at is checked too.
    auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    for (auto* shape : svgtest::shapesOf (*drawable))
        EXPECT_EQ (shape->getFill().colour, juce::Colours::white);
    const auto outline = drawable->getOutlineAsPath();
    ASSERT_FALSE (outline.isEmpty());
    EXPECT_TRUE (juce::Rectangle<float> (0, 0, 200, 60).contains (outline.getBounds()));

    std::vector<juce::Rectangle<float>> letters;
    // Reads the path data alone, so a transform on the path plays no part in these bounds.
    for (auto* p : paths)
        letters.push_back (juce::Drawable::parseSVGPath (p->getStringAttribute ("d")).getBounds());
    // Nothing is sorted here, unlike the logo's letters: the paths must already be written from
    // left to right.
    for (size_t i = 1; i < letters.size(); ++i)
        EXPECT_GE (letters[i].getX(), letters[i - 1].getRight()) << i;
}

// ---------------------------------------------------------------------------------------------
// The switch drawings

const char* const switchGreys[] = {"020202", "090909", "141414", "252525", "3B3B3B", "575757",
                                   "777777", "9D9D9D", "C8C8C8", "F6F6F6", "FFFFFF"};
// Paired with switchGreys by index, so both lists need the same length and order: FFFFFF, the
// last, becomes 787878.
const char* const dimmedGreys[] = {"010101", "040404", "090909", "111111", "1C1C1C", "292929",
                                   "383838", "4A4A4A", "5E5E5E", "747474", "787878"};

// The editor's dimming of the switch gradients, darkest pair first.
juce::String dimmed (juce::String text)
{
    // Each pass also sees the results of the passes before it, so the order matters. 141414
    // becomes 090909 only after 090909 has had its turn. Going from the brightest down, that new
    // 090909 would be dimmed again, to 040404. The search is case-sensitive and includes the
    // property name, so lower-case digits or a colour written elsewhere stay as they are.
    for (size_t i = 0; i < std::size (switchGreys); ++i)
        text = text.replace (juce::String ("stop-color:#") + switchGreys[i],
                             juce::String ("stop-color:#") + dimmedGreys[i]);
    return text;
}

// The drawing's bytes need a length with them, as the tests read the text by size.
struct SwitchCase
{
    const char* name;
    const char* data;
    int size;
};

void PrintTo (const SwitchCase& c, std::ostream* os) { *os << c.name; }

const SwitchCase switches[] = {
    {"switch_track_svg", ProductAssets::switch_track_svg, ProductAssets::switch_track_svgSize},
    {"switch_thumb_svg", ProductAssets::switch_thumb_svg, ProductAssets::switch_thumb_svgSize},
};

class SwitchDrawingTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (SwitchDrawingTest, WritesItsGradientStopsInTheGreysTheEditorDims)
{
    const auto& c = GetParam();
    auto xml = svgtest::parse (c.data, c.size);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), juce::String ("19 0.8 46.8 15"));

    const auto stops = svgtest::elementsNamed (*xml, "stop");
    ASSERT_FALSE (stops.empty());
    for (auto* stop : stops)
    {
        // As an attribute the colour would be written without the colon that dimmed searches for,
        // and would keep its full brightness.
        EXPECT_FALSE (stop->hasAttribute ("stop-color"));
        const auto style = stop->getStringAttribute ("style");
        ASSERT_TRUE (style.startsWith ("stop-color:#")) << style;
        const auto hex = style.fromFirstOccurrenceOf ("#", false, false);
        // Nothing may follow the six digits, so the style holds the colour and no second property.
        ASSERT_EQ (hex.length(), 6) << style;
        EXPECT_TRUE (hex.containsOnly ("0123456789ABCDEF")) << style;
        EXPECT_NE (
            std::find_if (std::begin (switchGreys), std::end (switchGreys), [&] (const char* g) { return hex == g; }),
            std::end (switchGreys))
            << style;
    }

    // Every gradient is used, and JUCE reads the drawing both as written and dimmed; dimmed,
    // every stop has changed.
    auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    int gradients = 0;
    for (auto* shape : svgtest::shapesOf (*drawable))
        gradients += shape->getFill().isGradient() ? 1 : 0;
    // Counts shapes against gradient elements, so this expects one shape for each gradient: one
    // that no shape uses breaks the match, and so does one shared by two shapes.
    EXPECT_EQ (gradients, (int)svgtest::elementsNamed (*xml, "linearGradient").size() +
                              (int)svgtest::elementsNamed (*xml, "radialGradient").size());

    // Dimming works on the text of the drawing, which is why it starts again from the raw bytes
    // and is parsed a second time.
    auto dimmedXml = juce::XmlDocument::parse (dimmed (juce::String::fromUTF8 (c.data, c.size)));
    ASSERT_NE (dimmedXml, nullptr);
    EXPECT_NE (juce::Drawable::createFromSVG (*dimmedXml), nullptr);
    const auto dimmedStops = svgtest::elementsNamed (*dimmedXml, "stop");
    ASSERT_EQ (dimmedStops.size(), stops.size());
    // The replacement alters colours and not elements, so equal indices are the same stop. An
    // unchanged style means a grey that dimmed did not find.
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_NE (dimmedStops[i]->getStringAttribute ("style"), stops[i]->getStringAttribute ("style"));
}

INSTANTIATE_TEST_SUITE_P (ProductAssets, SwitchDrawingTest, ::testing::ValuesIn (switches));

TEST (SwitchThumbDrawing, SpansTheTrackSoThatItLandsOnTheKnobBox)
{
    // The editor draws the thumb drawing stretched over the track's box, so its bounds must be
    // the track's; the thumb itself fills the knob box 24.3, 1.8, 20.2 x 11.4 into the track.
    auto trackXml = svgtest::parse (ProductAssets::switch_track_svg, ProductAssets::switch_track_svgSize);
    auto thumbXml = svgtest::parse (ProductAssets::switch_thumb_svg, ProductAssets::switch_thumb_svgSize);
    ASSERT_NE (trackXml, nullptr);
    ASSERT_NE (thumbXml, nullptr);
    auto track = juce::Drawable::createFromSVG (*trackXml);
    auto thumb = juce::Drawable::createFromSVG (*thumbXml);
    ASSERT_NE (track, nullptr);
    ASSERT_NE (thumb, nullptr);

    // The same box as the viewBox that both switch drawings declare.
    const juce::Rectangle<float> travel (19.0f, 0.8f, 46.8f, 15.0f);
    for (auto bounds : {track->getDrawableBounds(), thumb->getDrawableBounds()})
    {
        EXPECT_NEAR (bounds.getX(), travel.getX(), 0.01f);
        EXPECT_NEAR (bounds.getY(), travel.getY(), 0.01f);
        EXPECT_NEAR (bounds.getWidth(), travel.getWidth(), 0.01f);
        EXPECT_NEAR (bounds.getHeight(), travel.getHeight(), 0.01f);
    }

    // The knob box moved to drawing units by the track's corner: x from 43.3 to 63.5 and y from
    // 2.6 to 14.
    const juce::Rectangle<float> knob (19.0f + 24.3f, 0.8f + 1.8f, 20.2f, 11.4f);
    // Shapes with an invisible fill paint nothing and are left out, so this is the box of what can
    // be seen, while the bounds above are those of the whole drawing. If nothing is visible it
    // stays empty and the checks below fail.
    juce::Rectangle<float> painted;
    for (auto* shape : svgtest::shapesOf (*thumb))
        if (!shape->getFill().isInvisible())
            painted = painted.isEmpty() ? shape->getOutlineAsPath().getBounds()
                                        : painted.getUnion (shape->getOutlineAsPath().getBounds());
    EXPECT_NEAR (painted.getX(), knob.getX(), 0.01f);
    EXPECT_NEAR (painted.getY(), knob.getY(), 0.01f);
    EXPECT_NEAR (painted.getRight(), knob.getRight(), 0.01f);
    EXPECT_NEAR (painted.getBottom(), knob.getBottom(), 0.01f);
}
} // namespace
