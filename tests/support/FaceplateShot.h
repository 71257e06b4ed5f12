#pragma once

// A software render of part of the faceplate at an exact scale, read back at design coordinates:
// the pixel that covers a design point, and how two renders differ inside a design rectangle.
#include "editor/TarnelPanel.h"
#include "support/PixelProbes.h"

#include <cmath>

struct FaceplateShot
{
    juce::Image image;
    juce::Rectangle<int> area;
    float scale = 1.0f;

    static FaceplateShot of (TarnelPanel& panel, juce::Rectangle<int> area, float scale)
    {
        return { panel.createComponentSnapshot (area, true, scale), area, scale };
    }

    juce::Point<int> pixelOf (juce::Point<float> design) const
    {
        return { (int) std::floor ((design.x - (float) area.getX()) * scale),
                 (int) std::floor ((design.y - (float) area.getY()) * scale) };
    }

    // The design point at the centre of the pixel that covers `design`.
    juce::Point<float> pixelCentre (juce::Point<float> design) const
    {
        const auto p = pixelOf (design);
        return { (float) area.getX() + ((float) p.x + 0.5f) / scale, (float) area.getY() + ((float) p.y + 0.5f) / scale };
    }

    juce::Colour at (juce::Point<float> design) const
    {
        const auto p = pixelOf (design);
        return image.getPixelAt (p.x, p.y);
    }

    // The largest channel difference from `other` over the pixels whose centres lie in `design`.
    int maxDifference (const FaceplateShot& other, juce::Rectangle<float> design, int channelShift = -1) const
    {
        int worst = 0;
        const auto from = pixelOf (design.getTopLeft()), to = pixelOf (design.getBottomRight());
        for (int y = juce::jmax (0, from.y); y <= juce::jmin (image.getHeight() - 1, to.y); ++y)
            for (int x = juce::jmax (0, from.x); x <= juce::jmin (image.getWidth() - 1, to.x); ++x)
            {
                const auto a = image.getPixelAt (x, y).getARGB(), b = other.image.getPixelAt (x, y).getARGB();
                for (int shift = 0; shift < 32; shift += 8)
                    if (channelShift < 0 || shift == channelShift)
                        worst = juce::jmax (worst, std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)));
            }
        return worst;
    }

    bool sameAs (const FaceplateShot& other, juce::Rectangle<float> design) const { return maxDifference (other, design) == 0; }

    // Writes the render where a failing test can be looked at.
    void save (const juce::String& name) const
    {
        auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
};

// Blue channel of a colour, for differences measured in one channel.
constexpr int blueChannel = 0;
