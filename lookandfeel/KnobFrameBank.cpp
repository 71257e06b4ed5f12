#include "lookandfeel/KnobFrameBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace altered::knob
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

double smoothStep (double u) noexcept { return u * u * (3.0 - 2.0 * u); }

double square (double v) noexcept { return v * v; }

// A visibility ray that reaches nothing leaves the knob from above.
constexpr double escaped = 1.0e8;
} // namespace

const Vec3 keyLight = normalise ({ 0.0, 0.9, 0.7 });
const Vec3 halfVector = normalise ({ keyLight.x, keyLight.y, keyLight.z + 1.0 });
const Vec3 fillLight = normalise ({ 0.25, -0.65, 0.95 });

const std::array<Profile, 2> profileTable { {
    { { { 1.0, 0.022 },
        { 1.0, 0.037 },
        { 0.992, 0.058 },
        { 0.963, 0.082 },
        { 0.792, 0.132 },
        { 0.734, 0.155 },
        { 0.721, 0.18 },
        { 0.642, 0.77 },
        { 0.624, 0.878 },
        { 0.618, 0.916 },
        { 0.608, 0.944 },
        { 0.594, 0.961 },
        { 0.574, 0.963 },
        { 0.55, 0.946 },
        { 0.545, 0.935 } } },
    { { { 1.0, 0.022 },
        { 1.0, 0.04 },
        { 0.992, 0.058 },
        { 0.97, 0.062 },
        { 0.94, 0.135 },
        { 0.915, 0.235 },
        { 0.89, 0.32 },
        { 0.839, 0.387 },
        { 0.78, 0.402 },
        { 0.72, 0.425 },
        { 0.679, 0.432 },
        { 0.616, 0.382 },
        { 0.582, 0.392 },
        { 0.4, 0.384 },
        { 0.0, 0.378 } } },
} };

const Profile& profilePoints (int profile) noexcept { return profileTable[profile == 2 ? 1 : 0]; }

double cellX (int column, int count, double halfExtent) noexcept
{
    return ((column + 0.5) / count * 2.0 - 1.0) * halfExtent;
}

double cellY (int row, int count, double halfExtent) noexcept { return (1.0 - (row + 0.5) / count * 2.0) * halfExtent; }

namespace
{
// A profile segment as a cone: radius k z + c between two heights.
struct Segment
{
    double k, c, zLow, zHigh;
    bool downwards;
};

using Segments = std::array<Segment, profilePointCount - 1>;

Segments makeSegments (const Profile& points) noexcept
{
    Segments segments {};
    for (int i = 1; i < profilePointCount; ++i)
    {
        const auto& p0 = points[(size_t) i - 1];
        const auto& p1 = points[(size_t) i];
        auto& segment = segments[(size_t) i - 1];
        segment.k = (p1.r - p0.r) / (p1.z - p0.z);
        segment.c = p0.r - segment.k * p0.z;
        segment.zLow = std::min (p0.z, p1.z) - 1.0e-6;
        segment.zHigh = std::max (p0.z, p1.z) + 1.0e-6;
        segment.downwards = p0.z > p1.z;
    }
    return segments;
}

const Segments& profileSegments (int profile) noexcept
{
    static const Segments profile0 = makeSegments (profilePoints (0));
    static const Segments profile2 = makeSegments (profilePoints (2));
    return profile == 2 ? profile2 : profile0;
}
} // namespace

