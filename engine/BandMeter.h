#pragma once

#include <cmath>

// A constant-peak band-pass (Q = 3) in transposed direct form II with a running mean square of
// its output. Inactive meters (centre above what the host rate can carry) read 0 throughout.
struct BandMeter
{
    double b0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double meanSquare = 0.0;
    bool active = false;

    void prepare (double centreHz, double rate, bool isActive) noexcept
    {
        active = isActive;
        b0 = a1 = a2 = 0.0;
        if (active)
        {
            const double w0 = 2.0 * 3.14159265358979323846 * centreHz / rate;
            const double alpha = std::sin (w0) / 6.0;
            b0 = alpha / (1.0 + alpha);
            a1 = -2.0 * std::cos (w0) / (1.0 + alpha);
            a2 = (1.0 - alpha) / (1.0 + alpha);
        }
        clear();
    }

    // smoothing: the one-pole coefficient of the mean square.
    void process (double t, double smoothing) noexcept
    {
        const double out = b0 * t + s1;
        s1 = s2 - a1 * out;
        s2 = -b0 * t - a2 * out;
        meanSquare = (1.0 - smoothing) * out * out + smoothing * meanSquare;
        // Flush silence to true zero so quiet passages never run on denormals.
        if (meanSquare < 1e-30)
        {
            meanSquare = 0.0;
            if (std::abs (s1) + std::abs (s2) < 1e-15)
                s1 = s2 = 0.0;
        }
    }

    void clear() noexcept { s1 = s2 = meanSquare = 0.0; }
};
