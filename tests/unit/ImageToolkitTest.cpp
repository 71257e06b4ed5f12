/*
 * Checks the image-building functions by comparing their pixels with models written out here a
 * second time from the formulas. The early tests cover the distance transform and the blur on
 * plain float grids; the later ones cover engraved layers, shadow layers, the lit ring, the
 * capsules, SVG outlines and the knob shadows. Layers are described in drawing units and stored at
 * 8 pixels per unit, so most tests turn a pixel's centre back into units before working out its
 * colour. Models that demand exact equality must follow the same rounding and float or double
 * steps as the tested code, so a change to a formula there needs the same change here.
 */
#include "lookandfeel/ImageToolkit.h"
#include "lookandfeel/KnobFrameBank.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using image_bytes::Pixel;

namespace
{
// Smoothstep for u from 0 to 1: it starts and ends with zero slope, and 0.5 maps to 0.5. Callers
// clamp u first, since the cubic turns back outside that range.
float smooth (float u) { return u * u * (3.0f - 2.0f * u); }

float clamp01f (float v) { return std::clamp (v, 0.0f, 1.0f); }

// What juce::Colour keeps of a float channel.
int floatByte (float v) { return v <= 0.0f ? 0 : (v >= 1.0f ? 255 : juce::roundToInt (v * 255.0f)); }

juce::Image solidPicture (juce::Colour colour, int width = 1, int height = 1)
{
    // The memory is left uncleared because the next line overwrites every pixel. The software
    // image type keeps the pixels in ordinary memory, whatever the platform's native image type
    // is.
    juce::Image picture (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), colour);
    return picture;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Distance transform and blur

TEST (DistanceTransform, MeasuresChamferDistancesFromASingleSeed)
{
    // The grid is both input and output: seeds hold 0 and the other cells a value far above any
    // distance in the grid, which the transform replaces.
    constexpr int w = 9, h = 7;
    std::vector<float> grid (w * h, 10000.0f);
    grid[3 * w + 4] = 0.0f;
    skin::distanceTransform (grid, w, h);

    // Offsets are relative to the seed in column 4, row 3, so dx runs from -4 to 4 and dy from -3
    // to 3.
    auto at = [&] (int dx, int dy) { return grid[(size_t) ((3 + dy) * w + 4 + dx)]; };
    EXPECT_EQ (at (0, 0), 0.0f);
    for (const auto [dx, dy] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } })
        EXPECT_FLOAT_EQ (at (dx, dy), 1.0f);
    for (const auto [dx, dy] : { std::pair { 1, 1 }, { -1, 1 }, { 1, -1 }, { -1, -1 } })
        EXPECT_FLOAT_EQ (at (dx, dy), 1.414214f);
    // A chamfer distance is a sum of straight steps of 1 and diagonal steps of 1.414214. One of
    // each gives 2.414214 here, where the true distance would be 2.236.
    for (const auto [dx, dy] : { std::pair { 2, 1 }, { -2, 1 }, { 1, -2 }, { -1, 2 } })
        EXPECT_FLOAT_EQ (at (dx, dy), 2.414214f);
    EXPECT_FLOAT_EQ (at (3, 0), 3.0f);
    // The far corner takes three diagonal steps and one straight one: 5.242642, against a true
    // distance of 5.
    EXPECT_FLOAT_EQ (at (-4, -3), 1.0f + 3.0f * 1.414214f);
}

TEST (DistanceTransform, MeasuresFromTheNearestOfSeveralSeeds)
{
    // A single row also checks that the transform copes with cells that have no neighbours above
    // or below. The values climb from 0 to 5 and fall back to 0.
    constexpr int w = 12, h = 1;
    std::vector<float> grid (w, 10000.0f);
    grid[0] = 0.0f;
    grid[11] = 0.0f;
    skin::distanceTransform (grid, w, h);
    for (int x = 0; x < w; ++x)
        EXPECT_FLOAT_EQ (grid[(size_t) x], (float) std::min (x, 11 - x));
}

struct BlurCase
{
    // The product sigma x scale is the blur's width in pixels, and radius is the expected reach.
    // For 0.18 at scale 8 that is 3 x 1.44 = 4.32, rounded up to 5.
    float sigma, scale;
    int radius;
};

class GaussianBlurSupport : public ::testing::TestWithParam<BlurCase>
{
};

TEST_P (GaussianBlurSupport, SpreadsAnImpulseOverThreeSigmasRoundedUp)
{
    const auto [sigma, scale, radius] = GetParam();
    // The impulse sits 20 cells from each border, more than the largest radius of 15, so no part
    // of the kernel is cut off.
    constexpr int size = 41, centre = 20;
    std::vector<float> impulse (size * size, 0.0f);
    impulse[centre * size + centre] = 1.0f;
    const auto out = skin::gaussianBlur (impulse, size, size, sigma, scale);
    ASSERT_EQ (out.size(), impulse.size());

    // The variance in pixels: for sigma 0.18 and scale 8 it is 1.44 squared, 2.0736.
    const auto spread = (double) sigma * sigma * scale * scale;
    double total = 0.0;
    // The weights are normalised over the cut-off kernel, not over the endless Gaussian, so they
    // add up to 1 and the blur keeps the total.
    for (int i = -radius; i <= radius; ++i)
        total += std::exp (-0.5 * i * i / spread);
    auto weight = [&] (int i) { return std::exp (-0.5 * i * i / spread) / total; };

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto dx = x - centre, dy = y - centre;
            const auto value = out[(size_t) (y * size + x)];
            // The support is a square, because a row pass and a column pass are combined: a cell
            // at (radius, radius) still has weight. Beyond it the value must be exactly 0, not
            // just small.
            if (std::abs (dx) > radius || std::abs (dy) > radius)
                ASSERT_EQ (value, 0.0f) << dx << ", " << dy;
            else
                ASSERT_NEAR (value, weight (dx) * weight (dy), 1e-6) << dx << ", " << dy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Sigmas, GaussianBlurSupport,
                          ::testing::Values (BlurCase { 0.18f, 8.0f, 5 }, BlurCase { 0.43f, 8.0f, 11 },
                                             BlurCase { 0.6f, 8.0f, 15 },
                                             // Three sigmas come to exactly 3 in single precision (in double
                                             // just above): the radius is rounded up from the float product.
                                             BlurCase { 0.1f, 10.0f, 3 }));

