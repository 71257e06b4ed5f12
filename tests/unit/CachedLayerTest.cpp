/*
 * Tests a layer that keeps a drawing as an image on whole device pixels and repaints it only when
 * its key, scale or pixel bounds change. A table first fixes how a rectangle maps to pixels.
 * Sample drawings are then rendered directly and through a layer and compared, which shows that
 * caching leaves the picture the same. The remaining tests count how often the painter runs, or
 * ask isStale directly, to pin down when the stored image may be reused.
 */
#include "editor/CachedLayer.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
struct PixelBoundsCase
{
    const char* name;
    juce::Rectangle<float> bounds;
    // Added before scaling: a top of 372 with offset -6 at scale 2 gives 366 x 2 = 732.
    juce::Point<float> offset;
    float scale;
    // Position and size in device pixels. The edges are rounded, not the size: a text 46 wide from
    // 395.725 to 441.725 touches pixels 395 .. 441 and needs 47.
    juce::Rectangle<int> expected;
};

void PrintTo (const PixelBoundsCase& c, std::ostream* os) { *os << c.name; }

// Left and top floored, right and bottom rounded up, all after the offset and the scale.
const PixelBoundsCase pixelBoundsCases[] = {
    // 10.5, 67.5 floor to 10, 67; 732 and 241.5 round up to 732 and 242.
    { "display plate at 1.5", { 7.0f, 45.0f, 481.0f, 116.0f }, {}, 1.5f, { 10, 67, 722, 175 } },
    { "input meter in the lower row", { 341.0f, 358.0f, 44.0f, 70.0f }, { 0.0f, -6.0f }, 1.0f, { 341, 352, 44, 70 } },
    { "ghost glass at 2", { 15.0f, 372.0f, 90.0f, 37.0f }, { 0.0f, -6.0f }, 2.0f, { 30, 732, 180, 74 } },
    // 395.725 .. 441.725 and 243.6 .. 254.6 take the whole pixels they touch.
    { "duration text at 1", { 395.725f, 243.6f, 46.0f, 11.0f }, {}, 1.0f, { 395, 243, 47, 12 } },
    // 16.8 .. 1171.2 and 108 .. 386.4.
    { "display plate at 2.4", { 7.0f, 45.0f, 481.0f, 116.0f }, {}, 2.4f, { 16, 108, 1156, 279 } },
    { "empty rectangle", { 10.0f, 10.0f, 0.0f, 0.0f }, {}, 2.0f, { 20, 20, 0, 0 } },
};

class CachedLayerPixelBounds : public ::testing::TestWithParam<PixelBoundsCase>
{
};

// Compared exactly, since a rectangle one pixel too small would cut off soft edges. An empty
// rectangle keeps its zero size here; only drawing raises it to one pixel.
TEST_P (CachedLayerPixelBounds, CoverTheWholePixelsTheRectangleTouches)
{
    const auto& c = GetParam();
    EXPECT_EQ (CachedLayer::getPixelBounds (c.bounds, c.offset, c.scale), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Layers, CachedLayerPixelBounds, ::testing::ValuesIn (pixelBoundsCases));

// A drawing with soft edges, a gradient and thin strokes, so that any resampling or misplacement
// of the cached image shows.
void paintSample (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3060c0), 12.0f, 14.0f, juce::Colour (0x80f0a040), 40.0f, 30.0f, false));
    g.fillEllipse (11.3f, 13.7f, 27.4f, 15.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine (14.2f, 28.9f, 37.7f, 15.1f, 0.7f);
    g.setColour (juce::Colour (0xffe0e4e4));
    g.fillRect (juce::Rectangle<float> (20.25f, 17.5f, 3.3f, 1.1f));
}

const juce::Rectangle<float> sampleBounds { 10.0f, 12.0f, 31.0f, 20.0f };

// The sample on an opaque ground at `scale`, drawn directly or through a layer, with the
// context translated by `offset` as the faceplate's lower row is.
juce::Image renderSample (float scale, juce::Point<float> offset, CachedLayer* layer)
{
    return probes::render (50, 50, scale, [&] (juce::Graphics& g)
                           {
                               g.fillAll (juce::Colour (0xff202428));
                               // The same offset goes to the context here and to the layer's draw
                               // below. The layer works out its pixel bounds from the value it is
                               // given, so the two have to agree.
                               g.addTransform (juce::AffineTransform::translation (offset));
                               if (layer != nullptr)
                                   layer->draw (g, sampleBounds, 1, paintSample, offset);
                               else
                                   paintSample (g);
                           });
}

