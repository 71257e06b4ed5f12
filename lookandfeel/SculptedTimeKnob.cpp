#include "lookandfeel/SculptedTimeKnob.h"

#include "lookandfeel/KnobFrameBank.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skin::graphite
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double halfExtent = 1.29;
constexpr int gridSize = HeightGrid::size;
constexpr int gridLast = gridSize - 1;

double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

double smoothStep (double u) noexcept { return u * u * (3.0 - 2.0 * u); }

double square (double v) noexcept { return v * v; }

float lerp (float a, float b, float t) noexcept { return a + (b - a) * t; }

// Where a knob-frame point falls on the grid: the top-left sample of its cell and the fractions
// towards the right and lower neighbours.
struct GridPosition
{
    int row, column;
    float down, right;
};

inline GridPosition gridPosition (double x, double y) noexcept
{
    const auto gc = std::clamp ((x / HeightGrid::extent + 1.0) * 0.5 * gridLast, 0.0, 766.9999);
    const auto gr = std::clamp ((1.0 - y / HeightGrid::extent) * 0.5 * gridLast, 0.0, 766.9999);
    // Both are non-negative: the conversion truncates.
    const auto column = (int) gc, row = (int) gr;
    return { row, column, (float) (gr - row), (float) (gc - column) };
}

template <typename Field> float bilinear (const HeightGrid& grid, const GridPosition& p, Field field) noexcept
{
    const auto* top = grid.samples.data() + (size_t) p.row * gridSize + (size_t) p.column;
    const auto* bottom = top + gridSize;
    return lerp (lerp (field (top[0]), field (top[1]), p.right), lerp (field (bottom[0]), field (bottom[1]), p.right),
                 p.down);
}

float gridHeight (const HeightGrid& grid, const GridPosition& p) noexcept
{
    return bilinear (grid, p, [] (const HeightSample& s) { return s.h; });
}

HeightSample gridNormal (const HeightGrid& grid, const GridPosition& p) noexcept
{
    HeightSample n;
    n.nx = bilinear (grid, p, [] (const HeightSample& s) { return s.nx; });
    n.ny = bilinear (grid, p, [] (const HeightSample& s) { return s.ny; });
    n.nz = bilinear (grid, p, [] (const HeightSample& s) { return s.nz; });
    return n;
}

// Outside this radius the groove line's darkening, exp(-((q - 0.637) / 0.015)^2) x 0.019 with
// q >= r / 0.97, is below 1e-23 and cannot change the sum it is taken from (always above 0.038),
// and the dish (q < 0.6) is out of reach: the scalloped radius is not needed there at all.
constexpr double profileReach = 0.7201;

// The scalloped radius of (x, y), whose distance from the axis is r.
double scallopedRadius (double x, double y, double r) noexcept
{
    const auto d = clamp01 ((r - 0.68) / 0.28);
    // Inside radius 0.68 the lobes have no effect: the step is 0, the divisor exactly 0.97.
    if (d == 0.0)
        return r / 0.97;
    const auto s = 0.5 + 0.5 * std::cos (10.0 * std::atan2 (x, y));
    const auto s2 = s * s;
    return r / ((1.0 - 0.026 * (s2 * s2) * smoothStep (d)) * 0.97);
}

double skirtHeight (double r) noexcept { return 0.062 - 0.022 * smoothStep (clamp01 ((r - 0.97) / 0.03)); }
} // namespace

double knurlProfile (double x, double y) noexcept { return scallopedRadius (x, y, std::hypot (x, y)); }

double heightProfile (double x, double y) noexcept
{
    // The scalloped radius is never below r / 0.97, so from there on the skirt, which follows the
    // plain radius, needs no lobes.
    const auto r = std::hypot (x, y);
    if (r / 0.97 >= 1.0)
        return skirtHeight (r);

    const auto q = scallopedRadius (x, y, r);
    if (q < 0.6)
        return 0.378 + 0.014 * square (q / 0.6);
    if (q < 0.635)
        return 0.392 - 0.01 * smoothStep (clamp01 ((q - 0.6) / 0.035));
    if (q < 0.7)
        return 0.382 + 0.05 * smoothStep (clamp01 ((q - 0.635) / 0.065));
    if (q < 0.865)
        return 0.432 - 0.045 * smoothStep (clamp01 ((q - 0.7) / 0.165));
    if (q < 1.0)
        return 0.387 - 0.325 * smoothStep (clamp01 ((q - 0.865) / 0.135));
    return skirtHeight (r);
}