TEST (GaussianBlur, KeepsAConstantGridAwayFromTheBordersAndFadesAtThem)
{
    // The radius is 3 x 0.6 x 8 = 14.4 rounded up, so rows and columns 15 to 44 see the whole
    // kernel.
    constexpr int size = 60, radius = 15;
    const std::vector<float> constant (size * size, 0.7f);
    const auto out = skin::gaussianBlur (constant, size, size, 0.6f, 8.0f);
    for (int y = radius; y < size - radius; ++y)
        for (int x = radius; x < size - radius; ++x)
            ASSERT_NEAR (out[(size_t) (y * size + x)], 0.7f, 1e-5f);
    // A corner keeps only the quarter of the kernel inside: a little over a quarter of the value.
    EXPECT_LT (out[0], 0.7f * 0.35f);
    EXPECT_GT (out[0], 0.7f * 0.25f);
    // Cells outside the grid count as 0 and the weights are not rescaled. The middle of the left
    // border keeps its own column and one side, about 0.54 of the value; a corner keeps 0.54
    // squared, about 0.29.
    EXPECT_LT (out[(size_t) (30 * size)], 0.7f * 0.6f);
}

// ---------------------------------------------------------------------------------------------
// Engraved layer

namespace
{
// What a style is expected to do to the picture: how strongly the floor is brightened, how much
// light reaches every slope, and how strong the highlight is.
struct Engraving
{
    int style;
    float floorGain, ambient, glint;
};

// The surface colour of a floor pixel: deep enough inside the shape that it is flat, fully lit,
// at full floor brightness and away from the darkened band under the upper edge.
int floorByte (const Engraving& e, float channel, float py, bool emphasised)
{
    // On a flat floor the slope is 0, so the fraction is 0.572 / 0.572 and lit is 1 whatever the
    // ambient share. The zeros and ones are kept to show where slope and length enter the full
    // formula.
    const auto lit = e.ambient + (1.0f - e.ambient) * std::max (0.0f, (0.572f - 0.82f * 0.0f) / 1.0f) / 0.572f;
    // On a flat floor this is 0: 0.866025 to the 28th power is about 0.0178, just under the 0.018
    // taken off. The highlight therefore shows on slopes only.
    const auto glint =
        e.glint * std::max (0.0f, std::pow (std::max (0.0f, (0.866025f - 0.5f * 0.0f) / 1.0f), 28.0f) - 0.018f);
    // Emphasis replaces the style's own gain by 2.35; it does not multiply it.
    const auto gain = 1.0f + ((emphasised ? 2.35f : e.floorGain) - 1.0f) * 1.0f;
    // The lines depend on the height in units, so py must come from the layer's position. Styles
    // other than 3 ignore it.
    const auto lines = e.style == 3 ? 0.003f * std::sin (57.0f * py) * 1.0f : 0.0f;
    // Red of the test colour is 102 / 255 = 0.4; with style 1 it becomes 0.4 x 1.3 = 0.52, byte
    // 133.
    return floatByte (clamp01f (channel * lit * gain * 1.0f + glint + lines));
}

// Dark enough that no channel saturates even under emphasis: 102 x 2.35 is about 240. With
// clipping, different gains would look the same.
const juce::Colour pictureColour (102, 77, 51);

juce::Path floorShape()
{
    // The shape spans 2 to 12 across and 3 to 7 down, so its middle line lies two units inside.
    juce::Path shape;
    shape.addRectangle (2.0f, 3.0f, 10.0f, 4.0f);
    return shape;
}
} // namespace

TEST (EngravedLayer, ShapeBoundsGrowByOneAndAHalfUnitsAtEightPixelsPerUnit)
{
    skin::ShapeLayer layer;
    // The margin is 1.5 units on each side: the width is 10 + 3 = 13 units or 104 pixels, the
    // height 4 + 3 = 7 units or 56 pixels.
    skin::renderShapeLayer (layer, floorShape(), solidPicture (pictureColour), { 0.0f, 0.0f, 20.0f, 20.0f }, 1, false);
    ASSERT_TRUE (layer.image.isValid());
    EXPECT_FLOAT_EQ (layer.x, 0.5f);
    EXPECT_FLOAT_EQ (layer.y, 1.5f);
    EXPECT_FLOAT_EQ (layer.w, 13.0f);
    EXPECT_FLOAT_EQ (layer.h, 7.0f);
    EXPECT_EQ (layer.image.getWidth(), 104);
    EXPECT_EQ (layer.image.getHeight(), 56);
    EXPECT_EQ (layer.image.getFormat(), juce::Image::ARGB);
}

TEST (EngravedLayer, NothingToEngraveLeavesANullImageAndTheOldBounds)
{
    const auto picture = solidPicture (pictureColour);
    const juce::Rectangle<float> area { 0.0f, 0.0f, 20.0f, 20.0f };
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The layer starts with an image and bounds of its own. An empty path, a null picture and
        // style 0 must each drop the old image, yet leave the bounds untouched.
        skin::ShapeLayer layer;
        layer.image = solidPicture (juce::Colours::red, 4, 4);
        layer.x = 1.0f;
        layer.y = 2.0f;
        layer.w = 3.0f;
        layer.h = 4.0f;
        if (attempt == 0)
            skin::renderShapeLayer (layer, juce::Path(), picture, area, 1, false);
        else if (attempt == 1)
            skin::renderShapeLayer (layer, floorShape(), juce::Image(), area, 1, false);
        else
            skin::renderShapeLayer (layer, floorShape(), picture, area, 0, false);
        EXPECT_FALSE (layer.image.isValid()) << attempt;
        EXPECT_EQ (layer.getBounds(), (juce::Rectangle<float> { 1.0f, 2.0f, 3.0f, 4.0f })) << attempt;
    }
}

class EngravedFloor : public ::testing::TestWithParam<Engraving>
{
};

TEST_P (EngravedFloor, BrightensThePictureByTheStylesFloorGain)
{
    const auto e = GetParam();
    skin::ShapeLayer layer;
    skin::renderShapeLayer (layer, floorShape(), solidPicture (pictureColour), { 0.0f, 0.0f, 20.0f, 20.0f }, e.style,
                            false);
    ASSERT_TRUE (layer.image.isValid());

    // Pixel centres 4.9 to 5.1 units down (two units inside) and 4 to 10 units across.
    for (int row = 27; row <= 28; ++row)
    {
        // The centre of a pixel in units: row 27 lies at 1.5 + 27.5 / 8 = 4.9375.
        const auto py = layer.y + ((float) row + 0.5f) / 8.0f;
        for (int column = 28; column <= 76; column += 6)
        {
            const auto pixel = image_bytes::at (layer.image, column, row);
            EXPECT_EQ (pixel.a, 255);
            EXPECT_EQ (pixel.r, floorByte (e, pictureColour.getFloatRed(), py, false)) << row << ", " << column;
            EXPECT_EQ (pixel.g, floorByte (e, pictureColour.getFloatGreen(), py, false)) << row << ", " << column;
            EXPECT_EQ (pixel.b, floorByte (e, pictureColour.getFloatBlue(), py, false)) << row << ", " << column;
        }
    }
}

