/*
 * Checks the input gain on constant buffers, where the output shows the gain directly. A test
 * prepares the stage at one level and processes towards another: equal levels mean no ramp,
 * different ones a linear ramp. The rules that turn a level into a gain are checked apart, through
 * the static targetFor.
 */
#include "engine/InputGainStage.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::AudioBuffer<float> constant (int channels, int n, float v)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), v, n);
    return b;
}
} // namespace

TEST (InputGainStage, UnityWithoutRampLeavesSamplesUntouched)
{
    InputGainStage stage;
    stage.prepare (48000.0, 0.0f, false);
    auto b = constant (2, 64, 0.123456789f);
    b.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    stage.process (b, 2, 0.0f, false);
    EXPECT_EQ (b.getSample (0, 10), 0.123456789f);
    EXPECT_TRUE (std::isnan (b.getSample (1, 3))); // untouched means untouched: cleaning is the block's job
}

TEST (InputGainStage, RampsLinearlyOverTwentyMillisecondsToTheTarget)
{
    InputGainStage stage;
    stage.prepare (48000.0, 0.0f, false);
    // 20 ms at 48 kHz is 960 samples.
    ASSERT_EQ (stage.gain.length, 960);
    auto b = constant (1, 2000, 1.0f);
    stage.process (b, 1, -6.0f, false);
    const double target = std::pow (10.0, -6.0 / 20.0);
    const double step = (target - 1.0) / 960.0;
    // The first sample already carries one step, so sample n has n + 1 steps and sample 959
    // completes the ramp.
    EXPECT_NEAR (b.getSample (0, 0), 1.0 + step, 1e-6);
    EXPECT_NEAR (b.getSample (0, 479), 1.0 + 480 * step, 1e-6);
    EXPECT_EQ (b.getSample (0, 959), (float) target); // the last ramp sample lands exactly
    EXPECT_EQ (b.getSample (0, 1999), (float) target);
}

struct GainCase
{
    float db;
    bool bypassed;
    double expectedDb;
};

class InputGainTargets : public ::testing::TestWithParam<GainCase> {};

TEST_P (InputGainTargets, ClampAndBypassRules)
{
    const auto c = GetParam();
    EXPECT_DOUBLE_EQ (InputGainStage::targetFor (c.db, c.bypassed), std::pow (10.0, c.expectedDb / 20.0));
}

// Bypass wins over the level, levels are held between -24 and 12 dB, and a NaN or infinite level
// counts as 0 dB, not as a limit.
INSTANTIATE_TEST_SUITE_P (Table, InputGainTargets,
                          ::testing::Values (GainCase { 6.0f, false, 6.0 }, GainCase { 6.0f, true, 0.0 },
                                             GainCase { -40.0f, false, -24.0 }, GainCase { 30.0f, false, 12.0 },
                                             GainCase { std::numeric_limits<float>::quiet_NaN(), false, 0.0 },
                                             GainCase { std::numeric_limits<float>::infinity(), false, 0.0 }));

TEST (InputGainStage, OnlyTheProcessedChannelsAreScaled)
{
    InputGainStage stage;
    // Preparing at the level used below avoids a ramp, so sample 5 already has the full gain of
    // about 0.251.
    stage.prepare (48000.0, -12.0f, false);
    auto b = constant (4, 16, 1.0f); // two main channels followed by the side-chain
    stage.process (b, 2, -12.0f, false);
    EXPECT_FLOAT_EQ (b.getSample (1, 5), (float) std::pow (10.0, -12.0 / 20.0));
    EXPECT_EQ (b.getSample (2, 5), 1.0f);
    EXPECT_EQ (b.getSample (3, 5), 1.0f);
}
