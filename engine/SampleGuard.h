#pragma once

#include <cmath>

// What the engine refuses to pass on: non-finite values and anything a float cannot hold.
// Every stage whose output fails this has that output zeroed and its state reset.
namespace SampleGuard
{
inline constexpr double maxMagnitude = 3.4028234663852886e38;

// NaN fails the comparison, so it counts as unusable along with the infinities.
inline bool isUsable (double v) noexcept
{
    return std::abs (v) <= maxMagnitude;
}

// Zeroes every unusable value in place; true when there was one.
inline bool zeroUnusable (double* samples, int count) noexcept
{
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        if (! isUsable (samples[i]))
        {
            samples[i] = 0.0;
            any = true;
        }
    }
    return any;
}
} // namespace SampleGuard