// Styles 3 and 7 share all their numbers, so the fine lines are the one difference floorByte
// expects between them.
INSTANTIATE_TEST_SUITE_P (Styles, EngravedFloor,
                          ::testing::Values (Engraving { 1, 1.3f, 0.66f, 0.12f }, Engraving { 2, 1.48f, 0.48f, 0.2f },
                                             Engraving { 3, 1.75f, 0.48f, 0.25f },
                                             Engraving { 7, 1.75f, 0.48f, 0.25f }));

TEST (EngravedLayer, StyleThreeAloneDrawsFineLinesOnTheFloor)
{
    const auto picture = solidPicture (pictureColour);
    skin::ShapeLayer lined, plain;
    skin::renderShapeLayer (lined, floorShape(), picture, { 0.0f, 0.0f, 20.0f, 20.0f }, 3, false);
    skin::renderShapeLayer (plain, floorShape(), picture, { 0.0f, 0.0f, 20.0f, 20.0f }, 7, false);
    // The lines change the colour by at most 0.003 x 255 = 0.77 of a level, which rounding can
    // hide in a given row. That is why several rows are counted and a single difference is enough.
    int differing = 0;
    for (int row = 24; row <= 32; ++row)
        differing += image_bytes::at (lined.image, 52, row).r != image_bytes::at (plain.image, 52, row).r ? 1 : 0;
    EXPECT_GT (differing, 0);
}

TEST (EngravedLayer, EmphasisBrightensOnlyTheRightHandPart)
{
    const auto picture = solidPicture (pictureColour);
    skin::ShapeLayer plain, bold;
    skin::renderShapeLayer (plain, floorShape(), picture, { 0.0f, 0.0f, 20.0f, 20.0f }, 2, false);
    skin::renderShapeLayer (bold, floorShape(), picture, { 0.0f, 0.0f, 20.0f, 20.0f }, 2, true);
    // Equal bounds let the two images be compared at the same pixel coordinates.
    ASSERT_EQ (bold.getBounds(), plain.getBounds());

    // Emphasis starts at 2 + 0.62 x 10 = 8.2 units, pixel column 61; left of its reach, slopes
    // included, nothing changes.
    for (int row = 0; row < plain.image.getHeight(); ++row)
        for (int column = 0; column < 58; ++column)
            ASSERT_EQ (image_bytes::at (bold.image, column, row), image_bytes::at (plain.image, column, row))
                << row << ", " << column;

    // The gain given here, 1.48, plays no part, since floorByte uses 2.35 when emphasised is true.
    // Column 76 lies at 10.06 units, well to the right of 8.2.
    const Engraving style2 { 2, 1.48f, 0.48f, 0.2f };
    const auto py = bold.y + 27.5f / 8.0f;
    const auto pixel = image_bytes::at (bold.image, 76, 27);
    EXPECT_EQ (pixel.r, floorByte (style2, pictureColour.getFloatRed(), py, true));
    EXPECT_EQ (pixel.g, floorByte (style2, pictureColour.getFloatGreen(), py, true));
    EXPECT_EQ (pixel.b, floorByte (style2, pictureColour.getFloatBlue(), py, true));
}

TEST (EngravedLayer, TheOutermostPixelsStayTransparent)
{
    // Six units plus 1.5 on each side make an image of 72 by 72 pixels, whose outermost pixel
    // centres lie more than 1.4 units from the circle.
    juce::Path circle;
    circle.addEllipse (0.0f, 0.0f, 6.0f, 6.0f);
    for (const auto style : { 1, 2, 3 })
    {
        skin::ShapeLayer layer;
        skin::renderShapeLayer (layer, circle, solidPicture (juce::Colours::white), { 0.0f, 0.0f, 6.0f, 6.0f }, style,
                                true);
        ASSERT_TRUE (layer.image.isValid());
        const auto w = layer.image.getWidth(), h = layer.image.getHeight();
        for (int x = 0; x < w; ++x)
        {
            EXPECT_EQ (image_bytes::at (layer.image, x, 0).a, 0);
            EXPECT_EQ (image_bytes::at (layer.image, x, h - 1).a, 0);
        }
        for (int y = 0; y < h; ++y)
        {
            EXPECT_EQ (image_bytes::at (layer.image, 0, y).a, 0);
            EXPECT_EQ (image_bytes::at (layer.image, w - 1, y).a, 0);
        }
        // Far outside the circle (more than 0.55 units) is transparent too; its middle is opaque.
        EXPECT_EQ (image_bytes::at (layer.image, 10, 10).a, 0);
        // The pixel (10, 10) above lies about 1.5 units outside the circle, while this one is at
        // its centre.
        EXPECT_EQ (image_bytes::at (layer.image, w / 2, h / 2).a, 255);
    }
}

TEST (EngravedLayer, ThePictureIsReadWhereTheAreaPutsIt)
{
    // A picture half red, half blue, stretched over the shape's width: the floor's left is red,
    // its right blue.
    juce::Image picture (juce::Image::ARGB, 2, 1, false, juce::SoftwareImageType());
    // The picture's two pixels have their centres at 0.25 and 0.75 of the width. Columns 28 and 76
    // read it at about 0.21 and 0.81, outside both, so the colours stay unmixed even with
    // interpolation.
    picture.setPixelAt (0, 0, juce::Colours::red);
    picture.setPixelAt (1, 0, juce::Colours::blue);
    skin::ShapeLayer layer;
    skin::renderShapeLayer (layer, floorShape(), picture, { 2.0f, 3.0f, 10.0f, 4.0f }, 1, false);
    const auto left = image_bytes::at (layer.image, 28, 27), right = image_bytes::at (layer.image, 76, 27);
    EXPECT_GT (left.r, 200);
    EXPECT_EQ (left.b, 0);
    EXPECT_EQ (right.r, 0);
    EXPECT_GT (right.b, 200);
}

// ---------------------------------------------------------------------------------------------
// Drop shadow and halo

