/*
 * Holds the steps that draw() runs in order: measure the pixel rectangle, compare it with the
 * stored one, allocate and map a new image when stale, then draw it back. The render and draw-back
 * transforms are inverses of each other, so a change to one needs the matching change in the
 * other. drawImage reads the stored rectangle, which draw() updates only after the painter has
 * finished.
 */
#include "editor/CachedLayer.h"

#include <cmath>

juce::Rectangle<int> CachedLayer::getPixelBounds (juce::Rectangle<float> bounds, juce::Point<float> offset, float scale) noexcept
{
    const float left = (offset.x + bounds.getX()) * scale;
    const float top = (offset.y + bounds.getY()) * scale;
    const float right = left + bounds.getWidth() * scale;
    const float bottom = top + bounds.getHeight() * scale;

    // Rounding outward keeps partly covered edge pixels: a span from 10.3 to 20.2 becomes 10 to
    // 21, 11 pixels wide.
    const int x0 = (int) std::floor (left), y0 = (int) std::floor (top);
    const int x1 = (int) std::ceil (right), y1 = (int) std::ceil (bottom);
    return { x0, y0, juce::jmax (0, x1 - x0), juce::jmax (0, y1 - y0) };
}

bool CachedLayer::isStale (std::uint64_t key, float scale, juce::Rectangle<int> pixels) const noexcept
{
    return ! image.isValid() || key != layerKey || ! (scale == layerScale) || pixels.getX() != pixelBounds.getX()
           || pixels.getY() != pixelBounds.getY() || pixels.getWidth() != pixelBounds.getWidth()
           || pixels.getHeight() != pixelBounds.getHeight();
}

juce::Image& CachedLayer::beginRender (juce::Rectangle<int> pixels)
{
    // A rectangle of no size still gets a pixel, so the layer is valid once rendered.
    image = juce::Image (juce::Image::ARGB, juce::jmax (pixels.getWidth(), 1), juce::jmax (pixels.getHeight(), 1), true,
                         juce::SoftwareImageType());
    return image;
}

juce::AffineTransform CachedLayer::getRenderTransform (juce::Point<float> offset, float scale, juce::Rectangle<int> pixels) noexcept
{
    // With offset 5, scale 2 and a left edge at pixel 20, x = 10 lands on image column (10 + 5) *
    // 2 - 20 = 10.
    return juce::AffineTransform::translation (offset.x, offset.y)
        .scaled (scale)
        .translated ((float) -pixels.getX(), (float) -pixels.getY());
}

void CachedLayer::drawImage (juce::Graphics& g, juce::Point<float> offset, float scale) const
{
    // The offset cancels the caller's translation, so the image's pixels land on the faceplate's.
    juce::Graphics::ScopedSaveState state (g);
    // Images are drawn at the context's current opacity, so one left by the caller would fade the
    // layer.
    g.setOpacity (1.0f);
    g.drawImageTransformed (image,
                            juce::AffineTransform::translation ((float) pixelBounds.getX(), (float) pixelBounds.getY())
                                .scaled (1.0f / scale)
                                .translated (-offset.x, -offset.y),
                            false);
}
