#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// What the knob renderers share, written out independently for their tests: the lights, the grain
// hash and the byte of a linear intensity.
namespace knob_reference
{
struct Light
{
    double x, y, z;
};

inline Light unit (double x, double y, double z)
{
    const auto length = std::sqrt (x * x + y * y + z * z);
    return { x / length, y / length, z / length };
}

// Key light (0, 0.9, 0.7), its half vector with a viewer straight above, fill light (0.25, -0.65, 0.95).
inline const Light key = unit (0.0, 0.9, 0.7);
inline const Light half = unit (key.x, key.y, key.z + 1.0);
inline const Light fill = unit (0.25, -0.65, 0.95);

inline int byteOf (double v) { return (int) std::trunc (std::clamp (v, 0.0, 1.0) * 255.0 + 0.5); }

// lowbias32 of 1973 ix + 9277 iy + 89173, ix and iy the positions times 6700 truncated towards zero
// and offset by 17000 and 19000.
inline double grain (double x, double y)
{
    const auto ix = (std::int64_t) std::trunc (6700.0 * x) + 17000;
    const auto iy = (std::int64_t) std::trunc (6700.0 * y) + 19000;
    auto h = (std::uint32_t) ((1973 * ix + 9277 * iy + 89173) & 0xffffffff);
    h ^= h >> 16;
    h = (std::uint32_t) ((std::uint64_t) h * 0x7feb352du);
    h ^= h >> 15;
    h = (std::uint32_t) ((std::uint64_t) h * 0x846ca68bu);
    h ^= h >> 16;
    return (double) (h & 0xffffu) / 65535.0 - 0.5;
}
} // namespace knob_reference
