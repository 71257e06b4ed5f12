#pragma once

#include "lookandfeel/ParallelRender.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// The film strip of the large drive knob: a sculpted height field (a shallow dish, a groove ring, a
// raised crest and a steep side scalloped into ten lobes) whose shadows are swept down every image
// column per frame, so that the scallops' shadows move as it turns. A light bar near the rim is the
// pointer. World units are the frame bank's: radius 1, x right, y up, seen from above.
namespace skin::graphite
{
struct HeightSample
{
    float nx = 0.0f, ny = 0.0f, nz = 1.0f, h = 0.0f;
};

// The height field sampled once on a fixed grid: sample (row u, column i) at the knob-frame point
// x = (2 i / 767 - 1) x 1.04, y = (1 - 2 u / 767) x 1.04.
struct HeightGrid
{
    static constexpr int size = 768;
    static constexpr double extent = 1.04;
    std::vector<HeightSample> samples;

    const HeightSample& at (int row, int column) const noexcept { return samples[(size_t) (row * size + column)]; }
};

// The fraction of the key light reaching each output pixel of a band of columns of one frame (the
// shadow sweep of one column needs no other), n rows by `columns`, row-major.
struct ShadowMap
{
    int n = 0, columns = 0;
    std::vector<float> lit;
};

// The scalloped radius of a knob-frame point: r / 0.97 inside radius 0.68, up to about 2.7 per cent
// more towards the rim on the ten lobe centres (the lobes sit on +y and every 36 degrees from it).
double knurlProfile (double x, double y) noexcept;

// The knob's height at a knob-frame point.
double heightProfile (double x, double y) noexcept;

// The heights and unit normals of the height field on its grid.
HeightGrid buildHeightGrid (int workers = renderWorkerCount());

class SculptedTimeKnob
{
public:
    // Renders all 241 frames, n x n pixels with n = 64 below 64 and at most 384; frame i shows the knob
    // turned by 1.5 i - 180 degrees. `workers` threads share the frames; the pixels do not depend on it.
    explicit SculptedTimeKnob (int size, int workers = renderWorkerCount());

    const std::vector<juce::Image> frames;

    // The process-wide knob at size 256, rendered on first use.
    static std::shared_ptr<SculptedTimeKnob> shared();

private:
    static std::vector<juce::Image> render (int size, int workers);
};
} // namespace skin::graphite
