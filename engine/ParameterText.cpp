#include "engine/ParameterText.h"
#include "engine/ParameterIds.h"

#include <cmath>

namespace
{
namespace id = ParameterIds;

bool isPercentParameter (const juce::String& parameterId)
{
    return parameterId == id::mix || parameterId == id::air || parameterId == id::cutter
           || parameterId == id::ghostMemory;
}

// The ghost level runs from -48 dB just above off to -12 dB at full.
constexpr float ghostFloorDb = -48.0f;
constexpr float ghostSpanDb = 36.0f;

// A groove radius of 0 sits at the record's outer edge (146 mm), 1 at the label (60 mm).
constexpr float radiusOuterMm = 146.0f;
constexpr float radiusSpanMm = 86.0f;

juce::String number (float value, int decimals)
{
    // JUCE's fixed form; with 0 decimals its shortest form, so whole numbers carry no point.
    return juce::String (value, decimals);
}
} // namespace

juce::String getParameterUnitSuffix (const juce::String& parameterId)
{
    if (parameterId == id::drive || parameterId == id::outGain || parameterId == id::inGain)
        return "dB";
    if (parameterId == id::duckAttack || parameterId == id::duckRelease)
        return "ms";
    return {};
}

juce::String formatParameterValue (const juce::String& parameterId, float value, bool withUnit, bool radiusAsPercent)
{
    auto withSuffix = [withUnit] (juce::String text, const char* suffix)
    { return withUnit ? text + suffix : text; };

    if (isPercentParameter (parameterId) || (parameterId == id::radius && radiusAsPercent))
        return withSuffix (number (100.0f * value, 1), " %");

    if (parameterId == id::radius)
        return withSuffix (number (radiusOuterMm - radiusSpanMm * value, 3), " mm");

    if (parameterId == id::ghost)
    {
        if (value <= 0.0f)
            return "OFF";
        return withSuffix (number (ghostSpanDb * value + ghostFloorDb, 1), " dB");
    }

    const int decimals = (parameterId == id::drive || parameterId == id::outGain) ? 2
                       : (parameterId == id::inGain || parameterId == id::duckAttack) ? 1
                       : parameterId == id::duckRelease ? 0
                                                        : 3;
    auto text = number (value, decimals);
    const auto unit = getParameterUnitSuffix (parameterId);
    if (withUnit && unit.isNotEmpty())
        text << " " << unit;
    return text;
}

float parseParameterValue (const juce::String& parameterId, const juce::String& text)
{
    const auto typed = text.trim().toLowerCase();

    // JUCE's number reader takes "nan" for a number, and neither the range clamp nor the VST3
    // wrapper's clamp stops a NaN, so it would reach the engine. It counts as no number at all.
    // Infinities are left to the range clamp, which pins them to an end of the range.
    auto number = typed.getFloatValue();
    if (std::isnan (number))
        number = 0.0f;

    if (isPercentParameter (parameterId) || parameterId == id::radius)
        return number * 0.01f;

    if (parameterId == id::ghost)
    {
        if (typed.startsWith ("off"))
            return 0.0f;
        return juce::jlimit (0.0f, 1.0f, (number - ghostFloorDb) / ghostSpanDb);
    }

    return number;
}