HeightGrid buildHeightGrid (int workers)
{
    HeightGrid grid;
    grid.samples.resize ((size_t) gridSize * (size_t) gridSize);
    constexpr double step = 0.0008;

    // Normals by central differences, at every sample of every row.
    auto sampleRow = [&] (int row)
    {
        const auto y = (1.0 - 2.0 * row / (double) gridLast) * HeightGrid::extent;
        for (int column = 0; column < gridSize; ++column)
        {
            const auto x = (2.0 * column / (double) gridLast - 1.0) * HeightGrid::extent;
            const auto left = heightProfile (x - step, y);
            const auto right = heightProfile (x + step, y);
            const auto up = heightProfile (x, y + step);
            const auto down = heightProfile (x, y - step);
            const auto centre = heightProfile (x, y);

            const auto gx = -(right - left) / 0.0016;
            const auto gy = -(up - down) / 0.0016;
            const auto length = std::sqrt (std::max (gx * gx + gy * gy + 1.0, 1.0e-12));
            grid.samples[(size_t) row * gridSize + (size_t) column] = { (float) (gx / length), (float) (gy / length),
                                                                        (float) (1.0 / length), (float) centre };
        }
    };
    skin::forEachInParallel (gridSize, workers, sampleRow);
    return grid;
}

SculptedTimeKnob::SculptedTimeKnob (int size, int workers) : frames (render (size, workers)) {}

std::shared_ptr<SculptedTimeKnob> SculptedTimeKnob::shared()
{
    static const std::shared_ptr<SculptedTimeKnob> knob = std::make_shared<SculptedTimeKnob> (256);
    return knob;
}

