// The processor's block loop and the display data it publishes, driven directly as the VST3
// wrapper drives it.
#include "support/ProcessorParameters.h"
#include "TarnelProcessorTestAccess.h"
#include "engine/TarnelProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// The values are in each parameter's own units, which setParameter converts. Tests that need
// another value for one of them have to set it after this call.
void setBusy (TarnelProcessor& processor)
{
    const std::pair<const char*, float> settings[] = {
        { "drive", 30.0f },     { "bias", 0.4f },      { "shape", 0.6f },        { "tone", -0.3f },
        { "character", 0.7f },  { "cutter", 0.5f },    { "air", 0.8f },          { "cut", 1.0f },
        { "grooveModel", 1.0f }, { "grooveDuration", 1.0f }, { "radius", 1.0f }, { "ghost", 0.9f },
        { "ghostMemory", 0.7f }, { "duck", 0.9f },     { "duckAttack", 1.0f },   { "duckRelease", 30.0f },
        { "scSource", 1.0f },   { "inGain", 4.0f },    { "ghostTime", 3.0f },
    };
    for (const auto& [id, value] : settings)
        setParameter (processor, id, value);
}

// Input bus 0 and output bus 0 get the same main layout, and input bus 1 is the side-chain, where
// 0 channels disables it. The result is false when the processor refuses the layout, so callers
// assert on it, and they call this before prepareToPlay.
bool enableSidechain (TarnelProcessor& processor, int mainChannels, int sidechainChannels)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    layout.inputBuses.getReference (1) = sidechainChannels == 0 ? juce::AudioChannelSet::disabled()
                                                               : juce::AudioChannelSet::canonicalChannelSet (sidechainChannels);
    return processor.setBusesLayout (layout);
}

// A fixed seed makes the signal repeatable. The channels are filled one after the other from the
// same generator, so left and right differ and a mix-up between them would show.
juce::AudioBuffer<float> noise (int channels, int n, unsigned seed, float level = 0.5f)
{
    juce::AudioBuffer<float> b (channels, n);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-level, level);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, d (random));
    return b;
}

// Feeds the buffer through in blocks of the given size (the last one shorter).
void run (TarnelProcessor& processor, juce::AudioBuffer<float>& io, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < io.getNumSamples(); start += blockSize)
    {
        // With 1650 samples and blocks of 100 this gives sixteen full blocks and a last one of 50.
        const int n = std::min (blockSize, io.getNumSamples() - start);
        // The view points into the caller's buffer without copying, so after the run io holds the
        // output in place of the input. A test that needs the input later has to copy it first.
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), start, n);
        processor.processBlock (view, midi);
    }
}
} // namespace

TEST (BlockProcessing, UnpreparedBlocksPublishNothing)
{
    TarnelProcessor processor;
    auto io = noise (2, 256, 1);
    juce::MidiBuffer midi;
    processor.processBlock (io, midi);
    EXPECT_EQ (processor.processedBlockCount.load(), 0);
    EXPECT_EQ (processor.inputPeaks[0].load(), 0.0f);
    // The input was noise, so silence here shows that the block was cleared and not merely passed
    // through.
    EXPECT_EQ (io.getMagnitude (0, 256), 0.0f);

    // The second way to be unprepared: prepared once, then released.
    processor.prepareToPlay (48000.0, 256);
    processor.releaseResources();
    // The first part left the buffer silent. Without fresh noise the last check would hold even if
    // the block were left untouched.
    io = noise (2, 256, 2);
    processor.processBlock (io, midi);
    EXPECT_EQ (processor.processedBlockCount.load(), 0);
    EXPECT_EQ (io.getMagnitude (0, 256), 0.0f);
}

TEST (BlockProcessing, AnEmptyBlockStillCountsAndPublishesTheGroove)
{
    TarnelProcessor processor;
    setParameter (processor, "grooveDuration", 1.0f); // "1/16"
    setParameter (processor, "side", 6.0f);           // "3 min"
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.processedBlockCount.load(), 1);
    // The "side" choice is 6, so reading 10 shows that an explicit groove duration takes
    // precedence over it.
    EXPECT_EQ (processor.grooveDurationIndex.load(), 10);

    setParameter (processor, "grooveDuration", 0.0f); // "Saved timing": the "side" choice shows
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.processedBlockCount.load(), 2);
    // The same "side" index set at the start now comes through, published by a block that has no
    // samples at all.
    EXPECT_EQ (processor.grooveDurationIndex.load(), 6);
}

