/*
 * Checks the recolouring of SVG gradient stops at two levels. The text function is run over a
 * table of before and after strings, one test for each row. The drawable function is given
 * unusable input, then the switch artwork, and last its picture of the thumb is compared pixel by
 * pixel with one made from the same SVG without recolouring.
 */
#include "editor/SvgRecolour.h"

#include <ProductAssets.h>

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct RecolourCase
{
    const char* name;
    const char* before;
    const char* after;
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// RecolourCase. Without it a failing row would be printed as raw bytes.
void PrintTo (const RecolourCase& c, std::ostream* os) { *os << c.name; }

// Rows whose two strings are equal fix what must not match: lower-case hex digits, a space after
// the colon, a fill, a grey outside the list.
const RecolourCase recolourCases[] = {
    { "darkest", "stop-color:#020202", "stop-color:#010101" },
    { "090909", "stop-color:#090909", "stop-color:#040404" },
    // Written by the third replacement after the second has run: it stays.
    { "141414 is replaced once only", "stop-color:#141414", "stop-color:#090909" },
    { "252525", "stop-color:#252525", "stop-color:#111111" },
    { "3B3B3B", "stop-color:#3B3B3B", "stop-color:#1C1C1C" },
    { "575757", "stop-color:#575757", "stop-color:#292929" },
    { "777777", "stop-color:#777777", "stop-color:#383838" },
    { "9D9D9D", "stop-color:#9D9D9D", "stop-color:#4A4A4A" },
    { "C8C8C8", "stop-color:#C8C8C8", "stop-color:#5E5E5E" },
    { "F6F6F6", "stop-color:#F6F6F6", "stop-color:#747474" },
    { "white", "stop-color:#FFFFFF", "stop-color:#787878" },
    { "every occurrence", "<stop style=\"stop-color:#FFFFFF\"/><stop style=\"stop-color:#FFFFFF;stop-opacity:1\"/>",
      "<stop style=\"stop-color:#787878\"/><stop style=\"stop-color:#787878;stop-opacity:1\"/>" },
    { "a mixed ramp", "stop-color:#020202 stop-color:#575757 stop-color:#F6F6F6",
      "stop-color:#010101 stop-color:#292929 stop-color:#747474" },
    { "letter case matters", "stop-color:#ffffff stop-color:#3b3b3b", "stop-color:#ffffff stop-color:#3b3b3b" },
    { "only gradient stops", "fill:#FFFFFF stop-color: #FFFFFF", "fill:#FFFFFF stop-color: #FFFFFF" },
    { "greys outside the ramp", "stop-color:#101010 stop-color:#FFFFFE", "stop-color:#101010 stop-color:#FFFFFE" },
};

class SvgRecolourText : public ::testing::TestWithParam<RecolourCase>
{
};

TEST_P (SvgRecolourText, DimsTheHighlightGreys)
{
    EXPECT_EQ (recolourSvgGradientText (GetParam().before), juce::String (GetParam().after));
}

// Tests are numbered by row, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P (Switch, SvgRecolourText, ::testing::ValuesIn (recolourCases));

TEST (SvgRecolourDrawable, TextThatDoesNotParseGivesNoDrawable)
{
    const char garbage[] = "<svg><path d=";
    // The size leaves out the terminating zero: 13 of the array's 14 bytes.
    EXPECT_EQ (recolourSvgGradients (garbage, sizeof (garbage) - 1), nullptr);
    EXPECT_EQ (recolourSvgGradients (nullptr, 0), nullptr);
}

TEST (SvgRecolourDrawable, TheSwitchArtworkBecomesDrawables)
{
    for (auto [data, size] : { std::pair { ProductAssets::switch_track_svg, ProductAssets::switch_track_svgSize },
                               std::pair { ProductAssets::switch_thumb_svg, ProductAssets::switch_thumb_svgSize } })
    {
        auto drawable = recolourSvgGradients (data, (size_t) size);
        ASSERT_NE (drawable, nullptr);
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
    }
}

TEST (SvgRecolourDrawable, TheDrawnSwitchIsDarkerThanTheArtworkAsDrawn)
{
    // The thumb drawn as shipped and as dimmed: every lit pixel gets darker or stays.
    const auto text = juce::String::fromUTF8 (ProductAssets::switch_thumb_svg, ProductAssets::switch_thumb_svgSize);
    auto original = juce::Drawable::createFromSVG (*juce::XmlDocument::parse (text));
    auto dimmed = recolourSvgGradients (ProductAssets::switch_thumb_svg, (size_t) ProductAssets::switch_thumb_svgSize);
    ASSERT_NE (original, nullptr);
    ASSERT_NE (dimmed, nullptr);

    // Both drawables are stretched into the same area of a cleared image, so equal coordinates
    // show the same spot of the artwork.
    auto render = [] (const juce::Drawable& d)
    {
        juce::Image image (juce::Image::ARGB, 94, 30, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        d.drawWithin (g, { 0.0f, 0.0f, 94.0f, 30.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
        return image;
    };
    const auto a = render (*original), b = render (*dimmed);

    int darker = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            // One 8-bit level is about 0.004 of brightness, so 0.01 forgives a rounding difference
            // of two levels.
            EXPECT_LE (pb.getBrightness(), pa.getBrightness() + 0.01f) << x << ", " << y;
            // White dimmed to #787878 falls from 1.0 to 0.47 and counts; #020202 to #010101 falls
            // by 0.004 and does not.
            darker += pb.getBrightness() < pa.getBrightness() - 0.1f ? 1 : 0;
        }
    // Two identical pictures would pass the loop above; this demands a visible change.
    EXPECT_GT (darker, 100);
}
} // namespace
