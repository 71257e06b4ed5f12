#pragma once

#include "lookandfeel/ParallelRender.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// A ray-traced film strip of the graphite knob: a profile turned about the vertical axis plus a flat
// cap disc, lit by a key and a fill light and seen straight from above. World units: the knob's base
// radius is 1, x grows to the right, y upwards on screen, z towards the viewer.
namespace altered::knob
{
struct Vec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// The vector divided by its length, the squared length floored at 1e-12 so that a zero vector stays finite.
inline Vec3 normalise (Vec3 v) noexcept
{
    const auto length = std::sqrt (std::max (v.x * v.x + v.y * v.y + v.z * v.z, 1.0e-12));
    return { v.x / length, v.y / length, v.z / length };
}

inline double dot (const Vec3& a, const Vec3& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The lights both knob renderers share (key light, its half vector for a viewer straight above, and
// the fill light), as unit vectors.
extern const Vec3 keyLight;
extern const Vec3 halfVector;
extern const Vec3 fillLight;

struct KnobStyle
{
    int profile = 0;           // row of the profile table: 0, or 2 for the shadow images' profile
    double halfExtent = 1.29;  // world distance from the image centre to its edge
    bool groundShadow = false; // when false every miss is fully transparent
    bool knurl = true;         // the body carries a band of 24 flutes
    double angle = 0.0;        // rotation of the flutes in radians
    double markR = 0.87, markG = 0.89, markB = 0.83;
};

struct ProfilePoint
{
    double r, z;
};

constexpr int profilePointCount = 15;
using Profile = std::array<ProfilePoint, profilePointCount>;

// The two knob profiles, joined in order by straight segments: [0] is profile 0 (the knob itself, whose
// last point meets the cap disc), [1] is profile 2 (the flatter knob whose shadow the faceplate draws).
extern const std::array<Profile, 2> profileTable;

// The profile a style's number names; anything but 2 is profile 0.
const Profile& profilePoints (int profile) noexcept;

constexpr double capHeight = 0.935;
constexpr double capRadius = 0.545;
constexpr double noHit = 1.0e9;

struct Hit
{
    double t = noHit; // distance along the ray in units of its direction
    double x = 0.0, y = 0.0, z = 0.0;
    double nx = 0.0, ny = 0.0, nz = 0.0;
    bool cap = false;
};

struct SurfaceCell : Hit
{
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0; // base colour; a != 0 marks a cell that shows knob
    double ground = 0.0;                       // shadow opacity on the ground under a miss
    double visibility = 1.0;                   // fraction of the key light reaching the point
};

struct Surface
{
    int n = 0; // output size; the grid holds (2n) x (2n) cells, row 0 at the top
    KnobStyle style;
    std::vector<SurfaceCell> cells;

    const SurfaceCell& cell (int row, int column) const noexcept { return cells[(size_t) (row * 2 * n + column)]; }
};

struct RGBA
{
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

// World position of the centre of a cell in a grid of `count` cells per side spanning +-halfExtent.
double cellX (int column, int count, double halfExtent) noexcept;
double cellY (int row, int count, double halfExtent) noexcept;

// The nearest hit of the ray origin + t direction on the knob (direction need not be unit length).
Hit intersectSurface (const Vec3& origin, const Vec3& direction, const KnobStyle& style) noexcept;

// Weight 0..1 of the knurled band at the cell: 1 along the body wall, fading out above the flange and
// below the lip, 0 on the cap or when the style has no knurl.
double rimWeight (const SurfaceCell& cell, const KnobStyle& style) noexcept;

// The lit colour of a traced cell (linear intensities, not clamped), with the flutes turned to style.angle.
RGBA shadeSurface (const SurfaceCell& cell, const Vec3& viewer, const KnobStyle& style, double visibility) noexcept;

// The cell's colour in the frame for a rotation angle (radians, clockwise): turned flutes, the engraved
// pointer line and the painted marker over the base colour.
RGBA shadePoint (const SurfaceCell& cell, double angle, const KnobStyle& style) noexcept;

// Hashed grain, -0.5..0.5, fixed to world positions 1/6700 apart.
inline double grainNoise (double x, double y) noexcept
{
    // The conversions truncate towards zero.
    const auto ix = (std::uint32_t) ((std::int32_t) (6700.0 * x) + 17000);
    const auto iy = (std::uint32_t) ((std::int32_t) (6700.0 * y) + 19000);
    std::uint32_t h = 1973u * ix + 9277u * iy + 89173u;
    // lowbias32
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return (double) (h & 0xffffu) / 65535.0 - 0.5;
}

// Opacity of the soft shadow the knob of this profile casts on the ground at (x, y): one disc per slice
// of the profile, displaced away from the key light by its height and blurred more the higher it is,
// plus a contact shadow just around the foot.
double groundShadow (double x, double y, int profile) noexcept;

// The same, starting its search from nearestDisc, the disc that cast the nearest edge at a point close
// by, and leaving there the one nearest to this point: faster along a row, the same value.
double groundShadow (double x, double y, int profile, int& nearestDisc) noexcept;

// Traces the knob once: hit, light visibility and base colour of every cell, plus the ground shadow when
// the style asks for it. n = max(size, 16).
Surface buildSurface (int size, const KnobStyle& style, int workers = skin::renderWorkerCount());

// The frame of a 241-frame strip for a rotation angle in radians (0 = pointer up, positive clockwise):
// frame i shows the rotation 1.5 i - 180 degrees. Angles fold into -pi..pi first; a non-finite angle
// gives the centre frame.
int frameIndexForAngle (double angle) noexcept;

constexpr int frameCount = 241;

// The byte of a linear intensity: trunc(clamp01(v) x 255 + 0.5), no gamma; NaN counts as 0.
inline juce::uint8 intensityByte (double v) noexcept
{
    if (!(v > 0.0))
        return 0;
    return (juce::uint8) (int) (std::min (v, 1.0) * 255.0 + 0.5); // positive: the conversion truncates
}

class FrameBank
{
public:
    // Renders all 241 frames, n x n pixels with n = 32 below 32 and at most 384. `workers` threads share
    // the frames; the pixels are the same for any number of them.
    FrameBank (const KnobStyle& style, int size, int workers = skin::renderWorkerCount());

    const std::vector<juce::Image> frames;

private:
    static std::vector<juce::Image> render (const KnobStyle& style, int size, int workers);
};

// The frame-bank knob: profile 0, half extent 1.29, knurled, no ground shadow, pale marker.
KnobStyle frameBankStyle() noexcept;

// A bank of the frame-bank knob at size 192, in one allocation.
std::shared_ptr<FrameBank> makeSharedFrameBank();
} // namespace altered::knob
