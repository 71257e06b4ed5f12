#pragma once

#include <juce_graphics/juce_graphics.h>

// An image scaled down by averaging every source pixel it covers, weighted by the area it
// covers, rather than by sampling a few neighbours: large reductions of fine textures and 8x
// supersampled drawings then keep their tone instead of aliasing. The source is stretched over
// coveredWidth x coveredHeight pixels of a width x height result (the covered size may end
// part-way into the last column or row, which then averages what it covers). The result is ARGB
// or, for a source known to be opaque, RGB, which JUCE copies instead of blending when drawn.
juce::Image makeBoxFilteredCopy (const juce::Image& source, int width, int height, float coveredWidth, float coveredHeight,
                                 juce::Image::PixelFormat format = juce::Image::ARGB);
