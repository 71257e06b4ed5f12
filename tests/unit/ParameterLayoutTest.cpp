/*
 * Builds a fresh TarnelProcessor in most tests and compares the parameters it exposes with tables
 * written out by hand. One table, walked by index, fixes order, ids, names, defaults and
 * automation. The parameterised suites then look parameters up by id to check float ranges and
 * choice lists, and a last test covers the switches. The 16 float rows, 7 choice rows and 3
 * switches together account for the 26 entries of the main table. The id hash is tested by itself,
 * without a processor.
 */
#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One row per parameter; the row's position is the index the processor must give that parameter,
// so reordering rows changes what is tested.
struct Expected
{
    const char* id;
    const char* name;
    float defaultValue; // in the parameter's own units; the index for choices
    // False for oversample and ghostMode only.
    bool automatable;
};

// The published table: order, names, defaults and automation.
const Expected expected[] = {
    { "drive", "Drive", 12.0f, true },          { "bias", "Bias", 0.0f, true },
    { "shape", "Shape", 0.0f, true },           { "tone", "Tone", 0.0f, true },
    { "mix", "Mix", 1.0f, true },               { "oversample", "Oversampling", 2.0f, false },
    { "outGain", "Output", 0.0f, true },        { "bypass", "Bypass", 0.0f, true },
    { "radius", "Radius", 0.85f, true },        { "cut", "Engage", 0.0f, true },
    { "side", "Duration", 1.0f, true },         { "character", "Character", 0.0f, true },
    { "cutter", "Damping", 0.0f, true },        { "ghost", "Ghost", 0.0f, true },
    { "ghostTime", "Ghost Rotation", 0.0f, true }, { "ghostMode", "Ghost Mode (retired)", 0.0f, false },
    { "air", "Air", 0.0f, true },               { "delta", "Delta audition", 0.0f, true },
    { "scSource", "Sidechain source", 0.0f, true }, { "duck", "Sidechain depth", 0.0f, true },
    { "duckAttack", "Sidechain attack", 5.0f, true }, { "duckRelease", "Sidechain release", 150.0f, true },
    { "grooveModel", "Groove model", 1.0f, true }, { "ghostMemory", "Memory", 0.0f, true },
    { "inGain", "Input Gain", 0.0f, true },     { "grooveDuration", "Groove Duration", 5.0f, true },
};
} // namespace

TEST (ParameterLayout, TwentySixParametersInOrderWithDefaults)
{
    TarnelProcessor processor;
    const auto& params = processor.getParameters();
    // An assertion rather than an expectation: the loop indexes expected with the processor's
    // count, so a surplus parameter would otherwise read past the table.
    ASSERT_EQ (params.size(), (int) std::size (expected));
    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        // The processor lists its parameters by their base type, which has no parameter id; a null
        // result ends the test before it is dereferenced.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        // ParameterIds::all has to keep the same order as the processor, not just hold the same
        // ids.
        EXPECT_EQ (p->getParameterID(), ParameterIds::all[(size_t) i]);
        // JUCE orders Audio Unit parameters by version hint first, so a different hint could move
        // a parameter for those hosts.
        EXPECT_EQ (p->getVersionHint(), 1);
        // The argument is a maximum length, chosen well above the longest name so that nothing is
        // cut off.
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->isAutomatable(), expected[i].automatable);
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The raw value is in real units, not 0 to 1: oversample holds 2 here, the index of "4x",
        // and side holds 1, the index of "2 bars".
        EXPECT_FLOAT_EQ (processor.getPresetState().getRawParameterValue (expected[i].id)->load(), expected[i].defaultValue);
    }
}

