#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstring>

// Raw pixel access for image tests: the stored bytes, premultiplied as the image holds them.
namespace image_bytes
{
struct Pixel
{
    int a, r, g, b;

    bool operator== (const Pixel& other) const noexcept
    {
        return a == other.a && r == other.r && g == other.g && b == other.b;
    }
};

inline Pixel at (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
    return { p->getAlpha(), p->getRed(), p->getGreen(), p->getBlue() };
}

// The premultiplied pixel JUCE stores for a colour of these bytes: what the premultiplying write
// of an ARGB image keeps.
inline Pixel premultiplied (int r, int g, int b, int a)
{
    auto scale = [a] (int c) { return a == 255 ? c : (a == 0 ? 0 : (c * a + 0x7f) >> 8); };
    return { a, scale (r), scale (g), scale (b) };
}

// True when both images have the same size and format and every stored byte matches.
inline bool identical (const juce::Image& first, const juce::Image& second)
{
    if (first.getWidth() != second.getWidth() || first.getHeight() != second.getHeight() ||
        first.getFormat() != second.getFormat())
        return false;
    const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < first.getHeight(); ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (first.getWidth() * a.pixelStride)) != 0)
            return false;
    return true;
}

// Counts of every alpha value in the image.
inline std::array<int, 256> alphaHistogram (const juce::Image& image)
{
    std::array<int, 256> counts {};
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[(size_t) reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha()];
    return counts;
}
} // namespace image_bytes
