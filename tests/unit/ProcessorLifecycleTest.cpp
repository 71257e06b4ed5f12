/*
 * Drives a TarnelProcessor directly, without a host, through preparing, processing and releasing.
 * The tests judge it by isPrepared and by the samples it leaves behind, since processBlock writes
 * its result over the input buffer. Input is a constant level or noise from a seeded generator, so
 * every run sees the same samples. Each processor is built inside its test, and no state passes
 * from one to the next.
 */
#include "engine/TarnelProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Every sample is 0.5, so a buffer that processBlock leaves untouched cannot pass for a silent
// one.
juce::AudioBuffer<float> ones (int channels, int n)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.5f, n);
    return b;
}

// Compares with exact zero, without tolerance, and looks only at the first channels: the callers
// pass 2 for buffers of 4, so the other two are not judged.
bool isSilent (const juce::AudioBuffer<float>& b, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        if (b.getMagnitude (ch, 0, b.getNumSamples()) != 0.0f)
            return false;
    return true;
}
} // namespace

TEST (ProcessorLifecycle, HasOneProgramWithAName)
{
    TarnelProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Selecting or renaming it changes nothing.
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Other");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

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
    // A valid preparation comes first, so the test shows that an unusable rate takes the prepared
    // state away, not merely that it fails to set it.
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.isPrepared());
    processor.prepareToPlay (GetParam(), 256);
    EXPECT_FALSE (processor.isPrepared());
    auto buffer = ones (4, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (isSilent (buffer, 2));
}

// NaN makes every ordered comparison false and infinity passes any lower limit, so a plain check
// for rates at or below zero would let both through. 99 lies just under the 100 that SlowRate
// expects to be accepted.
INSTANTIATE_TEST_SUITE_P (Rates, UnusableRate,
                          ::testing::Values (0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity(), 1.0, 30.0, 99.0));

class SlowRate : public ::testing::TestWithParam<double> {};

// The slowest rates still accepted keep every filter stable: loud noise stays loud, not huge.
TEST_P (SlowRate, KeepsTheOutputBounded)
{
    TarnelProcessor processor;
    processor.prepareToPlay (GetParam(), 64);
    ASSERT_TRUE (processor.isPrepared());
    juce::Random random (3);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        processor.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, 64));
    }
    EXPECT_LT (peak, 10.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, SlowRate, ::testing::Values (100.0, 500.0, 8000.0));

TEST (ProcessorLifecycle, ZeroBlockSizeStillPreparesAndProcesses)
{
    // A host that announces no block size still gets audio processed, exactly as with one.
    juce::AudioBuffer<float> outputs[2];
    // Both rounds seed the noise alike, so the announced block size is the only difference between
    // them.
    for (const int announced : { 0, 512 })
    {
        TarnelProcessor processor;
        processor.prepareToPlay (48000.0, announced);
        EXPECT_TRUE (processor.isPrepared());
        juce::Random random (42);
        juce::AudioBuffer<float> io (2, 4800);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < io.getNumSamples(); ++i)
                io.setSample (ch, i, random.nextFloat() - 0.5f);
        juce::MidiBuffer midi;
        // Ten blocks of 480 cover the 4800 samples. The view refers to io's own memory, so the
        // results collect in io.
        for (int start = 0; start < 4800; start += 480)
        {
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, start, 480);
            processor.processBlock (view, midi);
        }
        juce::AudioBuffer<float> empty (2, 0);
        processor.processBlock (empty, midi);
        processor.releaseResources();
        EXPECT_FALSE (processor.isPrepared());
        outputs[announced == 0 ? 0 : 1] = io;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (outputs[0].getSample (ch, i), outputs[1].getSample (ch, i)) << ch << " " << i;
    // Two silent outputs would be equal as well; this rules that out.
    EXPECT_GT (outputs[0].getMagnitude (0, 0, 4800), 0.0f);
}