TEST (ParameterLayout, SkewedRangesGiveLowValuesMoreTravel)
{
    TarnelProcessor processor;
    auto& state = processor.getPresetState();
    // 0.1 + 199.9 * 0.5^2.5 = 35.44, snapped to the 0.1 step; 1 + 1999 * 0.5^2.5 = 354.4 -> 354.
    EXPECT_NEAR (state.getParameter ("duckAttack")->convertFrom0to1 (0.5f), 35.4f, 1e-4f);
    EXPECT_NEAR (state.getParameter ("duckRelease")->convertFrom0to1 (0.5f), 354.0f, 1e-4f);
    // Drive has skew 1, so half travel is simply half of 48; it is the linear contrast to the two
    // skewed ranges above.
    EXPECT_NEAR (state.getParameter ("drive")->convertFrom0to1 (0.5f), 24.0f, 1e-4f);
}

TEST (ParameterLayout, ChoiceRawValueIsItsIndex)
{
    TarnelProcessor processor;
    auto* oversample = processor.getPresetState().getParameter ("oversample");
    // The setter takes a normalised value, so the index is converted first: with four choices,
    // index 3 becomes 3 / 3 = 1.0.
    oversample->setValueNotifyingHost (oversample->convertTo0to1 (3.0f));
    EXPECT_EQ (processor.getPresetState().getRawParameterValue ("oversample")->load(), 3.0f);
    EXPECT_EQ (oversample->getCurrentValueAsText(), "8x");
}

namespace
{
struct HostIdCase
{
    const char* id;
    uint32_t hostId; // worked out by hand from h = 31 h + c, then the low 31 bits
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// case type. It makes a failure show the id instead of raw bytes.
void PrintTo (const HostIdCase& c, std::ostream* os) { *os << c.id; }

class HostIdHash : public ::testing::TestWithParam<HostIdCase> {};
} // namespace

// Worked through for "ab": 'a' gives 97, then 31 * 97 + 98 = 3105. Longer ids overflow 32 bits and
// wrap, and clearing bit 31 then subtracts 2147483648 where it was set, so outGain goes from
// 3187611629 to 1040127981. VST3 hosts store automation under these numbers, so they must not
// change.
TEST_P (HostIdHash, FollowsTheStringHash)
{
    EXPECT_EQ (toVst3ParamId (GetParam().id), GetParam().hostId);
}

INSTANTIATE_TEST_SUITE_P (
    Ids, HostIdHash,
    ::testing::Values (HostIdCase { "a", 97u }, HostIdCase { "ab", 3105u },
                       HostIdCase { "drive", 95852938u },
                       // The full 32-bit hashes of these have bit 31 set (3187611629, 2713574318,
                       // 2603068528), so they show the mask at work.
                       HostIdCase { "outGain", 1040127981u }, HostIdCase { "grooveDuration", 566090670u },
                       HostIdCase { "ghostMemory", 455584880u },
                       HostIdCase { "duckRelease", 884274446u }));

namespace
{
struct FloatRangeCase
{
    const char* id;
    float minimum, maximum, step, skew;
};

void PrintTo (const FloatRangeCase& c, std::ostream* os) { *os << c.id; }

class FloatParameterRange : public ::testing::TestWithParam<FloatRangeCase> {};
} // namespace

TEST_P (FloatParameterRange, MatchesThePublishedRange)
{
    const auto& c = GetParam();
    TarnelProcessor processor;
    // The cast gives null for a choice or switch, so this also proves the parameter's kind.
    auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.getPresetState().getParameter (c.id));
    ASSERT_NE (p, nullptr) << c.id << " is not a float parameter";

    const auto& range = p->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, c.minimum);
    EXPECT_FLOAT_EQ (range.end, c.maximum);
    EXPECT_FLOAT_EQ (range.interval, c.step);
    EXPECT_FLOAT_EQ (range.skew, c.skew);
    // A symmetric skew bends the range around its centre, and the formula below would not describe
    // it.
    EXPECT_FALSE (range.symmetricSkew);

    // The plain range rule, with no mapping of its own: min + (max - min) p^(1/skew), snapped to
    // the step counted from the minimum.
    for (const double normalised : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        // For duckRelease at 0.25 the exponent is 1 / 0.4 = 2.5: 1 + 1999 * 0.03125 = 63.47, which
        // is 62.47 steps above the minimum and snaps to 63.
        const double unsnapped = c.minimum + ((double) c.maximum - c.minimum) * std::pow (normalised, 1.0 / c.skew);
        const double expected = c.minimum + c.step * std::round ((unsnapped - c.minimum) / c.step);
        // The tolerance is a thousandth of a step, so landing on the neighbouring step fails
        // whatever the parameter's scale.
        EXPECT_NEAR (p->convertFrom0to1 ((float) normalised), expected, 1e-3 * c.step) << "at " << normalised;
    }
}

