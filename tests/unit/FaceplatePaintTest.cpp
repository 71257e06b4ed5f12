// The faceplate's paint: opaque at every scale, fills where the layout puts them, the lower row
// moved up, the refresh timer's small repaints equal to a full one, and the regions a clip selects.
#include "editor/BoxFilter.h"
#include "editor/TarnelPanel.h"
#include "engine/TarnelProcessor.h"
#include "support/PixelProbes.h"
#include "support/ProcessorParameters.h"

#include <ProductAssets.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{
juce::Image snapshot (TarnelPanel& panel, float scale)
{
    return panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
}

// The panel painted at `scale` through a context whose clip is `clip` (design coordinates).
juce::Image paintClipped (TarnelPanel& panel, float scale, const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (495.0f * scale), juce::roundToInt (457.0f * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (clip);
    panel.paint (g);
    return image;
}

juce::Colour at (const juce::Image& image, float scale, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

// How many pixels of a design rectangle satisfy a colour test.
int countPixels (const juce::Image& image, float scale, juce::Rectangle<float> area, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    const auto pixels = (area * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// The accent's violet, as lit texts and the lit title show it; the charcoal, the greys and the
// blue meters never pass.
bool isViolet (juce::Colour c)
{
    return c.getBlue() - c.getGreen() >= 45 && c.getRed() - c.getGreen() >= 15;
}

// Near the grey of labels, unlit texts and the unlit title.
bool isGreyText (juce::Colour c)
{
    return c.getRed() > 80 && std::abs (c.getBlue() - c.getGreen()) < 12 && std::abs (c.getRed() - c.getGreen()) < 14;
}

class FaceplatePaint : public ::testing::TestWithParam<float>
{
protected:
    TarnelProcessor processor;
    TarnelPanel panel { processor };
};

TEST_P (FaceplatePaint, SnapshotsAreOpaqueEverywhere)
{
    const float scale = GetParam();
    const auto image = snapshot (panel, scale);
    ASSERT_EQ (image.getWidth(), juce::roundToInt (495.0f * scale));
    ASSERT_EQ (image.getHeight(), juce::roundToInt (457.0f * scale));

    int transparent = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            transparent += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (transparent, 0);
}

TEST_P (FaceplatePaint, FlatFillsStandWhereTheLayoutPutsThem)
{
    const float s = GetParam();
    setParameter (processor, "shape", 0.0f);
    setParameter (processor, "ghostMemory", 0.0f);
    const auto image = snapshot (panel, s);

    // The shape slider's track, right of the thumb at x 46 and its glow: (43, 315, 74, 4).
    EXPECT_TRUE (probes::near (at (image, s, 105.0f, 316.5f), juce::Colour (0xff101214), 0));
    // The memory fader's track (124, 379, 4, 40), in the lower row: 6 higher on the panel.
    EXPECT_TRUE (probes::near (at (image, s, 126.0f, 389.0f), juce::Colour (0xff101214), 0));
    // The choice box's floor between the left chevron and the text: (18, 409, 84, 17) less its rim.
    EXPECT_TRUE (probes::near (at (image, s, 29.5f, 411.5f), juce::Colour (0xff191b1b), 0));
}

TEST_P (FaceplatePaint, TheLowerRowStandsSixUnitsHigher)
{
    const float s = GetParam();
    const auto image = snapshot (panel, s);

    // The input meter's unlit cells, drawn from its cached layer. The top (hot) cell of the left
    // column is (346.5, 370.24, 5.35, 2.14) before the shift, its flat part below the 0.25 edge
    // line; the third from the top is 6.04 lower.
    const juce::Colour hot (0xff30261b), normal (0xff1b2a30);
    EXPECT_TRUE (probes::near (at (image, s, 349.2f, 365.5f), hot, 0));
    EXPECT_TRUE (probes::near (at (image, s, 349.2f, 371.5f), normal, 0));
    // Where the hot cell would be without the shift, a normal cell is.
    EXPECT_FALSE (probes::near (at (image, s, 349.2f, 371.5f), hot, 8));
    // The output meter's column at 463.4 alike.
    EXPECT_TRUE (probes::near (at (image, s, 463.4f - 5.9f + 2.7f, 365.5f), hot, 0));
}

TEST_P (FaceplatePaint, ThePaintOfTheSevenLiveRectanglesEqualsAFullPaintInsideThem)
{
    const float s = GetParam();
    juce::RectangleList<int> live;
    for (const auto& r : TarnelPanel::getLiveRegions())
        live.add (r);

    // Cold first: the caches are made under the small clip.
    const auto clippedCold = paintClipped (panel, s, live);
    const auto full = paintClipped (panel, s, juce::Rectangle<int> (0, 0, 495, 457));
    const auto clippedWarm = paintClipped (panel, s, live);

    // JUCE's software renderer steps through a resampled image span by span, so a picture cut by
    // the clip can land a 256th of a pixel elsewhere: a level or two, where a missing or misplaced
    // drawing would differ by far more.
    for (const auto& r : TarnelPanel::getLiveRegions())
    {
        const auto pixels = (r.toFloat() * s).getSmallestIntegerContainer();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            {
                ASSERT_TRUE (probes::near (clippedCold.getPixelAt (x, y), full.getPixelAt (x, y), 2)) << "pixel " << x << ", " << y;
                ASSERT_TRUE (probes::near (clippedWarm.getPixelAt (x, y), full.getPixelAt (x, y), 2)) << "pixel " << x << ", " << y;
            }
    }

    // Outside them nothing is painted.
    EXPECT_EQ (clippedWarm.getPixelAt ((int) (200 * s), (int) (20 * s)).getAlpha(), 0);
}

TEST_P (FaceplatePaint, OnlyTheGrooveTitleIsLit)
{
    const float s = GetParam();
    const auto image = snapshot (panel, s);
    const juce::Rectangle<float> saturate (18.8f, 172.5f, 43.0f, 10.7f), groove (282.6f, 172.5f, 33.0f, 10.7f);

    EXPECT_GT (countPixels (image, s, groove, isViolet), 20 * s * s);
    EXPECT_EQ (countPixels (image, s, saturate, isViolet), 0);
    EXPECT_GT (countPixels (image, s, saturate, [] (juce::Colour c) { return probes::near (c, juce::Colour (0xff6c7578), 16); }), 8 * s * s);
}

INSTANTIATE_TEST_SUITE_P (Scales, FaceplatePaint, ::testing::Values (1.0f, 2.0f, 2.4f));

TEST (FaceplatePaintSwitches, TheSidechainSwitchLightsIntOrExt)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    // "INT" is fitted left of the track (x 278.8 .. 293.8), "EXT" right of it (349.4 .. 365.2).
    const juce::Rectangle<float> intText (278.8f, 304.0f, 15.0f, 22.0f), extText (349.4f, 304.0f, 15.8f, 22.0f);

    setParameter (processor, "scSource", 0.0f);
    auto image = snapshot (panel, 2.0f);
    EXPECT_GT (countPixels (image, 2.0f, intText, isViolet), 40);
    EXPECT_EQ (countPixels (image, 2.0f, extText, isViolet), 0);
    EXPECT_GT (countPixels (image, 2.0f, extText, isGreyText), 20);

    setParameter (processor, "scSource", 1.0f);
    image = snapshot (panel, 2.0f);
    EXPECT_EQ (countPixels (image, 2.0f, intText, isViolet), 0);
    EXPECT_GT (countPixels (image, 2.0f, intText, isGreyText), 20);
    EXPECT_GT (countPixels (image, 2.0f, extText, isViolet), 40);
}

TEST (FaceplatePaintSwitches, TheThumbMovesWithTheSource)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    setParameter (processor, "scSource", 0.0f);
    const auto internal = snapshot (panel, 2.0f);
    setParameter (processor, "scSource", 1.0f);
    const auto external = snapshot (panel, 2.0f);

    // The track is (297.8, 307.24, 48.4, 15.5); the knob rides in its left or right half.
    const juce::Rectangle<float> leftHalf (300.0f, 309.0f, 20.0f, 12.0f), rightHalf (324.0f, 309.0f, 20.0f, 12.0f);
    const auto differs = [&] (juce::Rectangle<float> area)
    {
        int n = 0;
        const auto pixels = (area * 2.0f).getSmallestIntegerContainer();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                n += internal.getPixelAt (x, y) != external.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GT (differs (leftHalf), 200);
    EXPECT_GT (differs (rightHalf), 200);
    // Nothing else of the controls below the display changes.
    EXPECT_EQ (differs ({ 0.0f, 165.0f, 270.0f, 292.0f }), 0);
    EXPECT_EQ (differs ({ 380.0f, 165.0f, 115.0f, 292.0f }), 0);
}

TEST (FaceplatePaintSwitches, TheDeltaSwitchIsLitWhileDeltaIsOn)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const juce::Rectangle<float> face (153.7f, 252.8f, 33.6f, 15.6f);

    setParameter (processor, "delta", 1.0f);
    auto image = snapshot (panel, 2.0f);
    EXPECT_GT (countPixels (image, 2.0f, face, isViolet), 40);

    setParameter (processor, "delta", 0.0f);
    image = snapshot (panel, 2.0f);
    EXPECT_EQ (countPixels (image, 2.0f, face, isViolet), 0);
    EXPECT_GT (countPixels (image, 2.0f, face, isGreyText), 20);
}

TEST (FaceplatePaintSwitches, TheDuckCaptionLightsAboveATenthOfADecibel)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const juce::Rectangle<float> duck (365.0f, 326.0f, 37.0f, 10.0f), att (404.0f, 326.0f, 37.0f, 10.0f);

    processor.duckReductionDb = 0.1f;
    auto image = snapshot (panel, 2.0f);
    EXPECT_EQ (countPixels (image, 2.0f, duck, isViolet), 0);
    EXPECT_GT (countPixels (image, 2.0f, duck, isGreyText), 20);

    processor.duckReductionDb = 0.11f;
    image = snapshot (panel, 2.0f);
    EXPECT_GT (countPixels (image, 2.0f, duck, isViolet), 20);
    EXPECT_EQ (countPixels (image, 2.0f, att, isViolet), 0);
}

//==================================================================================================
// The frame: the flags read at paint, the background cache and the region test.

// The header curve keeps its outlines between paints: after each change of what it shows, or of
// the scale, a panel that painted before draws what a panel painting for the first time does.
TEST (FaceplateFrame, TheHeaderCurveFollowsItsInputsAndTheScale)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    const juce::RectangleList<int> display (juce::Rectangle<int> (8, 46, 479, 114));
    paintClipped (panel, 2.0f, display);

    const std::pair<const char*, float> changes[] = { { "drive", 30.0f }, { "bias", -0.5f }, { "tone", 0.8f }, { "shape", 0.9f },
                                                      { "air", 0.1f },    { "character", -0.6f }, { "mix", 40.0f },
                                                      { "cutter", 0.7f }, { "bypass", 1.0f } };
    for (const auto& [id, value] : changes)
        for (const float s : { 2.0f, 2.4f })
        {
            setParameter (processor, id, value);
            const auto warm = paintClipped (panel, s, display);
            TarnelPanel fresh (processor);
            const auto cold = paintClipped (fresh, s, display);
            int differing = 0;
            for (int y = 0; y < warm.getHeight(); ++y)
                for (int x = 0; x < warm.getWidth(); ++x)
                    differing += warm.getPixelAt (x, y) != cold.getPixelAt (x, y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << id << " at scale " << s;
        }
}

TEST (FaceplateFrame, PaintReadsCutDeltaAndAirAfresh)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    EXPECT_TRUE (panel.cutEngaged);
    EXPECT_TRUE (panel.deltaOn);
    EXPECT_EQ (panel.airValue, 0.35f);

    setParameter (processor, "cut", 0.0f);
    setParameter (processor, "delta", 1.0f);
    setParameter (processor, "air", 0.6f);
    panel.deltaOn = false;
    snapshot (panel, 1.0f);

    EXPECT_FALSE (panel.cutEngaged);
    EXPECT_TRUE (panel.deltaOn);
    EXPECT_FLOAT_EQ (panel.airValue, 0.6f);
}