// The window length is the expected number of samples in about a millisecond: 48 at 48 kHz and 44
// at 44.1 kHz. At 500 Hz a millisecond is only half a sample, and the window is still 1 long.
struct WindowCase
{
    double sampleRate;
    int windowLength;
};

class DisplayWindows : public ::testing::TestWithParam<WindowCase> {};

// One min/max pair per window of about a millisecond, over both channels, with windows that run
// across host blocks.
TEST_P (DisplayWindows, HoldTheMinimumAndMaximumOfEachWindowOfOutput)
{
    const auto c = GetParam();
    TarnelProcessor processor;
    // Blocks of 100 are no multiple of 48, 44 or 8, so in those cases windows start in one block
    // and end in another.
    processor.prepareToPlay (c.sampleRate, 100);

    const int windows = 37;
    // For 48 samples this is 1800: 37 closed windows and 24 samples of an open one. For a length
    // of 1 the half is 0, so the signal ends exactly on a boundary.
    const int total = c.windowLength * windows + c.windowLength / 2; // ends inside a window
    auto io = noise (2, total, 3);
    run (processor, io, 100);

    // The index names the slot to be written next, so it equals the number of closed windows until
    // the ring wraps.
    ASSERT_EQ (processor.displayWriteIndex.load(), windows % TarnelProcessor::displayRingSize);
    for (int w = 0; w < windows; ++w)
    {
        // Starting from the opposite extremes lets the first sample replace both. The comparison
        // below can be exact, as a minimum or maximum is one of the output samples themselves and
        // not a computed value.
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (int i = w * c.windowLength; i < (w + 1) * c.windowLength; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                lo = std::min (lo, io.getSample (ch, i));
                hi = std::max (hi, io.getSample (ch, i));
            }
        ASSERT_EQ (processor.displayMinRing[(size_t) w].load(), lo) << "window " << w;
        ASSERT_EQ (processor.displayMaxRing[(size_t) w].load(), hi) << "window " << w;
    }
    EXPECT_EQ (processor.displayMinRing[(size_t) windows].load(), 0.0f); // not closed yet
}

INSTANTIATE_TEST_SUITE_P (Rates, DisplayWindows,
                          ::testing::Values (WindowCase { 48000.0, 48 }, WindowCase { 44100.0, 44 },
                                             WindowCase { 8000.0, 8 }, WindowCase { 500.0, 1 }));

TEST (BlockProcessing, TheRingWrapsAfterFiveHundredTwelveWindows)
{
    TarnelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // 48 samples make a window at this rate, so 515 windows close. The ring has 512 slots, and the
    // index ends at 515 - 512 = 3.
    auto io = noise (2, 48 * 515, 4);
    run (processor, io, 512);
    EXPECT_EQ (processor.displayWriteIndex.load(), 3);
}

TEST (BlockProcessing, PeaksAreTheLargestInputAndOutputSamplesUntilTaken)
{
    TarnelProcessor processor;
    setParameter (processor, "inGain", -6.0f);
    processor.prepareToPlay (48000.0, 512);
    auto io = noise (2, 2048, 5);
    // Copied now because processing overwrites io, and the input peaks are compared with the
    // original signal.
    const auto in = io;
    run (processor, io, 512);

    // Input peaks are measured after the input gain: -6 dB is a factor of about 0.501, so a peak
    // of 0.5 is expected to read about 0.25.
    const double gain = std::pow (10.0, -6.0 / 20.0);
    for (int ch = 0; ch < 2; ++ch)
    {
        // The exchange reads the peak and sets it back to 0 in one step, so no peak raised in
        // between can be lost. The signal ran through as four blocks, and the value has to be the
        // largest of them all, not that of the last block.
        const auto inPeak = processor.inputPeaks[(size_t) ch].exchange (0.0f);
        EXPECT_NEAR (inPeak, in.getMagnitude (ch, 0, 2048) * gain, 1e-6);
        EXPECT_EQ (processor.outputPeaks[(size_t) ch].exchange (0.0f), io.getMagnitude (ch, 0, 2048));
    }

    // After a take, the next block raises from 0 again.
    juce::AudioBuffer<float> quiet (2, 256);
    // Silence cannot raise a peak, so a value left over from the loud blocks would still be
    // visible.
    quiet.clear();
    run (processor, quiet, 256);
    EXPECT_EQ (processor.inputPeaks[0].load(), 0.0f);
}