Hit intersectSurface (const Vec3& o, const Vec3& d, const KnobStyle& style) noexcept
{
    Hit hit;

    for (const auto& segment : profileSegments (style.profile))
    {
        // A ray that climbs from above a segment (or falls from below it) never reaches its heights.
        if ((d.z > 0.0 && o.z > segment.zHigh) || (d.z < 0.0 && o.z < segment.zLow))
            continue;

        const auto k = segment.k;
        const auto m = segment.c + k * o.z;
        const auto a = d.x * d.x + d.y * d.y - k * k * d.z * d.z;
        const auto b = 2.0 * (o.x * d.x + o.y * d.y - m * k * d.z);
        const auto e = o.x * o.x + o.y * o.y - m * m;

        const auto discriminant = b * b - 4.0 * a * e;
        if (discriminant < 0.0)
            continue;

        double roots[2];
        if (std::abs (a) < 1.0e-10)
        {
            // A ray parallel to the wall's slope: the quadratic degenerates to a line, or to nothing.
            if (std::abs (b) < 1.0e-10)
                continue;
            roots[0] = roots[1] = -e / b;
        }
        else
        {
            const auto s = std::sqrt (discriminant);
            roots[0] = (-b - s) / (2.0 * a);
            roots[1] = (s - b) / (2.0 * a);
        }

        for (const auto t : roots)
        {
            if (!(t > 0.0 && t < hit.t))
                continue;
            const auto z = o.z + t * d.z;
            if (z < segment.zLow || z > segment.zHigh)
                continue;

            hit.t = t;
            hit.x = o.x + t * d.x;
            hit.y = o.y + t * d.y;
            hit.z = z;
            const auto rho = std::hypot (hit.x, hit.y);
            Vec3 normal { hit.x / rho, hit.y / rho, -k };
            // Segments that run downwards (the inner wall of the lip) face the axis.
            if (segment.downwards)
                normal = { -normal.x, -normal.y, -normal.z };
            normal = normalise (normal);
            hit.nx = normal.x;
            hit.ny = normal.y;
            hit.nz = normal.z;
            hit.cap = false;
        }
    }

    const auto t = (capHeight - o.z) / d.z;
    if (t > 0.0 && t < hit.t && std::hypot (o.x + t * d.x, o.y + t * d.y) <= capRadius)
    {
        hit.t = t;
        hit.x = o.x + t * d.x;
        hit.y = o.y + t * d.y;
        hit.z = o.z + t * d.z;
        hit.nx = 0.0;
        hit.ny = 0.0;
        hit.nz = 1.0;
        hit.cap = true;
    }

    return hit;
}

double rimWeight (const SurfaceCell& cell, const KnobStyle& style) noexcept
{
    if (!style.knurl || cell.cap)
        return 0.0;
    return smoothStep (clamp01 ((cell.z - 0.185) / 0.025)) * smoothStep (clamp01 ((0.917 - cell.z) / 0.018));
}