struct EquivalenceCase
{
    float scale;
    juce::Point<float> offset;
};

// Prints only the vertical offset, which is enough because no case moves sideways.
void PrintTo (const EquivalenceCase& c, std::ostream* os) { *os << "scale " << c.scale << ", offset " << c.offset.y; }

class CachedLayerEquivalence : public ::testing::TestWithParam<EquivalenceCase>
{
};

// Scale 2.4 matters most: the top edge falls at 12 x 2.4 = 28.8, so the image starts at pixel 28
// and the drawing must keep its fraction inside it.
TEST_P (CachedLayerEquivalence, DrawingThroughTheLayerMatchesDrawingDirectly)
{
    const auto& c = GetParam();
    // Fresh for each case, so the first draw has to paint and the later one finds key, scale and
    // bounds unchanged.
    CachedLayer layer;
    const auto direct = renderSample (c.scale, c.offset, nullptr);
    const auto cached = renderSample (c.scale, c.offset, &layer);

    ASSERT_TRUE (layer.image.isValid());
    EXPECT_EQ (layer.pixelBounds, CachedLayer::getPixelBounds (sampleBounds, c.offset, c.scale));
    // Compositing through a transparent image rounds once more than drawing in place does.
    EXPECT_LE (probes::maxDifference (direct, cached), 2);

    // The layer really holds the drawing: a second draw from the stored image matches too.
    const auto again = renderSample (c.scale, c.offset, &layer);
    EXPECT_LE (probes::maxDifference (direct, again), 2);
}

INSTANTIATE_TEST_SUITE_P (Layers, CachedLayerEquivalence,
                          ::testing::Values (EquivalenceCase { 1.0f, {} }, EquivalenceCase { 2.0f, {} },
                                             EquivalenceCase { 2.4f, {} }, EquivalenceCase { 1.0f, { 0.0f, -6.0f } },
                                             EquivalenceCase { 2.0f, { 0.0f, -6.0f } }, EquivalenceCase { 1.5f, { 0.0f, -6.0f } }));

// Draws a layer into a scratch image at `scale` and counts how often its painter ran.
struct CountingDraw
{
    CachedLayer layer;
    int renders = 0;

    // The rendered scratch image is thrown away; the tests read only the layer's state and the
    // count.
    void draw (float scale, std::uint64_t key, juce::Rectangle<float> bounds = sampleBounds, juce::Point<float> offset = {})
    {
        probes::render (50, 50, scale, [&] (juce::Graphics& g)
                        {
                            g.addTransform (juce::AffineTransform::translation (offset));
                            layer.draw (g, bounds, key, [this] (juce::Graphics& lg) { ++renders; paintSample (lg); }, offset);
                        });
    }
};

TEST (CachedLayerRendering, SameKeyScaleAndBoundsRenderOnceAndDrawTwice)
{
    CountingDraw d;
    d.draw (2.0f, 1);
    d.draw (2.0f, 1);
    EXPECT_EQ (d.renders, 1);
    EXPECT_EQ (d.layer.layerKey, 1u);
    EXPECT_EQ (d.layer.layerScale, 2.0f);
}

// The layer holds a single image, so going back to key 1 finds nothing left of the first
// rendering.
TEST (CachedLayerRendering, AKeyChangedAndChangedBackRendersEachTime)
{
    CountingDraw d;
    d.draw (1.0f, 1);
    d.draw (1.0f, 2);
    d.draw (1.0f, 1);
    EXPECT_EQ (d.renders, 3);
}

// The image is sized in device pixels: 31 x 20 units become 62 x 40 at scale 2, so it is never an
// enlarged copy of the smaller one.
TEST (CachedLayerRendering, AnotherScaleRendersAgainAtItsOwnSize)
{
    CountingDraw d;
    d.draw (1.0f, 1);
    EXPECT_EQ (d.layer.image.getWidth(), 31);
    d.draw (2.0f, 1);
    EXPECT_EQ (d.renders, 2);
    EXPECT_EQ (d.layer.image.getWidth(), 62);
    EXPECT_EQ (d.layer.image.getHeight(), 40);
}