TEST (BlockProcessing, MonoReportsTheSamePeaksForBothSides)
{
    TarnelProcessor processor;
    ASSERT_TRUE (enableSidechain (processor, 1, 0));
    processor.prepareToPlay (48000.0, 256);
    auto io = noise (1, 1024, 6);
    run (processor, io, 256);
    // Without this check the two comparisons below would also pass if nothing had been published
    // and all peaks were 0.
    EXPECT_GT (processor.inputPeaks[0].load(), 0.0f);
    EXPECT_EQ (processor.inputPeaks[1].load(), processor.inputPeaks[0].load());
    EXPECT_EQ (processor.outputPeaks[1].load(), processor.outputPeaks[0].load());
}

TEST (BlockProcessing, BandActivityIsDarkWithoutAir)
{
    TarnelProcessor processor;
    setParameter (processor, "air", 0.0f);
    // High drive and a loud signal make sure that it is the missing air, and not a lack of level,
    // that keeps the bands dark.
    setParameter (processor, "drive", 40.0f);
    processor.prepareToPlay (48000.0, 512);
    auto io = noise (2, 4096, 7, 0.9f);
    run (processor, io, 512);
    for (auto& band : processor.bandActivity)
        EXPECT_EQ (band.load(), 0.0f);
}

TEST (BlockProcessing, BandActivityLightsUpWithAirAndDarkensInBypass)
{
    TarnelProcessor processor;
    setParameter (processor, "air", 0.8f);
    setParameter (processor, "drive", 30.0f);
    processor.prepareToPlay (48000.0, 512);
    auto io = noise (2, 9600, 11, 0.9f);
    run (processor, io, 512);
    float brightest = 0.0f;
    for (auto& band : processor.bandActivity)
        brightest = std::max (brightest, band.load());
    // At least one band has to be lit first, or the zeros after bypass would prove nothing.
    EXPECT_GT (brightest, 0.0f);

    setParameter (processor, "bypass", 1.0f);
    io = noise (2, 1024, 12, 0.9f);
    run (processor, io, 512);
    for (auto& band : processor.bandActivity)
        EXPECT_EQ (band.load(), 0.0f);
}

struct BandCase
{
    double level;    // a band's root-mean-square level, linear
    float expected;  // (20 log10 level + 72) / 60, clamped to 0..1
};

class BandActivityScale : public ::testing::TestWithParam<BandCase> {};

// -72 dB is the ladder's floor, -12 dB its top; in between it is linear in decibels.
TEST_P (BandActivityScale, MapsDecibelsOntoTheLadder)
{
    // The processor is never prepared and no audio runs: the levels go straight into the
    // publishing step, so only the mapping is tested. Air is above 0 because the bands stay dark
    // without it.
    TarnelProcessor processor;
    setParameter (processor, "air", 0.5f);
    TarnelProcessorTestAccess access { processor };
    std::array<double, TarnelProcessor::numBands> maxima {};
    maxima.fill (GetParam().level);
    access.publishBandActivity (maxima);
    for (auto& band : processor.bandActivity)
        EXPECT_NEAR (band.load(), GetParam().expected, 1e-6f);
}

// Worked through the formula, -42 dB gives (-42 + 72) / 60 = 0.5 and -24 dB gives 48 / 60 = 0.8.
// Level 1.0 is 0 dB and would give 1.2, so it is clamped to 1; -80 dB falls below 0 and is clamped
// to 0. Level 0 has no finite logarithm and still has to read 0.
INSTANTIATE_TEST_SUITE_P (Levels, BandActivityScale,
                          ::testing::Values (BandCase { 0.0, 0.0f }, BandCase { std::pow (10.0, -80.0 / 20.0), 0.0f },
                                             BandCase { std::pow (10.0, -72.0 / 20.0), 0.0f },
                                             BandCase { std::pow (10.0, -42.0 / 20.0), 0.5f },
                                             BandCase { std::pow (10.0, -24.0 / 20.0), 0.8f },
                                             BandCase { std::pow (10.0, -12.0 / 20.0), 1.0f }, BandCase { 1.0, 1.0f }));

