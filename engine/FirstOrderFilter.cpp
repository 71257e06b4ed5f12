#include "engine/FirstOrderFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

double shelfWarp (double sampleRate, double cornerHz) noexcept
{
    // A corner at or above Nyquist takes tan past π/2, where the warp turns negative and the
    // pole leaves the unit circle: the design holds it just below, as the split and ghost
    // sections hold theirs.
    cornerHz = std::min (cornerHz, 0.49 * sampleRate);
    const double w = twoPi * cornerHz;
    const double k = w / std::tan (w / (2.0 * sampleRate));
    return k / w;
}

FirstOrderCoefficients designShelfFromWarp (double warp, double sqrtGain, bool inverse) noexcept
{
    const double a = warp * sqrtGain;
    const double b = warp / sqrtGain;
    // The inverse swaps numerator and denominator, then divides by a + 1 to keep the leading
    // denominator coefficient at 1.
    if (inverse)
        return { (b + 1.0) / (a + 1.0), (1.0 - b) / (a + 1.0), (1.0 - a) / (a + 1.0) };
    return { (a + 1.0) / (b + 1.0), (1.0 - a) / (b + 1.0), (1.0 - b) / (b + 1.0) };
}

FirstOrderCoefficients designShelf (double sampleRate, double cornerHz, double gainDb, bool inverse) noexcept
{
    const double g = std::sqrt (std::pow (10.0, gainDb / 20.0));
    return designShelfFromWarp (shelfWarp (sampleRate, cornerHz), g, inverse);
}

double filterMagnitudeAt (const FirstOrderCoefficients& c, double frequencyHz, double sampleRate) noexcept
{
    const double w = twoPi * frequencyHz / sampleRate;
    const double cr = std::cos (w), si = std::sin (w);
    // e^(−jω) = cos ω − j sin ω
    const double nr = c.b0 + c.b1 * cr, ni = -c.b1 * si;
    const double dr = 1.0 + c.a1 * cr, di = -c.a1 * si;
    return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
}
