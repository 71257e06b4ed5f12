/*
 * Checks that makeBoxFilteredCopy shrinks an image by averaging the source area under each result
 * pixel. The third and fourth arguments give the result's size in pixels, the last two numbers the
 * extent the source is spread over, which may end partway through the last column or row. Small
 * sources with averages worked out by hand pin down the weights, and a larger random one compares
 * the two result formats.
 */
#include "editor/BoxFilter.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

namespace
{
// One column per colour, the same in all rows, so that in these tests the averages depend on the
// horizontal weights alone. A software image keeps the pixels in ordinary memory.
juce::Image columns (std::initializer_list<juce::Colour> colours, int height)
{
    juce::Image image (juce::Image::ARGB, (int) colours.size(), height, true, juce::SoftwareImageType());
    int x = 0;
    for (auto c : colours)
    {
        for (int y = 0; y < height; ++y)
            image.setPixelAt (x, y, c);
        ++x;
    }
    return image;
}

TEST (BoxFilter, AUniformImageStaysUniform)
{
    juce::Image source (juce::Image::RGB, 129, 122, true, juce::SoftwareImageType());
    juce::Graphics (source).fillAll (juce::Colour (0xff2a2d30));
    // The last column is covered by half and the last row by 0.7, so the probe at (49, 45) would
    // come out darker or translucent if uncovered area were counted.
    const auto copy = makeBoxFilteredCopy (source, 50, 46, 49.5f, 45.7f);
    ASSERT_EQ (copy.getWidth(), 50);
    ASSERT_EQ (copy.getHeight(), 46);
    for (auto [x, y] : { std::pair { 0, 0 }, { 25, 23 }, { 49, 45 } })
        EXPECT_PIXEL (copy, x, y, juce::Colour (0xff2a2d30), 1);
}

TEST (BoxFilter, EachPixelAveragesTheSourceAreaItCovers)
{
    // Four columns onto two pixels: each averages a pair.
    const auto source = columns ({ juce::Colour (0xff000000), juce::Colour (0xffc8c8c8), juce::Colour (0xff646464), juce::Colour (0xff646464) }, 2);
    // The first pair averages (0 + 200) / 2 = 100, the second (100 + 100) / 2 = 100, so both
    // results are 0x64.
    auto halved = makeBoxFilteredCopy (source, 2, 1, 2.0f, 1.0f);
    EXPECT_PIXEL (halved, 0, 0, juce::Colour (0xff646464), 1);
    EXPECT_PIXEL (halved, 1, 0, juce::Colour (0xff646464), 1);

    // Three columns onto two pixels: 1.5 columns each, so the middle column is shared.
    const auto three = columns ({ juce::Colour (0xff000000), juce::Colour (0xff969696), juce::Colour (0xfff0f0f0) }, 1);
    auto shared = makeBoxFilteredCopy (three, 2, 1, 2.0f, 1.0f);
    EXPECT_PIXEL (shared, 0, 0, juce::Colour (0xff323232), 1);   // (0 + 0.5 x 150) / 1.5
    EXPECT_PIXEL (shared, 1, 0, juce::Colour (0xffd2d2d2), 1);   // (0.5 x 150 + 240) / 1.5
}

TEST (BoxFilter, TransparentPixelsBringNoColour)
{
    const auto source = columns ({ juce::Colours::transparentBlack, juce::Colour (0xffff0000) }, 1);
    auto copy = makeBoxFilteredCopy (source, 1, 1, 1.0f, 1.0f);
    const auto c = copy.getPixelAt (0, 0);
    // Half the area is opaque, so alpha is 255 / 2, about 128, while red stays full. Averaging red
    // without weighting it by alpha would halve it too and darken the edges of shapes.
    EXPECT_NEAR (c.getAlpha(), 128, 1);
    EXPECT_NEAR (c.getRed(), 255, 2);
    EXPECT_EQ (c.getGreen(), 0);
}

TEST (BoxFilter, APartlyCoveredLastRowAveragesWhatItCovers)
{
    // Ten rows over 1.6 result rows, 6.25 a row: the first takes a quarter of the first grey row,
    // the second only the 3.75 grey rows left.
    juce::Image source (juce::Image::ARGB, 1, 10, true, juce::SoftwareImageType());
    // Rows 0 to 5 are black and 6 to 9 grey. The first result row covers 0 to 6.25, the second
    // 6.25 to 10.
    for (int y = 0; y < 10; ++y)
        source.setPixelAt (0, y, y < 6 ? juce::Colour (0xff000000) : juce::Colour (0xffa0a0a0));
    auto copy = makeBoxFilteredCopy (source, 1, 2, 1.0f, 1.6f);
    EXPECT_PIXEL (copy, 0, 0, juce::Colour (0xff060606), 1);   // 0.25 x 160 / 6.25 = 6.4
    // The sum is divided by the 3.75 rows actually covered. Dividing by the full 6.25 would give
    // 96 instead of 160.
    EXPECT_PIXEL (copy, 0, 1, juce::Colour (0xffa0a0a0), 1);
}

TEST (BoxFilter, AnOpaqueCopyWithoutAlphaHoldsTheSameColours)
{
    // A texture-like source of varied opaque pixels, reduced by an uneven ratio.
    juce::Image source (juce::Image::RGB, 37, 23, true, juce::SoftwareImageType());
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    juce::Random random (7);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                   (juce::uint8) random.nextInt (256)));

    const auto withAlpha = makeBoxFilteredCopy (source, 15, 10, 14.6f, 9.3f);
    const auto opaque = makeBoxFilteredCopy (source, 15, 10, 14.6f, 9.3f, juce::Image::RGB);
    ASSERT_EQ (opaque.getFormat(), juce::Image::RGB);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
        {
            // An RGB image reads back as opaque, so the colours below can be equal only where this
            // alpha is 255, the partly covered last column and row included.
            ASSERT_EQ (withAlpha.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
            ASSERT_EQ (opaque.getPixelAt (x, y), withAlpha.getPixelAt (x, y)) << x << ", " << y;
        }
}

TEST (BoxFilter, NothingToCopyGivesNoImage)
{
    // Each call spoils one argument and leaves the rest usable: no source, no width, no extent,
    // then a format without colour. The answer is an invalid image, which callers can test for.
    EXPECT_FALSE (makeBoxFilteredCopy ({}, 10, 10, 10.0f, 10.0f).isValid());
    juce::Image source (juce::Image::ARGB, 4, 4, true);
    EXPECT_FALSE (makeBoxFilteredCopy (source, 0, 10, 10.0f, 10.0f).isValid());
    EXPECT_FALSE (makeBoxFilteredCopy (source, 10, 10, 0.0f, 10.0f).isValid());
    EXPECT_FALSE (makeBoxFilteredCopy (source, 10, 10, 10.0f, 10.0f, juce::Image::SingleChannel).isValid());
}
} // namespace
