#pragma once

#include <cstdint>

// y[n] = b0·x[n] + b1·x[n−1] − a1·y[n−1]
struct FirstOrderCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
};

// A first-order section with its own state; coefficients are swapped freely while the state runs on.
struct FirstOrderSection
{
    FirstOrderCoefficients c;
    double x1 = 0.0;
    double y1 = 0.0;

    double process (double x) noexcept
    {
        const double y = c.b0 * x + c.b1 * x1 - c.a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }

    void clear() noexcept { x1 = y1 = 0.0; }
};

// The bilinear constant K/ω of a first-order design prewarped at f: (2π·f / tan(π·f / fs)) / (2π·f).
// It depends only on the corner and the rate, so a shelf whose gain glides keeps it and needs no tan.
// A corner is held to min(f, 0.49·fs), so every design is stable at every rate.
double shelfWarp (double sampleRate, double cornerHz) noexcept;

// First-order shelf H(s) = (1 + s·g/ω) / (1 + s/(g·ω)), g = sqrt(10^(gainDb/20)): unity at DC,
// the full gain at high frequencies, half the decibels at the corner. The inverse is the exact
// reciprocal, so a forward/inverse pair cancels to within rounding.
FirstOrderCoefficients designShelf (double sampleRate, double cornerHz, double gainDb, bool inverse) noexcept;

// The same design from a precomputed warp and the square root of the linear gain.
FirstOrderCoefficients designShelfFromWarp (double warp, double sqrtGain, bool inverse) noexcept;

// |b0 + b1·e^(−jω)| / |1 + a1·e^(−jω)|, ω = 2π·f / fs.
double filterMagnitudeAt (const FirstOrderCoefficients& c, double frequencyHz, double sampleRate) noexcept;
