#include "HostFixture.h"

#include <cmath>
#include <map>
#include <random>

// Value text as a DAW sees it: the host asks the built bundle for the text of a normalised value
// and for the normalised value of a typed text.
namespace
{
struct FloatRange
{
    float minimum, maximum, step, skew;
};

// The published ranges of the float parameters.
const std::map<std::string, FloatRange> floatRanges {
    { "drive", { 0.0f, 48.0f, 0.01f, 1.0f } },        { "bias", { -1.0f, 1.0f, 0.001f, 1.0f } },
    { "shape", { 0.0f, 1.0f, 0.001f, 1.0f } },        { "tone", { -1.0f, 1.0f, 0.001f, 1.0f } },
    { "mix", { 0.0f, 1.0f, 0.001f, 1.0f } },          { "outGain", { -18.0f, 18.0f, 0.01f, 1.0f } },
    { "radius", { 0.0f, 1.0f, 0.001f, 1.0f } },       { "character", { -1.0f, 1.0f, 0.001f, 1.0f } },
    { "cutter", { 0.0f, 1.0f, 0.001f, 1.0f } },       { "ghost", { 0.0f, 1.0f, 0.001f, 1.0f } },
    { "air", { 0.0f, 1.0f, 0.001f, 1.0f } },          { "duck", { 0.0f, 1.0f, 0.001f, 1.0f } },
    { "duckAttack", { 0.1f, 200.0f, 0.1f, 0.4f } },   { "duckRelease", { 1.0f, 2000.0f, 1.0f, 0.4f } },
    { "ghostMemory", { 0.0f, 1.0f, 0.001f, 1.0f } },  { "inGain", { -24.0f, 12.0f, 0.1f, 1.0f } },
};

double toNormalised (const std::string& id, double value)
{
    const auto& r = floatRanges.at (id);
    // The float minimum may sit a hair above the double one (0.1f > 0.1); no negative base for pow.
    return std::pow (std::max (0.0, (value - r.minimum) / (r.maximum - r.minimum)), (double) r.skew);
}

double fromNormalised (const std::string& id, double normalised)
{
    const auto& r = floatRanges.at (id);
    return r.minimum + (r.maximum - r.minimum) * std::pow (normalised, 1.0 / r.skew);
}

struct DisplayCase
{
    const char* id;
    double value; // in the parameter's own units
    const char* text;
};

void PrintTo (const DisplayCase& c, std::ostream* os) { *os << c.id << " " << c.value; }

class HostDisplay : public HostFixture, public ::testing::WithParamInterface<DisplayCase> {};
} // namespace

TEST_P (HostDisplay, ShowsTheValueInItsOwnUnits)
{
    const auto& c = GetParam();
    EXPECT_EQ (param (c.id).getText ((float) toNormalised (c.id, c.value), 64), c.text);
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, HostDisplay,
    ::testing::Values (
        // Decibels, two decimals.
        DisplayCase { "drive", 12, "12.00 dB" }, DisplayCase { "drive", 0, "0.00 dB" }, DisplayCase { "drive", 48, "48.00 dB" },
        DisplayCase { "outGain", -18, "-18.00 dB" }, DisplayCase { "outGain", 18, "18.00 dB" },
        DisplayCase { "outGain", 0, "0.00 dB" }, DisplayCase { "outGain", -4.5, "-4.50 dB" },
        // Input gain, one decimal.
        DisplayCase { "inGain", 0, "0.0 dB" }, DisplayCase { "inGain", -24, "-24.0 dB" },
        DisplayCase { "inGain", 12, "12.0 dB" }, DisplayCase { "inGain", -6.5, "-6.5 dB" },
        // Percent.
        DisplayCase { "mix", 1, "100.0 %" }, DisplayCase { "mix", 0.5, "50.0 %" }, DisplayCase { "air", 0.25, "25.0 %" },
        DisplayCase { "cutter", 0, "0.0 %" }, DisplayCase { "ghostMemory", 0.75, "75.0 %" },
        // The host always gets the radius in percent, never in millimetres.
        DisplayCase { "radius", 0.85, "85.0 %" }, DisplayCase { "radius", 0, "0.0 %" }, DisplayCase { "radius", 1, "100.0 %" },
        // Ghost: off at 0, else 36 x value - 48 dB.
        DisplayCase { "ghost", 0, "OFF" }, DisplayCase { "ghost", 1, "-12.0 dB" }, DisplayCase { "ghost", 0.5, "-30.0 dB" },
        DisplayCase { "ghost", 0.001, "-48.0 dB" },
        // Milliseconds on the skewed ranges: attack one decimal, release whole numbers without a point.
        DisplayCase { "duckAttack", 5, "5.0 ms" }, DisplayCase { "duckAttack", 0.1, "0.1 ms" },
        DisplayCase { "duckAttack", 200, "200.0 ms" }, DisplayCase { "duckRelease", 150, "150 ms" },
        DisplayCase { "duckRelease", 2000, "2000 ms" }, DisplayCase { "duckRelease", 1, "1 ms" },
        // Plain values: three decimals, no unit.
        DisplayCase { "bias", -0.25, "-0.250" }, DisplayCase { "tone", 1, "1.000" }, DisplayCase { "shape", 0.5, "0.500" },
        DisplayCase { "character", -1, "-1.000" }, DisplayCase { "duck", 0.125, "0.125" }));

