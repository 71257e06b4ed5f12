#pragma once

#include <array>
#include <cstddef>
#include <cmath>

// Bilinear one-pole lowpass: y = G·(x + x1) + c1·y1. Used as a highpass by subtracting its
// output from its input, which keeps the pair complementary to the sample.
struct OnePoleLowpass
{
    double G = 1.0;
    double c1 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    // Q = tan(π·fc / rate), G = Q / (1 + Q), c1 = (1 − Q) / (1 + Q).
    void design (double cornerHz, double rate) noexcept
    {
        const double q = std::tan (3.14159265358979323846 * cornerHz / rate);
        G = q / (1.0 + q);
        c1 = (1.0 - q) / (1.0 + q);
    }

    double process (double x) noexcept
    {
        const double y = G * (x + x1) + c1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    double processHighpass (double x) noexcept { return x - process (x); }

    void clear() noexcept { x1 = y1 = 0.0; }
};

// N identical one-pole lowpasses in series: a steeper split that stays cheap.
template <size_t N>
struct OnePoleSections
{
    std::array<OnePoleLowpass, N> sections;

    void prepare (double cornerHz, double rate) noexcept
    {
        for (auto& s : sections)
        {
            s.design (cornerHz, rate);
            s.clear();
        }
    }

    double process (double x) noexcept
    {
        for (auto& s : sections)
            x = s.process (x);
        return x;
    }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }
};