TEST (FaceplateFrame, TheKnobBodiesRenderOncePerScale)
{
    TarnelProcessor processor;
    TarnelPanel panel (processor);
    EXPECT_FALSE (panel.backgroundCache.isValid());
    EXPECT_EQ (panel.backgroundCacheScale, 0.0f);

    snapshot (panel, 1.0f);
    ASSERT_TRUE (panel.backgroundCache.isValid());
    EXPECT_EQ (panel.backgroundCache.getWidth(), 495);
    EXPECT_EQ (panel.backgroundCache.getHeight(), 457);
    EXPECT_EQ (panel.backgroundCacheScale, 1.0f);
    const auto* first = panel.backgroundCache.getPixelData();

    snapshot (panel, 1.0f);
    EXPECT_EQ (panel.backgroundCache.getPixelData(), first);

    snapshot (panel, 2.0f);
    EXPECT_EQ (panel.backgroundCache.getWidth(), 990);
    EXPECT_EQ (panel.backgroundCache.getHeight(), 914);
    EXPECT_EQ (panel.backgroundCacheScale, 2.0f);
    EXPECT_NE (panel.backgroundCache.getPixelData(), first);

    // The texture averaged down to the cache's pixels, darkened where the bodies cast their shadows.
    const auto texture = juce::ImageFileFormat::loadFrom (ProductAssets::panel_charcoal_texture_png,
                                                          (size_t) ProductAssets::panel_charcoal_texture_pngSize);
    const auto plain = makeBoxFilteredCopy (texture, 990, 914, 990.0f, 914.0f);
    const auto& cache = panel.backgroundCache;
    const auto darkening = [&] (int x, int y) { return plain.getPixelAt (x, y).getBrightness() - cache.getPixelAt (x, y).getBrightness(); };
    EXPECT_EQ (cache.getPixelAt (2 * 250, 2 * 20), plain.getPixelAt (2 * 250, 2 * 20));   // the header
    EXPECT_GT (darkening (2 * 82 + 60, 2 * 246 + 60), 0.02f);                             // under DRIVE
    EXPECT_GT (darkening (2 * 178 + 20, 2 * 300 + 20), 0.02f);                            // under MIX
    EXPECT_EQ (cache.getPixelAt (3, 3).getAlpha(), 255);
}