namespace
{
// The parts of a cell's shading that do not depend on the flutes' angle, worked out once per cell and
// reused for every frame. Every term is the one the full shading would compute, in the same order.
struct ShadingTerms
{
    double rho, rhoSafe, weight, bearing;
    Vec3 half;
    double grain, seam, turning, crest, flange;
};

ShadingTerms shadingTerms (const SurfaceCell& cell, const Vec3& viewer, const KnobStyle& style) noexcept
{
    ShadingTerms terms {};
    const auto x = cell.x, y = cell.y, z = cell.z;
    terms.rho = std::hypot (x, y);
    terms.rhoSafe = std::max (terms.rho, 0.001);
    terms.weight = rimWeight (cell, style);
    terms.bearing = std::atan2 (x, y); // from +y towards +x
    terms.half = normalise ({ keyLight.x + viewer.x, keyLight.y + viewer.y, keyLight.z + viewer.z });
    terms.grain = 0.004 * grainNoise (x, y);

    if (cell.cap)
    {
        // The cap's sheen, brightest towards its top.
        terms.seam = 0.025 * std::exp (-square ((y - 0.23) / 0.46));
        terms.turning = 0.009 * y;
    }
    else
    {
        // The dark seam where the body meets the flange, and fine turning lines.
        terms.seam = 0.009 * std::exp (-square ((z - 0.18) / 0.025));
        terms.turning = 0.0015 * std::sin (1700.0 * z);
        if (z > 0.94)
            terms.crest =
                std::pow (clamp01 (y / terms.rhoSafe), 6.0) * std::exp (-square ((terms.rho - 0.594) / 0.012)) * 0.34;
        if (z > 0.044 && z < 0.09)
            terms.flange =
                std::pow (clamp01 (y / terms.rhoSafe), 3.0) * std::exp (-square ((terms.rho - 0.985) / 0.0085)) * 0.28;
    }
    return terms;
}

RGBA shadeWithTerms (const SurfaceCell& cell, const ShadingTerms& terms, double angle, double visibility) noexcept
{
    const auto x = cell.x, y = cell.y, z = cell.z;
    const auto w = terms.weight;

    Vec3 n { cell.nx, cell.ny, cell.nz };
    double phi = 0.0;
    if (w > 0.0)
    {
        // The flutes tilt the normal around the axis, in and out 24 times per turn.
        phi = 24.0 * (terms.bearing - angle);
        const auto tilt = 0.26 * w * std::sin (phi) / terms.rhoSafe;
        n = normalise ({ n.x + tilt * (y / terms.rhoSafe), n.y + tilt * (-x / terms.rhoSafe), n.z });
    }

    const auto diffuse = clamp01 (dot (n, keyLight));
    const auto specular = std::pow (clamp01 (dot (n, terms.half)), 40.0);
    const auto fill = clamp01 (dot (n, fillLight));
    const auto k = visibility;

    auto v = k * (0.091 * diffuse + 0.09 * specular) + (0.066 + 0.035 * fill) * (0.58 + 0.42 * k);
    if (w > 0.0)
        v = v - std::pow ((1.0 - std::cos (phi)) / 2.0, 8.0) * 0.021 * w; // darker flute valleys
    v = v + terms.grain;

    if (cell.cap)
    {
        v = v + 0.015 + terms.seam + terms.turning;
    }
    else
    {
        v = v - terms.seam + terms.turning;
        if (z > 0.94)
            v = v + terms.crest * k;
        if (z > 0.044 && z < 0.09)
            v = v + terms.flange * k;
    }

    return { 0.94 * v, v, 0.995 * v, 1.0 };
}

// Where the engraved pointer line and the painted marker lie, by height and distance along the pointer.
bool pointerReaches (double z, double u) noexcept { return z > 0.92 && u > 0.371 && u < 0.623; }

bool markerReaches (double z, double u) noexcept { return z > 0.07 && z < 0.139 && u > 0.804 && u < 0.966; }

// The frame colour of a cell with the angle's cosine and sine given, and, for cells of the knurled band,
// their angle-free shading terms.
RGBA shadeTurned (const SurfaceCell& cell, double angle, double cosA, double sinA, const ShadingTerms* knurlTerms,
                  const KnobStyle& style) noexcept
{
    RGBA base { cell.r, cell.g, cell.b, cell.a };
    if (cell.a == 0.0)
        return base;

    const auto u = cell.y * cosA + cell.x * sinA; // along the pointer
    const auto v = cell.x * cosA - cell.y * sinA; // across it

    auto colour = base;
    if (knurlTerms != nullptr)
        colour = shadeWithTerms (cell, *knurlTerms, angle, cell.visibility);

    if (style.profile == 0 && pointerReaches (cell.z, u))
    {
        // The engraved pointer line, rounded at its inner end, with a glint along its edges.
        const auto halfWidth = 0.022 + 0.008 * clamp01 ((u - 0.39) / 0.18);
        const auto distance = u < 0.398 ? std::hypot (u - 0.398, v) : std::abs (v);
        const auto cover = clamp01 ((halfWidth - distance) / 0.003);
        const auto glint = 0.045 * std::exp (-square ((std::abs (v) - halfWidth - 0.003) / 0.003));
        colour.r = (1.0 - cover) * clamp01 (colour.r + glint) + cover * 0.016;
        colour.g = (1.0 - cover) * clamp01 (colour.g + glint) + cover * 0.019;
        colour.b = (1.0 - cover) * clamp01 (colour.b + glint) + cover * 0.02;
    }

    if (style.profile == 0 && markerReaches (cell.z, u))
    {
        // The painted marker on the flange.
        const auto cover =
            clamp01 ((u - 0.804) / 0.01) * clamp01 ((0.031 - std::abs (v)) / 0.004) * clamp01 ((0.966 - u) / 0.009);
        const auto light =
            (0.82 + 0.15 * clamp01 (dot ({ cell.nx, cell.ny, cell.nz }, keyLight))) * (0.4 + 0.6 * cell.visibility);
        colour.r = light * style.markR * cover + (1.0 - cover) * colour.r;
        colour.g = light * style.markG * cover + (1.0 - cover) * colour.g;
        colour.b = light * style.markB * cover + (1.0 - cover) * colour.b;
    }

    colour.a = base.a;
    return colour;
}
} // namespace