// The id doubles as the test name, so each must be unique and purely alphanumeric. A new float
// parameter needs its own row here.
INSTANTIATE_TEST_SUITE_P (
    AllFloats, FloatParameterRange,
    ::testing::Values (FloatRangeCase { "drive", 0.0f, 48.0f, 0.01f, 1.0f },
                       FloatRangeCase { "bias", -1.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "shape", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "tone", -1.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "mix", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "outGain", -18.0f, 18.0f, 0.01f, 1.0f },
                       FloatRangeCase { "radius", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "character", -1.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "cutter", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "ghost", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "air", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "duck", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "duckAttack", 0.1f, 200.0f, 0.1f, 0.4f },
                       FloatRangeCase { "duckRelease", 1.0f, 2000.0f, 1.0f, 0.4f },
                       FloatRangeCase { "ghostMemory", 0.0f, 1.0f, 0.001f, 1.0f },
                       FloatRangeCase { "inGain", -24.0f, 12.0f, 0.1f, 1.0f }),
    [] (const auto& info) { return std::string (info.param.id); });

namespace
{
struct ChoiceListCase
{
    const char* id;
    // The position is the stored raw value, so inserting or swapping entries would give saved
    // settings another meaning.
    std::vector<const char*> choices; // in index order
};

void PrintTo (const ChoiceListCase& c, std::ostream* os) { *os << c.id; }

class ChoiceParameterList : public ::testing::TestWithParam<ChoiceListCase> {};
} // namespace

TEST_P (ChoiceParameterList, HoldsThePublishedChoicesInOrder)
{
    const auto& c = GetParam();
    TarnelProcessor processor;
    auto* p = dynamic_cast<juce::AudioParameterChoice*> (processor.getPresetState().getParameter (c.id));
    ASSERT_NE (p, nullptr) << c.id << " is not a choice parameter";

    juce::StringArray expected;
    for (const auto* choice : c.choices)
        expected.add (choice);
    EXPECT_EQ (p->choices, expected);
    EXPECT_EQ (p->getAllValueStrings(), expected);
    // Called through the base class because AudioParameterChoice overrides getNumSteps privately.
    // One step per choice lets a host offer exactly the listed values.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getNumSteps(), (int) c.choices.size());
}

INSTANTIATE_TEST_SUITE_P (
    AllChoices, ChoiceParameterList,
    ::testing::Values (
        ChoiceListCase { "oversample", { "1x", "2x", "4x", "8x" } },
        ChoiceListCase { "side", { "1 bar", "2 bars", "4 bars", "8 bars", "16 bars", "1 min", "3 min", "10 min", "20 min" } },
        ChoiceListCase { "ghostTime", { "33 1/3 rpm", "45 rpm", "78 rpm", "1 beat", "1 bar" } },
        ChoiceListCase { "ghostMode", { "Post", "Pre" } },
        ChoiceListCase { "scSource", { "Internal", "External" } },
        ChoiceListCase { "grooveModel", { "Original", "Cycle" } },
        ChoiceListCase { "grooveDuration",
                         { "Saved timing", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars", "8 bars" } }),
    [] (const auto& info) { return std::string (info.param.id); });

// Switches have no range or list to compare, so their type is what gets checked; their default of
// 0, meaning off, is in the main table.
TEST (ParameterLayout, TheRemainingThreeAreSwitches)
{
    TarnelProcessor processor;
    for (const auto* id : { "bypass", "cut", "delta" })
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.getPresetState().getParameter (id)), nullptr) << id;
}