namespace
{
struct ParseCase
{
    const char* id;
    const char* text;
    double value; // what the parameter holds afterwards, in its own units
};

void PrintTo (const ParseCase& c, std::ostream* os) { *os << c.id << " \"" << c.text << "\""; }

class HostTextEntry : public HostFixture, public ::testing::WithParamInterface<ParseCase> {};
} // namespace

TEST_P (HostTextEntry, ReadsTheTypedTextInTheParametersUnits)
{
    const auto& c = GetParam();
    auto& p = param (c.id);
    const auto normalised = p.getValueForText (c.text);
    ASSERT_TRUE (std::isfinite (normalised));
    EXPECT_NEAR (normalised, toNormalised (c.id, c.value), 1e-5);

    // What the host then sets is what the plug-in keeps: a finite value in range.
    host.setNormalised (p, normalised);
    flushParameters();
    ASSERT_TRUE (std::isfinite (p.getValue()));
    EXPECT_NEAR (p.getValue(), toNormalised (c.id, c.value), 1e-5);
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, HostTextEntry,
    ::testing::Values (
        // Percent, and the radius read as percent with blanks around it.
        ParseCase { "radius", "  85 %  ", 0.85 }, ParseCase { "radius", "85", 0.85 }, ParseCase { "mix", "50 %", 0.5 },
        ParseCase { "mix", "250", 1.0 }, ParseCase { "ghostMemory", "12.5", 0.125 },
        // Ghost: "off" in any case, otherwise decibels limited to the range.
        ParseCase { "ghost", "OFF", 0.0 }, ParseCase { "ghost", "off", 0.0 }, ParseCase { "ghost", " Off ", 0.0 },
        ParseCase { "ghost", "-30 dB", 0.5 }, ParseCase { "ghost", "-60", 0.0 }, ParseCase { "ghost", "0", 1.0 },
        ParseCase { "ghost", "-12.0 dB", 1.0 },
        // Decibels and milliseconds as typed; the range limits them.
        ParseCase { "drive", "12.00 dB", 12.0 }, ParseCase { "drive", "1e3", 48.0 }, ParseCase { "outGain", "-18.00 dB", -18.0 },
        ParseCase { "outGain", "-40", -18.0 }, ParseCase { "inGain", "-6.5 dB", -6.5 },
        ParseCase { "duckAttack", "5.0 ms", 5.0 }, ParseCase { "duckRelease", " 150 ms", 150.0 },
        ParseCase { "bias", "-0.25", -0.25 },
        // No leading number reads as 0 (then limited to the range).
        ParseCase { "drive", "abc", 0.0 }, ParseCase { "bias", "dB", 0.0 }, ParseCase { "duckRelease", "fast", 1.0 },
        ParseCase { "ghost", "loud", 1.0 },
        // "nan" is no number either: a NaN would pass every clamp on its way to the engine.
        ParseCase { "drive", "nan", 0.0 }, ParseCase { "drive", "NaN dB", 0.0 }, ParseCase { "bias", "nan", 0.0 },
        ParseCase { "inGain", " NAN ", 0.0 }, ParseCase { "mix", "nan", 0.0 }, ParseCase { "radius", "-nan %", 0.0 },
        ParseCase { "duckRelease", "nan", 1.0 }, ParseCase { "ghost", "nan", 1.0 },
        // Infinities are left to the range clamp.
        ParseCase { "drive", "inf", 48.0 }, ParseCase { "drive", "-inf", 0.0 }, ParseCase { "mix", "inf", 1.0 },
        ParseCase { "bias", "-Inf", -1.0 }, ParseCase { "ghost", "inf", 1.0 }));

