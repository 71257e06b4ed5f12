#pragma once

#include "lookandfeel/ParallelRender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Images the faceplate computes instead of loading: engraved shape layers, drop shadows with a halo,
// a lit ring, a bevelled capsule, the knobs' ground shadows, plus the grid operations they share.
// Every function returns a finished image (or path) for the caller to keep and draw scaled.
namespace skin
{
// Float grids are row-major, W x H, row 0 at the top.

// Replaces every cell by its chamfer distance in pixels (1 straight, 1.414214 diagonal) to the nearest
// cell that was 0. Seed the grid with 0 where distances are measured from and 10000 elsewhere.
void distanceTransform (std::vector<float>& grid, int width, int height);

// A separable Gaussian blur of standard deviation sigma units at `scale` pixels per unit, support
// radius ceil(3 sigma scale) pixels; samples outside the grid count as 0, so values fade at the borders.
std::vector<float> gaussianBlur (const std::vector<float>& grid, int width, int height, float sigma, float scale);

// An image at 8 pixels per unit with the bounds it covers in the caller's units: pixel (col, row) is
// centred at (x + (col + 0.5) / 8, y + (row + 0.5) / 8).
struct ShapeLayer
{
    juce::Image image;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    juce::Rectangle<float> getBounds() const noexcept { return { x, y, w, h }; }
};

// The shape engraved into a surface textured with `picture` (stretched over pictureArea): a bevelled cut
// lit from above with a glint, a darker band under its upper edge, a brighter floor and a small raised
// lip outside. Style 1, 2 or any other non-zero value (3) picks the depth and lighting; style 3 adds
// fine horizontal lines to the floor. emphasiseRight makes the right-hand 38 per cent bolder and its
// bevel steeper. An empty shape, a null picture or style 0 leave the layer with a null image.
void renderShapeLayer (ShapeLayer& layer, const juce::Path& shape, const juce::Image& picture,
                       juce::Rectangle<float> pictureArea, int style, bool emphasiseRight);

// Two soft black shadows falling below the source (drawn into sourceArea), furthest below its middle,
// and a faint halo of haloColour around it; nothing is drawn over the source itself. A null source or
// an empty area leave the layer with a null image.
void renderShapeLayerWithEffects (ShapeLayer& layer, const juce::Image& source, juce::Rectangle<float> sourceArea,
                                  juce::Colour haloColour);

// A ring between radii a and b (units) at 4 pixels per unit, lit white at its upper left and shaded
// black at its lower right, ceil(8 b) pixels square.
juce::Image renderLitRingImage (float innerRadius, float outerRadius);

// The bevelled capsule lying along the horizontal axis, 606 x 342 pixels.
juce::Image renderPanelObject();

// The same capsule standing upright, 342 x 606 pixels: the trim fader's cap.
juce::Image renderFaderCap();

// The outline of an SVG document fitted, proportions kept and centred, into targetArea; an empty path
// when the text does not parse as SVG.
juce::Path loadSvgOutline (const juce::String& svgText, juce::Rectangle<float> targetArea);

// The soft shadow the knob of profile 0 or 2 casts on the ground, as the alpha of a black 384 x 384
// image that spans 4.5 knob radii. `workers` threads share the rows; the pixels do not depend on it.
juce::Image renderKnobShadowImage (int profile, int workers = renderWorkerCount());

// The two shadow images, built once per process (both on the first call): profile 2's when
// useProfile2 is set, else profile 0's.
const juce::Image& getSharedKnobShadowImage (bool useProfile2);
} // namespace skin