TEST (ShadowLayer, BoundsGrowByFourAndAHalfUnits)
{
    skin::ShapeLayer layer;
    skin::renderShapeLayerWithEffects (layer, solidPicture (juce::Colours::white, 20, 10), { 5.0f, 5.0f, 10.0f, 5.0f },
                                       juce::Colours::red);
    ASSERT_TRUE (layer.image.isValid());
    // The margin of 4.5 units goes on all four sides: 5 - 4.5 = 0.5, 10 + 9 = 19 and 5 + 9 = 14.
    // Here too 8 pixels make a unit, so 19 units are 152 pixels.
    EXPECT_EQ (layer.getBounds(), (juce::Rectangle<float> { 0.5f, 0.5f, 19.0f, 14.0f }));
    EXPECT_EQ (layer.image.getWidth(), 152);
    EXPECT_EQ (layer.image.getHeight(), 112);
}

TEST (ShadowLayer, NothingToShadowLeavesANullImageAndTheOldBounds)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // As with engraving, the old image must go and the old bounds must stay, for a null source
        // as well as for an area of zero width or negative height.
        skin::ShapeLayer layer;
        layer.image = solidPicture (juce::Colours::red, 4, 4);
        layer.x = 1.0f;
        layer.w = 2.0f;
        if (attempt == 0)
            skin::renderShapeLayerWithEffects (layer, juce::Image(), { 5.0f, 5.0f, 10.0f, 5.0f }, juce::Colours::red);
        else if (attempt == 1)
            skin::renderShapeLayerWithEffects (layer, solidPicture (juce::Colours::white), { 5.0f, 5.0f, 0.0f, 5.0f },
                                               juce::Colours::red);
        else
            skin::renderShapeLayerWithEffects (layer, solidPicture (juce::Colours::white), { 5.0f, 5.0f, 4.0f, -1.0f },
                                               juce::Colours::red);
        EXPECT_FALSE (layer.image.isValid()) << attempt;
        EXPECT_FLOAT_EQ (layer.x, 1.0f);
        EXPECT_FLOAT_EQ (layer.w, 2.0f);
    }
}

TEST (ShadowLayer, FallsBelowTheShapeAndLeavesTheShapeItselfClear)
{
    skin::ShapeLayer layer;
    skin::renderShapeLayerWithEffects (layer, solidPicture (juce::Colours::white, 20, 10), { 5.0f, 5.0f, 10.0f, 5.0f },
                                       juce::Colour (200, 100, 0));
    // Takes a place in drawing units: (10, 7.5), the middle of the shape, becomes pixel (76, 56).
    auto pixelAt = [&] (float x, float y)
    { return image_bytes::at (layer.image, (int) ((x - layer.x) * 8.0f), (int) ((y - layer.y) * 8.0f)); };

    // Over the shape nothing is drawn; well above it neither.
    EXPECT_EQ (pixelAt (10.0f, 7.5f).a, 0);
    EXPECT_EQ (pixelAt (7.0f, 6.0f).a, 0);
    EXPECT_EQ (pixelAt (10.0f, 2.0f).a, 0);

    // A unit below its middle lies the near shadow, about 0.32 deep: black, with a faint trace of the
    // halo colour (200, 100, 0) over it.
    const auto below = pixelAt (10.0f, 11.0f);
    EXPECT_GT (below.a, (int) (0.2 * 255));
    EXPECT_LT (below.a, (int) (0.45 * 255));
    EXPECT_LT (below.r, (int) (0.1 * 255));
    EXPECT_GT (below.r, 0);
    // The halo has twice as much red as green and no blue, and the shadow is black, so the colour
    // left over must keep that ratio. The tolerance of 2 allows for rounding in both channels.
    EXPECT_NEAR (below.g * 2, below.r, 2);
    EXPECT_EQ (below.b, 0);

    // The shadow reaches further below the middle of the shape than below its ends.
    EXPECT_GT (pixelAt (10.0f, 12.2f).a, pixelAt (5.5f, 12.2f).a);
}

namespace
{
// The shadow and halo written out from the source's drawn alpha, with a blur of its own.
std::vector<float> referenceBlur (const std::vector<float>& grid, int w, int h, float sigma)
{
    // Works at 8 pixels per unit, like the layers: sigma 0.6 gives 14.4, so 15 cells on each side.
    // The factor 64 below is that 8 squared.
    const auto radius = (int) std::ceil (sigma * 8.0f * 3.0f);
    std::vector<double> k ((size_t) (2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i)
        total += k[(size_t) (i + radius)] = std::exp (-0.5 * i * i / (sigma * sigma * 64.0));
    for (auto& v : k)
        v /= total;
    // The first pass blurs along the rows in double precision, the second takes its result down
    // the columns. Cells beyond the grid are skipped, so they count as 0.
    std::vector<double> across ((size_t) (w * h), 0.0);
    std::vector<float> out ((size_t) (w * h), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = -radius; i <= radius; ++i)
                if (x + i >= 0 && x + i < w)
                    across[(size_t) (y * w + x)] += grid[(size_t) (y * w + x + i)] * k[(size_t) (i + radius)];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            double sum = 0.0;
            for (int i = -radius; i <= radius; ++i)
                if (y + i >= 0 && y + i < h)
                    sum += across[(size_t) ((y + i) * w + x)] * k[(size_t) (i + radius)];
            out[(size_t) (y * w + x)] = (float) sum;
        }
    return out;
}

float rowSample (const std::vector<float>& grid, int w, int h, int column, double y)
{
    // Rounding down rather than towards zero matters above the top row: at y = -0.25 the row is -1
    // and f is 0.75, so three quarters of row 0 are returned.
    const auto row = (int) std::floor (y);
    const auto f = (float) (y - row);
    auto at = [&] (int r) { return r >= 0 && r < h ? grid[(size_t) (r * w + column)] : 0.0f; };
    return at (row) * (1.0f - f) + at (row + 1) * f;
}
} // namespace