namespace
{
struct ChoiceCase
{
    const char* id;
    double normalised;
    const char* text;
};

void PrintTo (const ChoiceCase& c, std::ostream* os) { *os << c.id << " " << c.text; }

class HostChoiceText : public HostFixture, public ::testing::WithParamInterface<ChoiceCase> {};
} // namespace

TEST_P (HostChoiceText, KeepsTheChoiceAndSwitchNames)
{
    const auto& c = GetParam();
    auto& p = param (c.id);
    EXPECT_EQ (p.getText ((float) c.normalised, 64), c.text);
    EXPECT_NEAR (p.getValueForText (c.text), c.normalised, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Kinds, HostChoiceText,
                          ::testing::Values (ChoiceCase { "oversample", 1.0, "8x" }, ChoiceCase { "oversample", 0.0, "1x" },
                                             ChoiceCase { "side", 6.0 / 8.0, "3 min" },
                                             ChoiceCase { "ghostTime", 0.25, "45 rpm" },
                                             ChoiceCase { "grooveDuration", 0.0, "Saved timing" },
                                             ChoiceCase { "bypass", 1.0, "On" }, ChoiceCase { "delta", 0.0, "Off" }));

namespace
{
class HostTextRoundTrip : public HostFixture, public ::testing::WithParamInterface<std::string> {};

// One unit of the last shown digit, in the parameter's own units.
double shownDigit (const std::string& id)
{
    if (id == "mix" || id == "air" || id == "cutter" || id == "ghostMemory" || id == "radius")
        return 0.1 / 100.0;
    if (id == "ghost")
        return 0.1 / 36.0;
    if (id == "drive" || id == "outGain")
        return 0.01;
    if (id == "inGain" || id == "duckAttack")
        return 0.1;
    if (id == "duckRelease")
        return 1.0;
    return 0.001;
}
} // namespace

TEST_P (HostTextRoundTrip, EveryShownTextReadsBackToItsValue)
{
    const auto id = GetParam();
    const auto& r = floatRanges.at (id);
    auto& p = param (id);
    std::mt19937 random (20240611);
    const auto steps = (int) std::lround ((r.maximum - r.minimum) / r.step);
    std::uniform_int_distribution<int> pick (0, steps);

    // Where the text shows every digit of the step it names the grid value itself, so reading it
    // back must land on that very value; only the single-precision trip through the normalised
    // value may blur it. A coarser text may be off by half its last digit, and the parameter then
    // snaps that to its step.
    const double digit = shownDigit (id);
    const bool textShowsTheStep = digit <= r.step * (1.0 + 1e-6);
    const double floatNoise = 1e-5 * (r.maximum - r.minimum);
    const double tolerance = textShowsTheStep ? floatNoise : 0.5 * digit + 0.5 * r.step + floatNoise;
    ASSERT_LT (floatNoise, 0.1 * r.step);

    // Both ends and the grid between them.
    std::vector<int> indices { 0, 1, steps - 1, steps };
    for (int i = 0; i < 60; ++i)
        indices.push_back (pick (random));

    for (const int k : indices)
    {
        const double value = r.minimum + k * (double) r.step;
        const auto text = p.getText ((float) toNormalised (id, value), 64);
        const auto back = fromNormalised (id, p.getValueForText (text));
        EXPECT_NEAR (back, value, tolerance) << id << " " << value << " shown as " << text;
    }
}

INSTANTIATE_TEST_SUITE_P (FloatParameters, HostTextRoundTrip,
                          ::testing::Values ("drive", "bias", "shape", "tone", "mix", "outGain", "radius", "character",
                                             "cutter", "ghost", "air", "duck", "duckAttack", "duckRelease",
                                             "ghostMemory", "inGain"),
                          [] (const auto& info) { return info.param; });