RGBA shadeSurface (const SurfaceCell& cell, const Vec3& viewer, const KnobStyle& style, double visibility) noexcept
{
    return shadeWithTerms (cell, shadingTerms (cell, viewer, style), style.angle, visibility);
}

RGBA shadePoint (const SurfaceCell& cell, double angle, const KnobStyle& style) noexcept
{
    if (rimWeight (cell, style) > 0.0)
    {
        const auto terms = shadingTerms (cell, { 0.0, 0.0, 1.0 }, style);
        return shadeTurned (cell, angle, std::cos (angle), std::sin (angle), &terms, style);
    }
    return shadeTurned (cell, angle, std::cos (angle), std::sin (angle), nullptr, style);
}

namespace
{
struct ShadowDisc
{
    double centreY, radius, softness;
};

using ShadowDiscs = std::array<ShadowDisc, (profilePointCount - 1) * 5>;

ShadowDiscs makeShadowDiscs (const Profile& points) noexcept
{
    ShadowDiscs discs {};
    size_t next = 0;
    for (int i = 1; i < profilePointCount; ++i)
    {
        const auto& p0 = points[(size_t) i - 1];
        const auto& p1 = points[(size_t) i];
        for (const auto t : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            const auto z = (1.0 - t) * p0.z + t * p1.z;
            const auto r = (1.0 - t) * p0.r + t * p1.r;
            discs[next++] = { -0.9 * z / 0.7, r, 0.145 * z + 0.024 };
        }
    }
    return discs;
}

const ShadowDiscs& shadowDiscs (int profile) noexcept
{
    static const ShadowDiscs profile0 = makeShadowDiscs (profilePoints (0));
    static const ShadowDiscs profile2 = makeShadowDiscs (profilePoints (2));
    return profile == 2 ? profile2 : profile0;
}
} // namespace

double groundShadow (double x, double y, int profile) noexcept
{
    int hint = 0;
    return groundShadow (x, y, profile, hint);
}

double groundShadow (double x, double y, int profile, int& nearestDisc) noexcept
{
    const auto& discs = shadowDiscs (profile);
    auto edgeDistance = [&] (const ShadowDisc& disc)
    { return (std::hypot (x, y - disc.centreY) - disc.radius) / disc.softness; };

    // The nearest disc edge in softness units, starting from the disc nearest the last point. The
    // rounded square root, shrunk by far more than its error, never exceeds hypot: a disc whose
    // edge it puts no nearer than the best so far cannot be nearer, and is passed over.
    nearestDisc = std::clamp (nearestDisc, 0, (int) discs.size() - 1);
    auto nearest = edgeDistance (discs[(size_t) nearestDisc]);
    const auto xx = x * x;
    for (int i = 0; i < (int) discs.size(); ++i)
    {
        const auto& disc = discs[(size_t) i];
        const auto dy = y - disc.centreY;
        if ((std::sqrt (xx + dy * dy) * (1.0 - 1.0e-9) - disc.radius) / disc.softness >= nearest)
            continue;
        if (const auto distance = edgeDistance (disc); distance < nearest)
        {
            nearest = distance;
            nearestDisc = i;
        }
    }

    // The contact shadow's exponential is taken in single precision, like the other soft edges of the
    // procedural images.
    const auto q = std::max (std::hypot (x, y) - 1.0, 0.0) / 0.038;
    const auto contact = 0.55 * (double) std::exp ((float) -(q * q));
    return 1.0 - (1.0 - 0.29 * std::erfc (nearest)) * (1.0 - contact);
}