TEST (ShadowLayer, MatchesTheShadowAndHaloModel)
{
    const auto source = solidPicture (juce::Colours::white, 8, 4);
    // Four by two units plus 4.5 on each side give 13 by 11 units, hence the 104 by 88 pixels
    // checked below.
    const juce::Rectangle<float> area { 2.0f, 2.0f, 4.0f, 2.0f };
    const juce::Colour halo (200, 100, 40);
    skin::ShapeLayer layer;
    skin::renderShapeLayerWithEffects (layer, source, area, halo);
    ASSERT_TRUE (layer.image.isValid());
    const auto w = layer.image.getWidth(), h = layer.image.getHeight();
    ASSERT_EQ (w, 104);
    ASSERT_EQ (h, 88);

    // The source's coverage, drawn as the layer draws it.
    juce::Image drawn (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (drawn);
        // The layer starts at 2 - 4.5 = -2.5 units, so 2.5 is added before scaling. The shape's
        // corner at (2, 2) lands on pixel (36, 36).
        g.addTransform (juce::AffineTransform::translation (2.5f, 2.5f).scaled (8.0f));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (source, area, juce::RectanglePlacement::stretchToFit);
    }
    std::vector<float> a ((size_t) (w * h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            a[(size_t) (r * w + c)] = drawn.getPixelAt (c, r).getAlpha() / 255.0f;

    // Each shadow row falls 1.05 (near) or 1.35 (far) units below its source row, plus up to 1.1
    // units more below the middle of the shape, found by four rounds of the displacement.
    auto middle = [&] (int c)
    {
        // Turns column c into units, then into a fraction of the shape's width, and measures its
        // distance from the middle in steps of 0.32. The result is close to 1 at the middle and
        // falls off to both sides.
        const auto u = (((c + 0.5) / 8.0 - 2.5 - 2.0) / 4.0 - 0.5) / 0.32;
        return std::exp (-0.5 * u * u);
    };
    auto down = [&] (double y)
    {
        // The same bell down the shape's height, centred at 0.52 of it and somewhat narrower.
        const auto u = ((((y + 0.5) / 8.0 - 2.5 - 2.0) / 2.0) - 0.52) / 0.28;
        return std::exp (-0.5 * u * u);
    };
    std::vector<float> near ((size_t) (w * h)), far ((size_t) (w * h)), mix ((size_t) (w * h));
    for (int r = 0; r < h; ++r)
    {
        for (int c = 0; c < w; ++c)
        {
            // The drop depends on the source row, which is itself what is sought, so it is
            // approached by repetition. The start is the fixed part alone: 8 x 1.05 = 8.4 and 8 x
            // 1.35 = 10.8 pixels.
            double g = r - 8.4, f = r - 10.8;
            for (int round = 0; round < 4; ++round)
            {
                // Four rounds are part of the expected result. At full strength the near shadow
                // falls 8 x (1.05 + 1.1) = 17.2 pixels.
                g = r - 8.0 * (1.05 + 1.1 * middle (c) * (0.72 + 0.28 * down (g)));
                f = r - 8.0 * (1.35 + 1.1 * middle (c) * (0.72 + 0.28 * down (f)));
            }
            near[(size_t) (r * w + c)] = rowSample (a, w, h, c, g);
            far[(size_t) (r * w + c)] = rowSample (a, w, h, c, f);
            // Decides further down how far the near shadow leans from the tight blur (0) to the
            // wide one (1). It uses the near row g after the last round.
            mix[(size_t) (r * w + c)] = (float) ((0.72 + 0.28 * down (g)) * middle (c));
        }
    }
    const auto edge = referenceBlur (a, w, h, 0.18f);
    const auto nearTight = referenceBlur (near, w, h, 0.43f), nearWide = referenceBlur (near, w, h, 0.6f);
    const auto farWide = referenceBlur (far, w, h, 0.6f);

    int shaded = 0;
    for (int r = 0; r < h; ++r)
    {
        for (int c = 0; c < w; ++c)
        {
            const auto i = (size_t) (r * w + c);
            const auto o = a[i];
            // The contact edge is the source's coverage, lightly blurred and moved down by 1.28
            // pixels, or 0.16 units.
            const auto e = rowSample (edge, w, h, c, r - 1.28);
            const auto m = nearTight[i] + (nearWide[i] - nearTight[i]) * mix[i];
            // Two layers of strength 0.32 combine without exceeding full cover: with m and e both
            // 1 the result is 1 - 0.68 x 0.68 = 0.54. The factor 1 - o cuts the shape itself out.
            const auto shadow = (1.0f - (1.0f - 0.32f * m) * (1.0f - 0.32f * e)) * (1.0f - o);
            const auto glow = (1.0f - e) * (1.0f - o) * 0.065f * farWide[i];
            // The halo is laid over the shadow. The shadow is black, so it adds to the alpha but
            // nothing to the colour.
            const auto alpha = (1.0f - glow) * shadow + glow;
            const auto p = image_bytes::at (layer.image, c, r);
            // Pixels with an alpha below about 0.001 are stored as fully clear. This also keeps
            // the divisions by alpha below away from 0.
            if (alpha < 0.0009f)
            {
                ASSERT_EQ (p, (Pixel { 0, 0, 0, 0 })) << r << ", " << c;
                continue;
            }
            if (alpha < 0.0011f)
                continue; // on the threshold either way is right
            const auto expected = image_bytes::premultiplied (
                floatByte (halo.getFloatRed() * glow / alpha), floatByte (halo.getFloatGreen() * glow / alpha),
                floatByte (halo.getFloatBlue() * glow / alpha), floatByte (alpha));
            ASSERT_NEAR (p.a, expected.a, 1) << r << ", " << c;
            ASSERT_NEAR (p.r, expected.r, 1) << r << ", " << c;
            ASSERT_NEAR (p.g, expected.g, 1) << r << ", " << c;
            ASSERT_NEAR (p.b, expected.b, 1) << r << ", " << c;
            shaded += p.a > 20 ? 1 : 0;
        }
    }
    // Guards against a pass on an almost empty image, where comparing faint pixels would prove
    // little.
    EXPECT_GT (shaded, 500);
}

// ---------------------------------------------------------------------------------------------
// Lit ring

TEST (LitRing, IsLitWhiteAtTheUpperLeftAndShadedBlackAtTheLowerRight)
{
    const auto ring = skin::renderLitRingImage (45.8f, 70.0f);
    // Four pixels per unit over the full diameter: 2 x 70 x 4 = 560.
    ASSERT_EQ (ring.getWidth(), 560);
    ASSERT_EQ (ring.getHeight(), 560);

    int drawn = 0;
    for (int i = 0; i < 560; ++i)
    {
        for (int j = 0; j < 560; ++j)
        {
            const auto dy = ((float) i + 0.5f) * 0.25f - 70.0f, dx = ((float) j + 0.5f) * 0.25f - 70.0f;
            const auto l = std::sqrt (dx * dx + dy * dy);
            const auto p = image_bytes::at (ring, j, i);
            if (l < 45.8f || l >= 70.0f)
            {
                ASSERT_EQ (p, (Pixel { 0, 0, 0, 0 })) << i << ", " << j;
                continue;
            }
            // Inside the ring an alpha of 0 is allowed, since the shading passes through zero
            // between the lit and the shaded half and fades out at both rims.
            if (p.a == 0)
                continue;
            ++drawn;
            if (dx + dy < 0.0f)
                ASSERT_EQ (p, (Pixel { p.a, p.a, p.a, p.a })) << i << ", " << j; // premultiplied white
            else
                ASSERT_EQ (p, (Pixel { p.a, 0, 0, 0 })) << i << ", " << j;
        }
    }
    EXPECT_GT (drawn, 10000);

    // On the diagonal, 8.8 units out from the inner radius, the ring is at its strongest.
    auto expectedAlpha = [] (int i)
    {
        // Pixel (125, 125) has d = -38.625 and l = 54.62, so m is about 1, where m x exp(-m x m /
        // 2) peaks at 0.6065. Times 0.22 that is 0.1334, or 34 of 255. The smooth factor starts to
        // dim the ring beyond l = 63.
        const auto d = ((float) i + 0.5f) * 0.25f - 70.0f;
        const auto l = std::sqrt (d * d + d * d);
        const auto m = (l - 45.8f) / 8.8f;
        const auto v = ((-d - d) / (l * 1.4142135f)) * m * std::exp (-0.5f * m * m) * 0.22f *
                       smooth (clamp01f ((70.0f - l) / 7.0f));
        return floatByte (std::abs (v));
    };
    EXPECT_EQ (expectedAlpha (125), 34);
    EXPECT_EQ (image_bytes::at (ring, 125, 125), (Pixel { 34, 34, 34, 34 }));
    // 434 mirrors 125 about the centre (125 + 434 = 559): the same strength, but black.
    EXPECT_EQ (image_bytes::at (ring, 434, 434), (Pixel { 34, 0, 0, 0 }));
    for (const auto i : { 110, 118, 130, 140 })
        EXPECT_EQ (image_bytes::at (ring, i, i).a, expectedAlpha (i)) << i;
}

TEST (LitRing, AnEmptyRingIsANullImage)
{
    // A zero or NaN outer radius gives a null image instead of one with a senseless size. The
    // smallest real ring has 1.1 x 8 = 8.8, so 9 pixels.
    EXPECT_FALSE (skin::renderLitRingImage (1.0f, 0.0f).isValid());
    EXPECT_FALSE (skin::renderLitRingImage (1.0f, std::numeric_limits<float>::quiet_NaN()).isValid());
    EXPECT_EQ (skin::renderLitRingImage (0.0f, 1.1f).getWidth(), 9);
}

// ---------------------------------------------------------------------------------------------
// Bevelled capsule

namespace
{
// The capsule written out for one pixel: across and along are the coordinates across and along its
// long axis; the light and the slopes use the image's own x and y.
struct CapsuleModel
{
    bool horizontal;

    double core (double x, double y) const
    {
        // Distance from a straight piece of half length 0.77193; the outline is where it reaches
        // 1. The long half axis is then 1.77193, and times 171 that is 303 pixels, half of 606.
        const auto along = horizontal ? x : y, across = horizontal ? y : x;
        const auto straight = std::max (std::abs (along) - 0.77193, 0.0);
        return std::sqrt (straight * straight + across * across);
    }

    double groove (double x, double y) const
    {
        const auto along = horizontal ? x : y, across = horizontal ? y : x;
        // The groove is centred slightly before the middle of the long axis, keeps its full depth
        // up to 0.48 to either side and then fades out.
        const auto u = (along + 0.035) / 0.085, w = std::max (std::abs (across) - 0.48, 0.0) / 0.12;
        return std::exp (-(u * u) - w * w);
    }

    double height (double x, double y) const
    {
        const auto s = core (x, y);
        // The top dips in the middle, rising from 0.235 to 0.247 at s = 0.78. There it meets the
        // sloping edge, which starts at 0.247 and falls smoothly to 0 at s = 1.
        if (s < 0.78)
            return 0.235 + 0.012 * ((s / 0.78) * (s / 0.78)) - 0.025 * groove (x, y);
        const auto u = std::clamp ((s - 0.78) / 0.22, 0.0, 1.0);
        return (1.0 - u * u * (3.0 - 2.0 * u)) * 0.247;
    }

    // Grey level and alpha of pixel (row i, column j).
    std::pair<int, int> pixel (int i, int j) const
    {
        const int width = horizontal ? 606 : 342, height = horizontal ? 342 : 606;
        const auto x = (j + 0.5 - width / 2) / 171.0, y = (i + 0.5 - height / 2) / 171.0;
        const auto s = core (x, y);
        // The grey level -1 marks a pixel that must be completely clear; expectCapsuleRow looks
        // for it before comparing colours.
        if (s >= 1.005)
            return { -1, 0 };
        // The slopes are taken by central differences over 0.002. Changing that step would shift
        // some grey levels across a rounding limit.
        const auto gx = -(this->height (x + 0.001, y) - this->height (x - 0.001, y)) / 0.002;
        const auto gy = -(this->height (x, y + 0.001) - this->height (x, y - 0.001)) / 0.002;
        const auto l = std::sqrt (gx * gx + gy * gy + 1.0);
        // The remainder is taken in integers and converted before the division, so the dither runs
        // in 101 steps from -0.48 to 0.48. Row and column are not interchangeable in it.
        const auto dither = (double) (((17 * i + 1973) * j + 9277 * i) % 101 - 50) / 50.0 * 0.48;
        // A narrow highlight plus broad light on a base of 23. On a level surface that is 1.0 +
        // 21.0 + 23 = 45, and the 3.7 taken off the top face leaves the 41 the fader cap test
        // expects.
        auto grey = 5.0 * std::pow (std::max (0.0, (-0.23 * gx - 0.29 * gy + 0.929) / l), 22.0) +
                    29.0 * std::max (0.0, (-0.43 * gx - 0.54 * gy + 0.723) / l) + 23.0 + dither;
        if (s < 0.78)
            grey -= 3.7;
        grey -= 4.0 * groove (x, y);
        const auto level = std::clamp ((int) std::nearbyint (grey), 0, 255);
        // The edge runs from clear at s = 1.005 to opaque at 0.995. Alpha is cut off, not rounded,
        // unlike the grey level.
        const auto alpha = (int) std::trunc (std::clamp ((1.005 - s) * 100.0, 0.0, 1.0) * 255.0);
        return { level, alpha };
    }
};

void expectCapsuleRow (const juce::Image& image, const CapsuleModel& model, int row)
{
    // A failing ASSERT leaves this helper, not the calling test, so one bad pixel ends its row
    // while the caller goes on to the next row.
    for (int column = 0; column < image.getWidth(); ++column)
    {
        const auto [level, alpha] = model.pixel (row, column);
        const auto p = image_bytes::at (image, column, row);
        if (level < 0)
        {
            ASSERT_EQ (p, (Pixel { 0, 0, 0, 0 })) << row << ", " << column;
            continue;
        }
        // Green and blue lie one level above red, which gives the grey a slightly cool tone.
        ASSERT_EQ (p, image_bytes::premultiplied (level, level + 1, level + 1, alpha)) << row << ", " << column;
    }
}
} // namespace

TEST (Capsule, TheFaderCapStandsUprightWithItsGrooveAcross)
{
    const auto cap = skin::renderFaderCap();
    ASSERT_EQ (cap.getWidth(), 342);
    ASSERT_EQ (cap.getHeight(), 606);
    const CapsuleModel model { false };
    // Rows through the top end, the top face, the groove (v = -0.035, row 297) and the lower edge.
    for (const auto row : { 2, 40, 150, 297, 303, 560, 604 })
        expectCapsuleRow (cap, model, row);

    EXPECT_EQ (image_bytes::at (cap, 0, 0).a, 0);
    EXPECT_EQ (image_bytes::at (cap, 171, 303).a, 255);
    // The flat top is about 41 grey, and the groove just above the middle is darker.
    EXPECT_NEAR (image_bytes::at (cap, 100, 200).r, 41, 1);
    // The groove lowers the grey by up to 4 levels, while dither and rounding move it by about
    // one. A margin of 2 separates the two effects.
    EXPECT_LT (image_bytes::at (cap, 171, 297).r, image_bytes::at (cap, 171, 250).r - 2);
}

TEST (Capsule, ThePanelObjectLiesAlongTheHorizontal)
{
    const auto panel = skin::renderPanelObject();
    ASSERT_EQ (panel.getWidth(), 606);
    ASSERT_EQ (panel.getHeight(), 342);
    // The same model with its axes exchanged. It is not the fader cap turned by a quarter: light
    // and dither still follow the image's rows and columns.
    const CapsuleModel model { true };
    for (const auto row : { 1, 30, 100, 171, 250, 340 })
        expectCapsuleRow (panel, model, row);
    EXPECT_EQ (image_bytes::at (panel, 303, 171).a, 255);
    EXPECT_EQ (image_bytes::at (panel, 0, 0).a, 0);
}

TEST (Capsule, TheDitherSpreadsOverMoreThanThreeLevels)
{
    // Dividing the remainder by 50 as integers would leave only -0.48, 0 and 0.48.
    std::set<double> levels;
    // This loop tests the formula itself for row 120, not the image. Each step in j adds 74 modulo
    // 101, and 101 is prime, so the 60 columns give 60 different values.
    for (int j = 0; j < 60; ++j)
        levels.insert ((double) (((17 * 120 + 1973) * j + 9277 * 120) % 101 - 50) / 50.0 * 0.48);
    ASSERT_GT (levels.size(), 20u);

    // Along the flat top the picture follows the dither: neighbours differ now and then by one level.
    const auto cap = skin::renderFaderCap();
    // Columns 120 to 219 of this row lie within s = 0.78, on the top face, away from the edge and
    // the groove.
    std::set<int> greys;
    for (int j = 120; j < 220; ++j)
        greys.insert (image_bytes::at (cap, j, 120).r);
    EXPECT_GE (greys.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// SVG outlines

TEST (SvgOutline, FitsTheDrawingIntoTheAreaKeepingItsProportions)
{
    const juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20">)"
                             R"(<rect x="0" y="0" width="10" height="20"/></svg>)";
    // The larger side sets the scale: 100 / 20 = 5, so the drawing becomes 50 by 100 and is
    // centred with 25 left on each side.
    const auto square = skin::loadSvgOutline (svg, { 0.0f, 0.0f, 100.0f, 100.0f });
    const auto b = square.getBounds();
    EXPECT_NEAR (b.getX(), 25.0f, 1e-3f);
    EXPECT_NEAR (b.getY(), 0.0f, 1e-3f);
    EXPECT_NEAR (b.getWidth(), 50.0f, 1e-3f);
    EXPECT_NEAR (b.getHeight(), 100.0f, 1e-3f);

    // Here the height of 50 decides: the scale is 2.5 and the width 25, so the left edge is at 10
    // + (200 - 25) / 2 = 97.5.
    const auto wide = skin::loadSvgOutline (svg, { 10.0f, 10.0f, 200.0f, 50.0f }).getBounds();
    EXPECT_NEAR (wide.getX(), 97.5f, 1e-3f);
    EXPECT_NEAR (wide.getY(), 10.0f, 1e-3f);
    EXPECT_NEAR (wide.getWidth(), 25.0f, 1e-3f);
    EXPECT_NEAR (wide.getHeight(), 50.0f, 1e-3f);
}

TEST (SvgOutline, TextThatIsNotSvgGivesAnEmptyPath)
{
    // Text that does not parse and a valid drawing without any shape must end the same way, so
    // callers can test for an empty path alone.
    EXPECT_TRUE (skin::loadSvgOutline ("this is <not xml", { 0.0f, 0.0f, 10.0f, 10.0f }).isEmpty());
    EXPECT_TRUE (skin::loadSvgOutline ("", { 0.0f, 0.0f, 10.0f, 10.0f }).isEmpty());
    EXPECT_TRUE (
        skin::loadSvgOutline ("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", { 0.0f, 0.0f, 10.0f, 10.0f }).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Knob shadow images

namespace
{
// The cast shadow written out: 70 discs along the profile, each displaced by its height, and a
// contact shadow around the foot.
double referenceGround (double x, double y, bool profile2)
{
    // Each pair is a radius and a height above the ground, running from the foot up and inwards.
    // Neighbouring pairs are joined by straight pieces.
    static const double profile0[15][2] = { { 1.0, 0.022 },   { 1.0, 0.037 },   { 0.992, 0.058 }, { 0.963, 0.082 },
                                            { 0.792, 0.132 }, { 0.734, 0.155 }, { 0.721, 0.18 },  { 0.642, 0.77 },
                                            { 0.624, 0.878 }, { 0.618, 0.916 }, { 0.608, 0.944 }, { 0.594, 0.961 },
                                            { 0.574, 0.963 }, { 0.55, 0.946 },  { 0.545, 0.935 } };
    static const double flat[15][2] = { { 1.0, 0.022 },   { 1.0, 0.04 },    { 0.992, 0.058 }, { 0.97, 0.062 },
                                        { 0.94, 0.135 },  { 0.915, 0.235 }, { 0.89, 0.32 },   { 0.839, 0.387 },
                                        { 0.78, 0.402 },  { 0.72, 0.425 },  { 0.679, 0.432 }, { 0.616, 0.382 },
                                        { 0.582, 0.392 }, { 0.4, 0.384 },   { 0.0, 0.378 } };
    const auto& p = profile2 ? flat : profile0;
    double nearest = 1.0e9;
    for (int i = 1; i < 15; ++i)
    {
        // Fourteen pieces with five discs each make the 70. Ends shared by two pieces are counted
        // twice, which a minimum does not notice.
        for (const auto t : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            const auto z = (1.0 - t) * p[i - 1][1] + t * p[i][1];
            const auto r = (1.0 - t) * p[i - 1][0] + t * p[i][0];
            // A disc at height z casts its shadow 0.9 z / 0.7 further down and with a wider soft
            // edge, so high parts give a blurred shadow and the foot a sharp one. The value is
            // negative inside the shadow.
            nearest = std::min (nearest, (std::hypot (x, y + 0.9 * z / 0.7) - r) / (0.145 * z + 0.024));
        }
    }
    // The contact shadow's exponential is taken in single precision.
    const auto q = std::max (std::hypot (x, y) - 1.0, 0.0) / 0.038;
    const auto contact = 0.55 * (double) std::exp ((float) -(q * q));
    // erfc runs from 2 deep inside to 0 far outside, so the cast part reaches 0.58. Together with
    // the contact shadow the darkest value is 1 - 0.42 x 0.45 = 0.811.
    return 1.0 - (1.0 - 0.29 * std::erfc (nearest)) * (1.0 - contact);
}

int referenceShadowAlpha (int px, int py, bool profile2)
{
    // The model is sampled on 768 cells across a square from -2.25 to 2.25, two cells per image
    // pixel in each direction.
    auto cell = [] (int index) { return ((index + 0.5) / 768.0 * 2.0 - 1.0) * 2.25; };
    double sum = 0.0;
    for (int row = 2 * py; row <= 2 * py + 1; ++row)
        for (int column = 2 * px; column <= 2 * px + 1; ++column)
            sum += referenceGround (cell (column), -cell (row), profile2);
    return floatByte ((float) (sum / 4.0));
}
} // namespace

TEST (KnobShadow, IsTheSoftShadowEachProfileCasts)
{
    for (const auto profile2 : { false, true })
    {
        const auto image = skin::renderKnobShadowImage (profile2 ? 2 : 0);
        ASSERT_EQ (image.getWidth(), 384);
        ASSERT_EQ (image.getHeight(), 384);
        // Under the knob, at its foot, below it where the cast shadow falls, above it, far away.
        for (const auto [x, y] : { std::pair { 192, 192 },
                                   { 192, 278 },
                                   { 192, 300 },
                                   { 192, 330 },
                                   { 192, 105 },
                                   { 110, 200 },
                                   { 280, 260 },
                                   { 5, 5 },
                                   { 383, 383 } })
        {
            // Alpha must match to the byte, and the colour stays black, so the image can be laid
            // over any background to darken it.
            const auto p = image_bytes::at (image, x, y);
            EXPECT_EQ (p.a, referenceShadowAlpha (x, y, profile2))
                << x << ", " << y << " profile " << (profile2 ? 2 : 0);
            EXPECT_EQ (p.r, 0);
            EXPECT_EQ (p.g, 0);
            EXPECT_EQ (p.b, 0);
        }
        EXPECT_EQ (image_bytes::at (image, 0, 0).a, 0);
        // The shadow falls downwards on screen.
        EXPECT_GT (image_bytes::at (image, 192, 300).a, image_bytes::at (image, 192, 84).a);
    }
}

// The ground value itself, not only its byte: around the foot, where the contact shadow counts, and
// under, beside and below the knob.
TEST (KnobShadow, TheGroundIsTheModelsValueToTheLastBit)
{
    // Exact equality of doubles holds only while both sides calculate in the same order and
    // precision, including the single-precision exponential. The byte test above would hide such a
    // small drift.
    for (const auto profile2 : { false, true })
    {
        for (const auto [x, y] : { std::pair { 0.0, 1.01 },
                                   { 1.004, 0.0 },
                                   { -0.73, 0.71 },
                                   { 0.0, -1.03 },
                                   { 0.6, -0.84 },
                                   { 1.05, 0.2 },
                                   { 0.0, 0.0 },
                                   { 0.2, -1.6 } })
            EXPECT_EQ (altered::knob::groundShadow (x, y, profile2 ? 2 : 0), referenceGround (x, y, profile2))
                << x << ", " << y << " profile " << (profile2 ? 2 : 0);
    }
}

TEST (KnobShadow, TheSharedImagesAreBuiltOnceAndKeptPerProfile)
{
    const auto& first0 = skin::getSharedKnobShadowImage (false);
    const auto& first2 = skin::getSharedKnobShadowImage (true);
    // Comparing addresses shows that a second call returns the same object and that the two
    // profiles do not share one.
    EXPECT_EQ (&first0, &skin::getSharedKnobShadowImage (false));
    EXPECT_EQ (&first2, &skin::getSharedKnobShadowImage (true));
    EXPECT_NE (&first0, &first2);
    // The flag false stands for profile 0 and true for profile 2. Comparing with fresh renders
    // catches a swap of the two.
    EXPECT_TRUE (image_bytes::identical (first0, skin::renderKnobShadowImage (0)));
    EXPECT_TRUE (image_bytes::identical (first2, skin::renderKnobShadowImage (2)));
    EXPECT_FALSE (image_bytes::identical (first0, first2));
}

TEST (KnobShadow, AParallelBuildEqualsASerialOne)
{
    // With 1 and with 6 as the second argument the bytes must agree, so no pixel may depend on how
    // the work is divided.
    for (const auto profile : { 0, 2 })
        EXPECT_TRUE (image_bytes::identical (skin::renderKnobShadowImage (profile, 1),
                                             skin::renderKnobShadowImage (profile, 6)));
}
