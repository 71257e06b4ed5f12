#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// One painter's drawing kept as an image at the screen's physical pixel density, so that a
// detailed static drawing costs a single image draw per repaint. The image is rendered again only
// when the caller's key, the physical pixel scale or the pixel rectangle it covers changes; it is
// aligned to the faceplate's physical pixel grid, so drawing it back needs no resampling.
struct CachedLayer
{
    juce::Image image;
    std::uint64_t layerKey = 0;
    float layerScale = 0.0f;
    juce::Rectangle<int> pixelBounds;

    // The physical-pixel rectangle that `bounds` (in the caller's coordinates, which carry the
    // translation `offset` relative to the faceplate origin) covers at `scale`.
    static juce::Rectangle<int> getPixelBounds (juce::Rectangle<float> bounds, juce::Point<float> offset, float scale) noexcept;

    // True when the stored image cannot stand for a drawing with this key, scale and pixel
    // rectangle. A NaN scale never matches the stored one.
    bool isStale (std::uint64_t key, float scale, juce::Rectangle<int> pixels) const noexcept;

    // Draws the layer at `bounds`, first rendering it with `painter` (a callable taking a
    // juce::Graphics& that draws in the caller's coordinates) when it is stale. `offset` is the
    // translation g already carries relative to the faceplate origin.
    template <typename Painter>
    void draw (juce::Graphics& g, juce::Rectangle<float> bounds, std::uint64_t key, Painter&& painter, juce::Point<float> offset = {})
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

        // A context without a usable scale cannot size an image; JUCE's contexts never report one.
        if (! (scale > 0.0f && scale < 1.0e6f))
            return;

        const auto pixels = getPixelBounds (bounds, offset, scale);

        if (isStale (key, scale, pixels))
        {
            auto& target = beginRender (pixels);
            {
                juce::Graphics layerGraphics (target);
                layerGraphics.addTransform (getRenderTransform (offset, scale, pixels));
                painter (layerGraphics);
            }
            layerKey = key;
            layerScale = scale;
            pixelBounds = pixels;
        }

        drawImage (g, offset, scale);
    }

private:
    juce::Image& beginRender (juce::Rectangle<int> pixels);
    static juce::AffineTransform getRenderTransform (juce::Point<float> offset, float scale, juce::Rectangle<int> pixels) noexcept;
    void drawImage (juce::Graphics& g, juce::Point<float> offset, float scale) const;
};