TEST (BlockProcessing, SidechainConnectionIsPublished)
{
    for (const int sideChannels : { 0, 1, 2 })
    {
        TarnelProcessor processor;
        ASSERT_TRUE (enableSidechain (processor, 2, sideChannels));
        processor.prepareToPlay (48000.0, 256);
        // The side-chain channels follow the two main channels in the same buffer, so the buffer
        // is 2, 3 or 4 channels wide.
        auto io = noise (2 + sideChannels, 256, 8);
        run (processor, io, 256);
        EXPECT_EQ (processor.sidechainConnected.load(), sideChannels > 0) << sideChannels;
    }
}

// Blocks beyond the prepared maximum are cut into work-buffer sized pieces, so they need no
// memory and give what the same audio gives in prepared-size blocks.
TEST (BlockProcessing, BlocksLongerThanPreparedAreProcessedAsIfSplit)
{
    // The copy is taken before either run, so both start from identical audio.
    auto reference = noise (2, 8192, 9);
    auto oversized = reference;
    // The pairs hold pointers, so the runs write into the two buffers compared below. 4096 is
    // eight times the prepared maximum of 512.
    for (auto [io, blockSize] : { std::pair { &reference, 512 }, std::pair { &oversized, 4096 } })
    {
        // A new processor for each run, so that no filter or delay state from the first reaches
        // the second.
        TarnelProcessor processor;
        setBusy (processor);
        // Has to follow setBusy, which sets this parameter to 1. The side-chain bus is not enabled
        // in this test.
        setParameter (processor, "scSource", 0.0f);
        processor.prepareToPlay (48000.0, 512);
        run (processor, *io, blockSize);
    }
    // Equality is exact, without a tolerance: the split must not change a single sample.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (reference.getSample (ch, i), oversized.getSample (ch, i)) << ch << " " << i;
}

// The audio thread's rule: no heap, no locks, for any block size, with every stage engaged,
// the side-chain on and parameters moving between blocks.
TEST (BlockProcessing, ProcessBlockNeitherAllocatesNorLocks)
{
    TarnelProcessor processor;
    ASSERT_TRUE (enableSidechain (processor, 2, 2));
    setBusy (processor);
    processor.prepareToPlay (48000.0, 512);

    // Two main and two side-chain channels, with room for the largest block in the list below.
    juce::AudioBuffer<float> io (4, 4096);
    juce::MidiBuffer midi;
    std::mt19937 random (10);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Covers empty blocks, a single sample, odd lengths, the prepared 512 and blocks beyond it.
    // Forty rounds go through the ten sizes four times, with different parameter values each time.
    const int sizes[] = { 1, 7, 0, 100, 512, 4096, 333, 0, 2048, 64 };

    long allocations = 0, locks = 0;
    for (int round = 0; round < 40; ++round)
    {
        // Automation arrives between blocks, from the host's thread.
        for (const char* id : { "drive", "bias", "shape", "radius", "ghost", "duck", "mix", "air", "character",
                                "ghostTime", "delta", "bypass", "cutter", "grooveModel" })
            setParameter (processor, id, processor.getPresetState().getParameter (id)->convertFrom0to1 (unit (random)));

        const int n = sizes[round % std::size (sizes)];
        // Built outside the counted section, over memory that already exists, so that only the
        // size changes from round to round.
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 4, n);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, unit (random) - 0.5f);

        // Created after the parameter changes and the filling of the buffer, so whatever those
        // allocate or lock is left out and only processBlock is measured.
        testsupport::AllocationCounter counter;
        processor.processBlock (view, midi);
        // Releases are added to allocations, since freeing memory on the audio thread is just as
        // forbidden as requesting it.
        allocations += counter.allocations() + counter.deallocations();
        locks += counter.locks();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
