#pragma once

#include <cmath>
#include <cstdint>

// A linear ramp of one control value. Owners advance it once per sample; a retarget to the
// value it already heads for changes nothing, so recomputing targets every control step is free.
struct Ramp
{
    double current = 0.0;
    double target = 0.0;
    double step = 0.0;
    int32_t remaining = 0;
    int32_t length = 1;

    // 20 ms unless a stage says otherwise.
    static int32_t lengthFor (double sampleRate, double seconds = 0.02) noexcept
    {
        const auto n = std::llround (seconds * sampleRate);
        return n < 1 ? 1 : (int32_t) n;
    }

    void setLength (int32_t newLength) noexcept { length = newLength < 1 ? 1 : newLength; }

    // A NaN target never compares equal, so it always retargets (and the owner's
    // non-finite handling then resets the stage).
    void retarget (double v) noexcept
    {
        if (v == target)
            return;
        target = v;
        remaining = length;
        step = (v - current) / (double) length;
    }

    double advance() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            if (--remaining == 0)
                current = target;
        }
        return current;
    }

    void snap() noexcept
    {
        current = target;
        step = 0.0;
        remaining = 0;
    }

    void snapTo (double v) noexcept
    {
        target = v;
        snap();
    }

    void restart() noexcept
    {
        remaining = length;
        step = (target - current) / (double) length;
    }

    bool isMoving() const noexcept { return remaining > 0; }
};
