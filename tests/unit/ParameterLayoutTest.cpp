#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    float defaultValue; // in the parameter's own units; the index for choices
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
    ASSERT_EQ (params.size(), (int) std::size (expected));
    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getParameterID(), ParameterIds::all[(size_t) i]);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->isAutomatable(), expected[i].automatable);
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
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
    EXPECT_NEAR (state.getParameter ("drive")->convertFrom0to1 (0.5f), 24.0f, 1e-4f);
}

TEST (ParameterLayout, ChoiceRawValueIsItsIndex)
{
    TarnelProcessor processor;
    auto* oversample = processor.getPresetState().getParameter ("oversample");
    oversample->setValueNotifyingHost (oversample->convertTo0to1 (3.0f));
    EXPECT_EQ (processor.getPresetState().getRawParameterValue ("oversample")->load(), 3.0f);
    EXPECT_EQ (oversample->getCurrentValueAsText(), "8x");
}

TEST (ParameterLayout, HostIdHashFollowsTheStringHash)
{
    // h = 31 h + c in 32-bit arithmetic, then 31 bits: worked by hand for short ids.
    EXPECT_EQ (toVst3ParamId ("a"), 97u);
    EXPECT_EQ (toVst3ParamId ("ab"), 97u * 31u + 98u);
    uint32_t h = 0;
    for (char c : std::string ("grooveDuration"))
        h = h * 31u + (uint8_t) c;
    EXPECT_EQ (toVst3ParamId ("grooveDuration"), h & 0x7fffffffu);
}
