#include "engine/SaturatorSettings.h"

#include <cmath>

double SaturatorSettings::roundGroovePosition (double position) noexcept
{
    // The small offset keeps values that are a multiple of 0.001 in theory but land a hair
    // below in binary (0.0005 + k·0.001) from rounding down.
    return std::floor (position * 1000.0 + 0.5 + 1e-9) / 1000.0;
}

bool SaturatorSettings::sameMakeupInputs (const SaturatorSettings& a, const SaturatorSettings& b) noexcept
{
    return a.drive == b.drive && a.bias == b.bias && a.shape == b.shape && a.tone == b.tone
           && a.groovePosition == b.groovePosition && a.cycleModel == b.cycleModel;
}

bool SaturatorSettings::operator== (const SaturatorSettings& o) const noexcept
{
    return sameMakeupInputs (*this, o) && mix == o.mix && outGain == o.outGain && character == o.character
           && cutter == o.cutter && air == o.air && oversamplingFactor == o.oversamplingFactor;
}