// Half a unit to the right turns 10 .. 41 into 10.5 .. 41.5, which touches 32 pixel columns
// instead of 31. The offset then moves the top from pixel 12 to 6, which also repaints; only
// repeating the same offset reuses the image.
TEST (CachedLayerRendering, MovedPixelBoundsRenderAgainButAWholePixelShiftOfTheCallerDoesNot)
{
    CountingDraw d;
    d.draw (1.0f, 1);
    d.draw (1.0f, 1, sampleBounds.translated (0.5f, 0.0f));
    EXPECT_EQ (d.renders, 2);

    // The same bounds under another caller offset cover other pixels of the faceplate.
    d.draw (1.0f, 1, sampleBounds.translated (0.5f, 0.0f), { 0.0f, -6.0f });
    EXPECT_EQ (d.renders, 3);
    d.draw (1.0f, 1, sampleBounds.translated (0.5f, 0.0f), { 0.0f, -6.0f });
    EXPECT_EQ (d.renders, 3);
}

// Every comparison is exact, so even a scale of 2.0001 repaints. Each line changes one value of a
// matching set, which shows that no single one is ignored.
TEST (CachedLayerRendering, StaleWheneverKeyScaleOrAnyEdgeDiffers)
{
    CountingDraw d;
    d.draw (2.0f, 7);
    const auto p = d.layer.pixelBounds;

    EXPECT_FALSE (d.layer.isStale (7, 2.0f, p));
    EXPECT_TRUE (d.layer.isStale (8, 2.0f, p));
    EXPECT_TRUE (d.layer.isStale (7, 2.0001f, p));
    EXPECT_TRUE (d.layer.isStale (7, 2.0f, p.withX (p.getX() + 1)));
    EXPECT_TRUE (d.layer.isStale (7, 2.0f, p.withY (p.getY() - 1)));
    EXPECT_TRUE (d.layer.isStale (7, 2.0f, p.withWidth (p.getWidth() + 1)));
    EXPECT_TRUE (d.layer.isStale (7, 2.0f, p.withHeight (p.getHeight() - 1)));
}

TEST (CachedLayerRendering, ANaNScaleNeverMatches)
{
    CachedLayer layer;
    // A valid image with key and bounds left at their defaults, so the scale alone decides the
    // answers below.
    layer.image = juce::Image (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    layer.layerScale = nan;

    // NaN is not equal even to itself, so a stored NaN scale must not count as a match for a
    // requested one.
    EXPECT_TRUE (layer.isStale (0, nan, {}));
    layer.layerScale = 1.0f;
    EXPECT_TRUE (layer.isStale (0, nan, {}));
    // The counter-check: with an ordinary scale the same layer is fresh, so the NaN caused the
    // results above.
    EXPECT_FALSE (layer.isStale (0, 1.0f, {}));
}

TEST (CachedLayerRendering, AnEmptyLayerIsStaleAndAZeroSizedOneStillGetsAPixel)
{
    CachedLayer layer;
    // Key 0 and empty bounds match a new layer's defaults, but it has no image yet and so has to
    // ask for a rendering.
    EXPECT_TRUE (layer.isStale (0, 0.0f, {}));

    CountingDraw d;
    // The pixel bounds are 0 x 0 here, and an image of that size would not be valid. The layer
    // uses 1 x 1 instead and still runs the painter.
    d.draw (1.0f, 1, { 10.0f, 10.0f, 0.0f, 0.0f });
    EXPECT_EQ (d.renders, 1);
    ASSERT_TRUE (d.layer.image.isValid());
    EXPECT_EQ (d.layer.image.getWidth(), 1);
    EXPECT_EQ (d.layer.image.getHeight(), 1);
    // The layer needs alpha, so that whatever the painter leaves untouched lets the ground show
    // through.
    EXPECT_EQ (d.layer.image.getFormat(), juce::Image::ARGB);
}
} // namespace