struct Region
{
    int number;
    juce::Rectangle<float> area;
    bool lowerRow;
};

void PrintTo (const Region& r, std::ostream* os) { *os << "region " << r.number; }

// The region table, in the coordinates each region is tested in.
const Region regions[] = {
    { 1, { 0, 0, 495, 46 }, false },       { 2, { 8, 46, 479, 114 }, false },     { 3, { 0, 165, 495, 24 }, false },
    { 4, { 0, 336, 495, 28 }, false },     { 5, { 304, 348, 8, 88 }, false },     { 6, { 243, 370, 8, 54 }, false },
    { 7, { 190, 432, 115, 25 }, false },   { 8, { 4, 168, 156, 144 }, false },    { 9, { 140, 262, 77, 72 }, false },
    { 10, { 128, 163, 77, 72 }, false },   { 11, { 179, 183, 77, 72 }, false },   { 12, { 180, 241, 97, 72 }, false },
    { 13, { 4, 298, 156, 36 }, false },    { 14, { 146, 246, 49, 30 }, false },   { 15, { 268, 178, 186, 136 }, false },
    { 16, { 268, 178, 186, 136 }, false }, { 17, { 392, 157, 79, 72 }, false },   { 18, { 420, 205, 77, 77 }, false },
    { 19, { 274, 300, 96, 38 }, false },   { 20, { 350, 274, 68, 66 }, false },   { 21, { 389, 274, 68, 66 }, false },
    { 22, { 428, 274, 67, 66 }, false },   { 23, { 14, 371, 92, 39 }, true },     { 24, { 12, 405, 96, 36 }, true },
    { 25, { 110, 372, 64, 68 }, true },    { 26, { 160, 367, 82, 72 }, true },    { 27, { 285, 375, 24, 49 }, true },
    { 28, { 231, 380, 52, 60 }, true },    { 29, { 336, 363, 33, 78 }, true },    { 30, { 447, 363, 33, 78 }, true },
    { 31, { 372, 367, 77, 72 }, true },
};

