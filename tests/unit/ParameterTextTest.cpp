#include "engine/ParameterIds.h"
#include "engine/ParameterText.h"

#include <gtest/gtest.h>

// The host sees only the percent view with units (tests/host covers it); these are the views the
// editor asks for: without the unit, and the radius in millimetres.
namespace
{
struct FormatCase
{
    const char* id;
    float value;
    bool withUnit;
    bool radiusAsPercent;
    const char* expected;
};

void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.id << " " << c.value << (c.withUnit ? " unit" : "") << (c.radiusAsPercent ? " percent" : "");
}

class FormatParameterValue : public ::testing::TestWithParam<FormatCase> {};
} // namespace

TEST_P (FormatParameterValue, FollowsTheRuleForItsId)
{
    const auto& c = GetParam();
    EXPECT_EQ (formatParameterValue (c.id, c.value, c.withUnit, c.radiusAsPercent), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Table, FormatParameterValue,
    ::testing::Values (
        // Decibels with two decimals, with and without the unit; rounding of the hundredths.
        FormatCase { "drive", 12.0f, true, false, "12.00 dB" }, FormatCase { "drive", 12.0f, false, false, "12.00" },
        FormatCase { "drive", 12.345f, true, false, "12.35 dB" }, FormatCase { "outGain", -18.0f, true, false, "-18.00 dB" },
        FormatCase { "outGain", -18.0f, false, true, "-18.00" },
        // Input gain: one decimal.
        FormatCase { "inGain", 0.0f, true, false, "0.0 dB" }, FormatCase { "inGain", -6.5f, false, false, "-6.5" },
        // Percent parameters show 100 x value whatever the radius flag says.
        FormatCase { "mix", 1.0f, true, false, "100.0 %" }, FormatCase { "mix", 0.5f, false, false, "50.0" },
        FormatCase { "air", 0.25f, true, false, "25.0 %" }, FormatCase { "cutter", 0.0f, true, true, "0.0 %" },
        FormatCase { "ghostMemory", 0.333f, true, false, "33.3 %" },
        // Milliseconds: attack with one decimal, release in JUCE's shortest whole-number form.
        FormatCase { "duckAttack", 5.0f, true, false, "5.0 ms" }, FormatCase { "duckAttack", 0.1f, false, false, "0.1" },
        FormatCase { "duckRelease", 150.0f, true, false, "150 ms" },
        FormatCase { "duckRelease", 2000.0f, true, false, "2000 ms" },
        FormatCase { "duckRelease", 1.0f, false, false, "1" },
        // Plain values: three decimals and never a unit.
        FormatCase { "bias", -0.25f, true, false, "-0.250" }, FormatCase { "bias", -0.2506f, false, false, "-0.251" },
        FormatCase { "tone", 1.0f, true, true, "1.000" }, FormatCase { "shape", 0.0f, true, false, "0.000" },
        FormatCase { "character", -1.0f, true, false, "-1.000" }, FormatCase { "duck", 0.5f, true, false, "0.500" },
        // Radius: percent when asked, otherwise 146 - 86 x value millimetres with three decimals.
        FormatCase { "radius", 0.85f, true, true, "85.0 %" }, FormatCase { "radius", 0.85f, false, true, "85.0" },
        FormatCase { "radius", 0.85f, true, false, "72.900 mm" }, FormatCase { "radius", 0.0f, true, false, "146.000 mm" },
        FormatCase { "radius", 1.0f, true, false, "60.000 mm" }, FormatCase { "radius", 0.5f, false, false, "103.000" },
        // Ghost: "OFF" at or below 0 whatever the flags; otherwise 36 x value - 48 dB.
        FormatCase { "ghost", 0.0f, true, true, "OFF" }, FormatCase { "ghost", 0.0f, false, false, "OFF" },
        FormatCase { "ghost", -0.5f, true, false, "OFF" }, FormatCase { "ghost", 1.0f, true, false, "-12.0 dB" },
        FormatCase { "ghost", 0.001f, true, false, "-48.0 dB" }, FormatCase { "ghost", 0.5f, false, false, "-30.0" }));

TEST (ParameterUnitSuffix, IsDecibelsOrMillisecondsOrNothing)
{
    for (const auto* id : ParameterIds::all)
    {
        const juce::String key (id);
        const auto expected = (key == "drive" || key == "outGain" || key == "inGain") ? "dB"
                            : (key == "duckAttack" || key == "duckRelease")           ? "ms"
                                                                                      : "";
        EXPECT_EQ (getParameterUnitSuffix (key), expected) << id;
    }
    EXPECT_EQ (getParameterUnitSuffix ("unknown"), "");
}

TEST (ParameterText, TheTypedValueEntrysInitialTextIsTheReadoutWithoutItsUnit)
{
    // The editor fills its entry field with the text without unit and accepts the unit typed back
    // behind it, so readout = entry text + " " + suffix for every id that has a suffix.
    for (const auto* id : { "drive", "outGain", "inGain", "duckAttack", "duckRelease" })
        for (const float v : { 0.5f, 3.25f, 17.0f })
            EXPECT_EQ (formatParameterValue (id, v, true, false),
                       formatParameterValue (id, v, false, false) + " " + getParameterUnitSuffix (id))
                << id << " " << v;
}