Surface buildSurface (int size, const KnobStyle& style, int workers)
{
    Surface surface;
    surface.n = std::max (size, 16);
    surface.style = style;
    const auto count = 2 * surface.n;
    surface.cells.resize ((size_t) count * (size_t) count);

    // The key light's spread: 5 x 5 directions around it.
    std::array<Vec3, 25> lightRays;
    for (int a = -2; a <= 2; ++a)
        for (int b = -2; b <= 2; ++b)
            lightRays[(size_t) ((a + 2) * 5 + b + 2)] = normalise ({ 0.045 * b, 0.9 + 0.045 * a, 0.7 });

    auto traceRow = [&] (int row)
    {
        const auto y = cellY (row, count, style.halfExtent);
        int nearestDisc = 0;
        for (int column = 0; column < count; ++column)
        {
            auto& cell = surface.cells[(size_t) row * (size_t) count + (size_t) column];
            const auto x = cellX (column, count, style.halfExtent);
            static_cast<Hit&> (cell) = intersectSurface ({ x, y, 4.0 }, { 0.0, 0.0, -1.0 }, style);

            if (cell.t < escaped)
            {
                if (!cell.cap)
                {
                    // 25 rays spread around the key light from just above the surface.
                    const Vec3 start { cell.x + 0.002 * cell.nx, cell.y + 0.002 * cell.ny, cell.z + 0.002 * cell.nz };
                    int open = 0;
                    for (const auto& direction : lightRays)
                        if (intersectSurface (start, direction, style).t > escaped)
                            ++open;
                    // Counted, then scaled: a point open to all 25 gets exactly 1.
                    cell.visibility = open * 0.04;
                }

                auto unturned = style;
                unturned.angle = 0.0;
                const auto colour = shadeSurface (cell, { 0.0, 0.0, 1.0 }, unturned, cell.visibility);
                cell.r = colour.r;
                cell.g = colour.g;
                cell.b = colour.b;
                cell.a = colour.a;
            }

            cell.ground = style.groundShadow ? groundShadow (x, y, style.profile, nearestDisc) : 0.0;
        }
    };

    skin::forEachInParallel (count, workers, traceRow);
    return surface;
}

int frameIndexForAngle (double angle) noexcept
{
    if (!std::isfinite (angle))
        return (frameCount - 1) / 2;

    const auto folded = std::remainder (angle, 2.0 * pi);
    const auto position = (folded * 180.0 / pi + 180.0) / 360.0 * 240.0;
    // Under the default rounding mode this rounds halves to even.
    return std::clamp ((int) std::nearbyint (position), 0, frameCount - 1);
}

FrameBank::FrameBank (const KnobStyle& style, int size, int workers) : frames (render (style, size, workers)) {}