std::vector<juce::Image> SculptedTimeKnob::render (int size, int workers)
{
    const auto n = size < 64 ? 64 : std::min (size, 384);
    const auto grid = buildHeightGrid (workers);

    // World positions of pixel centres and of the 2 x 2 sub-samples inside each pixel.
    std::vector<double> pixelX ((size_t) n), pixelY ((size_t) n), subX ((size_t) (2 * n)), subY ((size_t) (2 * n));
    for (int c = 0; c < n; ++c)
    {
        pixelX[(size_t) c] = ((c + 0.5) * 2.0 / n - 1.0) * halfExtent;
        pixelY[(size_t) c] = (1.0 - (c + 0.5) * 2.0 / n) * halfExtent;
        for (int half = 0; half < 2; ++half)
        {
            subX[(size_t) (2 * c + half)] = (((half + 0.5) * 0.5 + c) * 2.0 / n - 1.0) * halfExtent;
            subY[(size_t) (2 * c + half)] = (1.0 - ((half + 0.5) * 0.5 + c) * 2.0 / n) * halfExtent;
        }
    }

    // Which sub-samples the knob covers, and the terms of their shading that depend only on their
    // world position, worked out once for all frames exactly as a frame would.
    enum : char
    {
        outside,
        inner, // close enough to the axis to need the scalloped radius
        middle,
        rim // close to the outline, under the rim highlight
    };
    struct DishTerms
    {
        double sheen, slope, lines;
    };
    const auto subCount = (size_t) (2 * n) * (size_t) (2 * n);
    std::vector<char> kind (subCount, outside);
    std::vector<int> termIndex (subCount, -1);
    std::vector<DishTerms> dishTerms;
    std::vector<double> rimTerms;
    for (int row = 0; row < 2 * n; ++row)
    {
        for (int column = 0; column < 2 * n; ++column)
        {
            const auto index = (size_t) row * (size_t) (2 * n) + (size_t) column;
            const auto x = subX[(size_t) column], y = subY[(size_t) row];
            const auto r = std::hypot (x, y);
            if (r > 1.0)
                continue;
            if (r <= profileReach)
            {
                // The dish's sheen towards the top and its fine turning lines, which stay still.
                kind[index] = inner;
                termIndex[index] = (int) dishTerms.size();
                dishTerms.push_back (
                    { 0.021 * std::exp (-square ((y - 0.2) / 0.46)), 0.008 * y, 0.0008 * std::sin (880.0 * r) });
            }
            else if (r > 0.975)
            {
                // The highlight along the top of the rim.
                kind[index] = rim;
                termIndex[index] = (int) rimTerms.size();
                rimTerms.push_back (std::pow (clamp01 (y / std::max (r, 0.001)), 4.0) *
                                    std::exp (-square ((r - 0.99) / 0.0065)) * 0.16);
            }
            else
            {
                kind[index] = middle;
            }
        }
    }

    std::vector<char> pixelInside ((size_t) n * (size_t) n), pixelDrawn ((size_t) n * (size_t) n);
    for (int row = 0; row < n; ++row)
    {
        for (int column = 0; column < n; ++column)
        {
            const auto index = (size_t) row * (size_t) n + (size_t) column;
            pixelInside[index] = std::hypot (pixelX[(size_t) column], pixelY[(size_t) row]) <= 1.0 ? 1 : 0;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    if (kind[(size_t) (2 * row + a) * (size_t) (2 * n) + (size_t) (2 * column + b)] != outside)
                        pixelDrawn[index] = 1;
        }
    }

    const auto& L = altered::knob::keyLight;
    const auto& H = altered::knob::halfVector;
    const auto& F = altered::knob::fillLight;

    // The images and their pixel access are made here, on one thread; the pieces below only write
    // pixels, each piece its own.
    std::vector<juce::Image> frames;
    frames.reserve (altered::knob::frameCount);
    std::vector<std::unique_ptr<juce::Image::BitmapData>> framePixels;
    for (int i = 0; i < altered::knob::frameCount; ++i)
    {
        frames.emplace_back (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
        framePixels.push_back (
            std::make_unique<juce::Image::BitmapData> (frames.back(), juce::Image::BitmapData::writeOnly));
    }

    // A piece is one strip of pixel columns of one frame: the shadow sweep runs down columns, so a
    // strip needs nothing from the rest of its frame, and narrow strips keep the grid samples it
    // reads close together whatever the rotation.
    constexpr int stripWidth = 16;
    const auto strips = (n + stripWidth - 1) / stripWidth;

    auto renderStrip = [&] (int piece)
    {
        const auto frame = piece / strips;
        const auto left = (piece % strips) * stripWidth, right = std::min (left + stripWidth, n);
        const auto theta = (frame * 360.0 / 240.0 - 180.0) * pi / 180.0;
        const auto cosT = std::cos (theta), sinT = std::sin (theta);
        auto knobFrame = [&] (double x, double y) { return std::pair { x * cosT - y * sinT, y * cosT + x * sinT }; };

        // Shadows: three horizons per column (a key light of elevation 0.7 over 0.9 with a spread)
        // walked down from the top of the image, where the light comes from. Only pixels the knob
        // covers read the map, so only they need the soft edge worked out.
        const auto p = 2.58 / n;
        const double slopes[3] = { p * 70.0 / 81.0, p * 7.0 / 9.0, p * 70.0 / 99.0 };
        ShadowMap shadow;
        shadow.n = n;
        shadow.columns = stripWidth;
        shadow.lit.assign ((size_t) n * (size_t) stripWidth, 1.0f);
        double horizons[stripWidth][3];
        for (auto& horizon : horizons)
            horizon[0] = horizon[1] = horizon[2] = -10.0;

        for (int r = 0; r < n; ++r)
        {
            for (int c = left; c < right; ++c)
            {
                const auto index = (size_t) r * (size_t) n + (size_t) c;
                double e = 0.0;
                if (pixelInside[index] != 0)
                {
                    const auto [kx, ky] = knobFrame (pixelX[(size_t) c], pixelY[(size_t) r]);
                    e = gridHeight (grid, gridPosition (kx, ky));
                }
                auto* horizon = horizons[c - left];
                double t[3];
                for (int k = 0; k < 3; ++k)
                {
                    horizon[k] -= slopes[k];
                    if (pixelDrawn[index] != 0)
                        t[k] = 0.5 * std::erfc ((horizon[k] - e - 0.002) / 0.004);
                    horizon[k] = std::max (e, horizon[k]);
                }
                if (pixelDrawn[index] != 0)
                    shadow.lit[(size_t) r * stripWidth + (size_t) (c - left)] = (float) ((t[0] + t[1] + t[2]) / 3.0);
            }
        }

        const auto& pixels = *framePixels[(size_t) frame];
        for (int ip = 0; ip < n; ++ip)
        {
            for (int j = left; j < right; ++j)
            {
                if (pixelDrawn[(size_t) ip * (size_t) n + (size_t) j] == 0)
                    continue;

                const double K = shadow.lit[(size_t) ip * stripWidth + (size_t) (j - left)];
                double sum = 0.0;
                int count = 0;
                for (int a = 0; a < 2; ++a)
                {
                    const auto subRow = 2 * ip + a;
                    const auto y = subY[(size_t) subRow];
                    for (int b = 0; b < 2; ++b)
                    {
                        const auto subColumn = 2 * j + b;
                        const auto sub = (size_t) subRow * (size_t) (2 * n) + (size_t) subColumn;
                        const auto k = kind[sub];
                        if (k == outside)
                            continue;
                        const auto x = subX[(size_t) subColumn];

                        const auto [kx, ky] = knobFrame (x, y);
                        const auto g = gridNormal (grid, gridPosition (kx, ky));
                        const double gnx = g.nx, gny = g.ny, gnz = g.nz;
                        const auto n3 =
                            altered::knob::normalise ({ gnx * cosT + gny * sinT, gny * cosT - gnx * sinT, gnz });

                        const auto d = clamp01 (altered::knob::dot (n3, L));
                        const auto f = clamp01 (altered::knob::dot (n3, F));
                        auto w = (0.066 + 0.035 * f) * (0.58 + 0.42 * K);
                        // In full shadow the lit part is 0 whatever the highlight would be.
                        const auto sp = K != 0.0 ? std::pow (clamp01 (altered::knob::dot (n3, H)), 40.0) : 0.0;
                        w = w + (0.091 * d + 0.09 * sp) * K;

                        if (k == inner)
                        {
                            const auto& dish = dishTerms[(size_t) termIndex[sub]];
                            const auto q = knurlProfile (kx, ky);
                            w = w - 0.019 * std::exp (-square ((q - 0.637) / 0.015)); // the groove ring's dark line
                            if (q < 0.6)
                                w = w + dish.sheen + 0.009 + dish.slope + dish.lines;
                        }
                        else if (k == rim)
                        {
                            w = w + rimTerms[(size_t) termIndex[sub]] * K;
                        }

                        // The pointer: a light bar from radius 0.785 to 0.915, 0.022 wide. Off the bar
                        // (any of its three factors 0) the blend leaves the surface value as it is.
                        auto v = w + 0.004 * altered::knob::grainNoise (kx, ky);
                        if (ky > 0.785 && ky < 0.915 && std::abs (kx) < 0.011)
                        {
                            const auto bar = clamp01 ((0.915 - ky) / 0.009) * clamp01 ((ky - 0.785) / 0.009) *
                                             clamp01 ((0.011 - std::abs (kx)) / 0.0025);
                            v = v * (1.0 - bar) + 0.82 * (0.42 + 0.58 * K) * bar;
                        }
                        sum += clamp01 (v);
                        ++count;
                    }
                }

                const auto m = sum / count;
                pixels.setPixelColour (j, ip,
                                       juce::Colour (altered::knob::intensityByte (0.94 * m),
                                                     altered::knob::intensityByte (m),
                                                     altered::knob::intensityByte (0.995 * m),
                                                     altered::knob::intensityByte (count / 4.0)));
            }
        }
    };

    skin::forEachInParallel (altered::knob::frameCount * strips, workers, renderStrip);
    framePixels.clear();
    return frames;
}
} // namespace skin::graphite
