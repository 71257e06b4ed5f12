#pragma once

// Helpers for look-and-feel tests: paint into a small software image, optionally magnified so that
// sub-pixel strokes cover whole pixels, and compare pixels against colours worked out by hand.
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace probes
{
// An image of width x height design units at `scale` pixels per unit, painted by `paint` in units.
inline juce::Image render (int width, int height, float scale, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

// Per-channel linear mix of two opaque colours, as a gradient between two stops gives it.
inline juce::Colour mix (juce::Colour a, juce::Colour b, double t)
{
    auto channel = [t] (int x, int y)
    { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (x + (y - x) * t)); };
    return juce::Colour (channel (a.getRed(), b.getRed()), channel (a.getGreen(), b.getGreen()),
                         channel (a.getBlue(), b.getBlue()), (juce::uint8) 255);
}

// An opaque colour seen through a layer of `over` at coverage `alpha`.
inline juce::Colour over (juce::Colour below, juce::Colour above, double alpha)
{
    return mix (below, above.withAlpha ((juce::uint8) 255), alpha);
}

// The pixel as an unpremultiplied colour.
inline juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const int diffs[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                          actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (int d : diffs)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure()
                   << "got " << actual.toDisplayString (true) << ", expected " << expected.toDisplayString (true)
                   << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

// The largest per-channel difference between two images of one size, -1 if the sizes differ.
inline int maxDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int worst = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = da.getPixelColour (x, y).getARGB(), pb = db.getPixelColour (x, y).getARGB();
            for (int shift = 0; shift < 32; shift += 8)
                worst = juce::jmax (worst, std::abs ((int) ((pa >> shift) & 0xff) - (int) ((pb >> shift) & 0xff)));
        }
    return worst;
}
// How many pixels of `area` differ at all between two images of one size.
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace probes

#define EXPECT_PIXEL(image, x, y, expected, tolerance)                                                                 \
    EXPECT_TRUE (probes::near (probes::pixel (image, x, y), expected, tolerance))                                      \
        << "at pixel (" << (x) << ", " << (y) << ")"