std::vector<juce::Image> FrameBank::render (const KnobStyle& style, int size, int workers)
{
    const auto n = size < 32 ? 32 : std::min (size, 384);
    const auto count = 2 * n;

    // The knob is a surface of revolution: one tracing serves every angle.
    const auto surface = buildSurface (n, style, workers);

    // Only the knurled band is shaded again per frame; its angle-free terms are worked out once here.
    std::vector<int> knurlIndex (surface.cells.size(), -1);
    std::vector<ShadingTerms> knurlTerms;
    for (size_t i = 0; i < surface.cells.size(); ++i)
    {
        const auto& cell = surface.cells[i];
        if (cell.a != 0.0 && rimWeight (cell, style) > 0.0)
        {
            knurlIndex[i] = (int) knurlTerms.size();
            knurlTerms.push_back (shadingTerms (cell, { 0.0, 0.0, 1.0 }, style));
        }
    }

    // One pixel of a frame: the four cells under it, each shown in the colour cellColour gives it.
    auto pixelColour = [&] (int x, int y, auto&& cellColour) -> std::optional<juce::Colour>
    {
        RGBA sum;
        double weight = 0.0;
        for (int row = 2 * y; row <= 2 * y + 1; ++row)
        {
            for (int column = 2 * x; column <= 2 * x + 1; ++column)
            {
                const auto index = (size_t) row * (size_t) count + (size_t) column;
                const auto& cell = surface.cells[index];
                if (cell.a != 0.0)
                {
                    const auto c = cellColour (index, cell);
                    sum.r += cell.a * c.r;
                    sum.g += cell.a * c.g;
                    sum.b += cell.a * c.b;
                    weight += cell.a;
                }
                else
                {
                    weight += cell.ground;
                }
            }
        }

        if (weight == 0.0)
            return {};
        return juce::Colour (intensityByte (sum.r / weight), intensityByte (sum.g / weight),
                             intensityByte (sum.b / weight), intensityByte (weight / 4.0));
    };

    // Most pixels look the same in every frame: all their cells keep their base colour. They are drawn
    // once into a still picture that every frame starts from. Pixels over the knurled band are shaded
    // again in every frame; pixels that the pointer line or the marker can cross are redrawn in the
    // frames where one of their cells lies inside the line's or the marker's reach.
    const auto pointerAndMarker = style.profile == 0;
    auto mayCarryOverlay = [&] (const SurfaceCell& cell)
    { return pointerAndMarker && cell.a != 0.0 && (cell.z > 0.92 || (cell.z > 0.07 && cell.z < 0.139)); };
    auto overlayReaches = [] (double z, double u) { return pointerReaches (z, u) || markerReaches (z, u); };

    // The cells the line or the marker may cover, packed tightly: they are looked at in every frame.
    struct OverlayCell
    {
        double x, y, z;
        int pixel;
    };
    std::vector<OverlayCell> overlayCells;

    juce::Image still (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());
    std::vector<int> knurlPixels;
    {
        const juce::Image::BitmapData pixels (still, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                bool knurled = false;
                for (int row = 2 * y; row <= 2 * y + 1; ++row)
                    for (int column = 2 * x; column <= 2 * x + 1; ++column)
                        knurled = knurled || knurlIndex[(size_t) row * (size_t) count + (size_t) column] >= 0;

                if (knurled)
                {
                    knurlPixels.push_back (y * n + x);
                }
                else
                {
                    for (int row = 2 * y; row <= 2 * y + 1; ++row)
                    {
                        for (int column = 2 * x; column <= 2 * x + 1; ++column)
                        {
                            const auto& cell = surface.cell (row, column);
                            if (mayCarryOverlay (cell))
                                overlayCells.push_back ({ cell.x, cell.y, cell.z, y * n + x });
                        }
                    }
                }

                if (const auto colour = pixelColour (x, y,
                                                     [] (size_t, const SurfaceCell& cell) {
                                                         return RGBA { cell.r, cell.g, cell.b, cell.a };
                                                     }))
                    pixels.setPixelColour (x, y, *colour);
            }
        }
    }

    std::vector<juce::Image> frames;
    frames.reserve (frameCount);
    frames.resize (frameCount);

    auto renderFrame = [&] (int i)
    {
        const auto theta = (i * 360.0 / 240.0 - 180.0) * pi / 180.0;
        const auto cosTheta = std::cos (theta), sinTheta = std::sin (theta);
        auto turnedColour = [&] (size_t index, const SurfaceCell& cell)
        {
            const auto* terms = knurlIndex[index] >= 0 ? &knurlTerms[(size_t) knurlIndex[index]] : nullptr;
            return shadeTurned (cell, theta, cosTheta, sinTheta, terms, style);
        };

        juce::Image image (juce::Image::ARGB, n, n, false, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData source (still, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < n; ++y)
                std::memcpy (pixels.getLinePointer (y), source.getLinePointer (y),
                             (size_t) n * sizeof (juce::PixelARGB));

            auto redraw = [&] (int pixel)
            {
                const auto x = pixel % n, y = pixel / n;
                const auto colour = pixelColour (x, y, turnedColour);
                pixels.setPixelColour (x, y, colour.value_or (juce::Colour()));
            };

            for (const auto pixel : knurlPixels)
                redraw (pixel);

            int lastRedrawn = -1;
            for (const auto& cell : overlayCells)
            {
                if (cell.pixel != lastRedrawn && overlayReaches (cell.z, cell.y * cosTheta + cell.x * sinTheta))
                {
                    redraw (cell.pixel);
                    lastRedrawn = cell.pixel;
                }
            }
        }
        frames[(size_t) i] = image;
    };

    skin::forEachInParallel (frameCount, workers, renderFrame);
    return frames;
}

KnobStyle frameBankStyle() noexcept { return {}; }

std::shared_ptr<FrameBank> makeSharedFrameBank() { return std::make_shared<FrameBank> (frameBankStyle(), 192); }
} // namespace altered::knob