bool isDirtyUnder (const Region& r, juce::Rectangle<int> clip)
{
    juce::Image image (juce::Image::ARGB, 495, 457, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    juce::Graphics::ScopedSaveState state (g);
    if (r.lowerRow)
        g.addTransform (juce::AffineTransform::translation (0.0f, TarnelPanel::lowerRowShift));
    return TarnelPanel::isAreaDirty (g, r.area);
}

TEST (FaceplateFrame, AClipOverTheInputMeterSelectsTheGhostDividerAndTheMeterOnly)
{
    // The divider's rectangle grown by 2 reaches y 366; the meter's, 6 higher, starts at 357.
    for (const auto& r : regions)
        EXPECT_EQ (isDirtyUnder (r, { 343, 356, 19, 65 }), r.number == 4 || r.number == 29) << "region " << r.number;
}

TEST (FaceplateFrame, TheRegionTestGrowsToWholeUnitsAndTwoMore)
{
    const Region r { 0, { 100.5f, 100.5f, 9.0f, 9.0f }, false };   // whole units 100 .. 110, grown 98 .. 112
    EXPECT_TRUE (isDirtyUnder (r, { 111, 111, 1, 1 }));
    EXPECT_FALSE (isDirtyUnder (r, { 112, 100, 5, 5 }));
    EXPECT_TRUE (isDirtyUnder (r, { 95, 98, 4, 1 }));
    EXPECT_FALSE (isDirtyUnder (r, { 90, 90, 8, 30 }));
    // In the lower row the same rectangle is tested 6 higher on the panel.
    const Region lower { 0, { 100.5f, 100.5f, 9.0f, 9.0f }, true };
    EXPECT_TRUE (isDirtyUnder (lower, { 100, 92, 2, 1 }));
    EXPECT_FALSE (isDirtyUnder (lower, { 100, 107, 2, 2 }));
}
} // namespace
