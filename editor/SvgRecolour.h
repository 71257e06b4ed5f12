#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The switch artwork is drawn with bright highlight gradients; the faceplate dims every gradient
// stop of its greys to about half. The replacements run from the darkest grey to the lightest, so
// a value one replacement writes is never replaced again.
juce::String recolourSvgGradientText (juce::String svgText);

// The SVG document in `data` (UTF-8, `size` bytes) with its gradient stops dimmed, as a drawable;
// null when the text does not parse as an SVG document.
std::unique_ptr<juce::Drawable> recolourSvgGradients (const void* data, size_t size);
