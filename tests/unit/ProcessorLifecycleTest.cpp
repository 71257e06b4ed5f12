#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::AudioBuffer<float> ones (int channels, int n)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.5f, n);
    return b;
}

bool isSilent (const juce::AudioBuffer<float>& b, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        if (b.getMagnitude (ch, 0, b.getNumSamples()) != 0.0f)
            return false;
    return true;
}
} // namespace

TEST (ProcessorLifecycle, UnpreparedProcessorClearsItsOutput)
{
    TarnelProcessor processor;
    auto buffer = ones (4, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (isSilent (buffer, 2));
}

class UnusableRate : public ::testing::TestWithParam<double> {};

TEST_P (UnusableRate, LeavesTheProcessorUnprepared)
{
    TarnelProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.isPrepared());
    processor.prepareToPlay (GetParam(), 256);
    EXPECT_FALSE (processor.isPrepared());
    auto buffer = ones (4, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (isSilent (buffer, 2));
}

INSTANTIATE_TEST_SUITE_P (Rates, UnusableRate,
                          ::testing::Values (0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity()));

TEST (ProcessorLifecycle, ZeroBlockSizeStillPreparesAndProcesses)
{
    TarnelProcessor processor;
    processor.prepareToPlay (48000.0, 0);
    EXPECT_TRUE (processor.isPrepared());
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    processor.releaseResources();
    EXPECT_FALSE (processor.isPrepared());
}
