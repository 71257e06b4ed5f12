// The whole chain as a DAW drives it: the built bundle, the host's own block sizes, transport,
// layouts and automation.
#include "HostFixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace
{
// Every stage engaged, and the groove moving fast (a Cycle of a sixteenth note).
const char* const busySettings[] = {
    "drive=24",      "bias=0.3",   "shape=0.5",       "tone=0.4",        "character=0.5",
    "cutter=0.6n",   "air=0.7n",   "cut=On",          "grooveModel=Cycle", "grooveDuration=1/16",
    "radius=100",    "ghost=0.9n", "ghostMemory=0.6n", "duck=0.8n",      "duckAttack=1",
    "duckRelease=40", "inGain=3",  "outGain=-2",
};

void apply (tarnel_host::PluginHost& host, std::initializer_list<const char*> settings)
{
    for (auto* s : settings)
    {
        juce::String error;
        ASSERT_TRUE (host.applySetting (s, error)) << error;
    }
}

void applyBusy (tarnel_host::PluginHost& host)
{
    for (auto* s : busySettings)
    {
        juce::String error;
        ASSERT_TRUE (host.applySetting (s, error)) << s << ": " << error;
    }
}

// Runs the buffer through in blocks of the given sizes, cycled; 0 means an empty block.
void render (tarnel_host::PluginHost& host, juce::AudioBuffer<float>& io, const std::vector<int>& pattern)
{
    juce::AudioBuffer<float> block (io.getNumChannels(), 4096);
    size_t next = 0;
    for (int start = 0; start < io.getNumSamples();)
    {
        const int size = std::min (pattern[next++ % pattern.size()], io.getNumSamples() - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), io.getNumChannels(), size);
        for (int ch = 0; ch < io.getNumChannels(); ++ch)
            view.copyFrom (ch, 0, io, ch, start, size);
        host.processBlock (view);
        for (int ch = 0; ch < io.getNumChannels(); ++ch)
            io.copyFrom (ch, start, view, ch, 0, size);
        start += size;
    }
}

void expectAllFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (b.getSample (ch, i))) << "channel " << ch << " sample " << i;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    float worst = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

struct LoadedHost
{
    tarnel_host::PluginHost host;

    explicit LoadedHost (int mainChannels = 2, int sidechainChannels = 0, int maxBlock = 512)
    {
        juce::String error;
        if (! host.load (tarnel_host::PluginHost::defaultBundle(), 48000.0, maxBlock, error))
            throw std::runtime_error (error.toStdString());
        if (! host.setLayout (mainChannels, sidechainChannels))
            throw std::runtime_error ("layout refused");
    }
};
} // namespace

struct BlockSplit
{
    const char* name;
    std::vector<int> pattern;
};

class BlockSizeIndependence : public ::testing::TestWithParam<bool> {};

// The chain computes its control values at fixed 5 ms steps that run on across host blocks,
// so however the host cuts the audio, the output is the same.
TEST_P (BlockSizeIndependence, OneLongBlockHundredSampleBlocksAndSingleSamplesAgree)
{
    const bool grooveMoving = GetParam();
    const std::vector<BlockSplit> splits { { "one 4096 block", { 4096 } },
                                           { "100 samples, empty blocks between", { 100, 0, 0 } },
                                           { "single samples, empty blocks between", { 1, 0 } } };

    const auto input = tarnel_host::makeSignal ("noise", 2, 4096, 48000.0, 0.0, -6.0);
    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto& split : splits)
    {
        LoadedHost h;
        applyBusy (h.host);
        if (! grooveMoving)
            apply (h.host, { "cut=Off" });
        // A VST3 host never sends more than the maximum it prepared with (JUCE's wrapper copies
        // into buffers of that size); blocks beyond it are a unit test of the processor.
        h.host.prepare (48000.0, 4096);
        juce::AudioBuffer<float> io (input);
        render (h.host, io, split.pattern);
        expectAllFinite (io);
        outputs.push_back (io);
    }

    for (size_t i = 1; i < outputs.size(); ++i)
    {
        SCOPED_TRACE (splits[i].name);
        EXPECT_EQ (maxDifference (outputs[0], outputs[i], 2), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Groove, BlockSizeIndependence, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("Moving") : std::string ("Still"); });

TEST (BlockProcessingHost, NonFiniteInputSamplesCountAsSilence)
{
    auto clean = tarnel_host::makeSignal ("noise", 2, 6000, 48000.0, 0.0, -12.0);
    auto dirty = clean;
    const float poison[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    for (int i = 0; i < 300; ++i)
    {
        const int ch = i % 2, at = 97 + i * 17;
        dirty.setSample (ch, at, poison[i % 3]);
        clean.setSample (ch, at, 0.0f);
    }

    std::vector<juce::AudioBuffer<float>> outputs;
    for (auto* io : { &clean, &dirty })
    {
        LoadedHost h;
        applyBusy (h.host);
        h.host.prepare (48000.0, 512);
        render (h.host, *io, { 512 });
        expectAllFinite (*io);
    }
    EXPECT_EQ (maxDifference (clean, dirty, 2), 0.0f);
}

TEST (BlockProcessingHost, BypassGivesTheInputDelayedByTheLatency)
{
    LoadedHost h;
    applyBusy (h.host);
    apply (h.host, { "bypass=On" });
    h.host.prepare (48000.0, 512);
    const int latency = h.host.plugin().getLatencySamples();

    const auto input = tarnel_host::makeSignal ("noise", 2, 8000, 48000.0, 0.0, -3.0);
    juce::AudioBuffer<float> io (input);
    render (h.host, io, { 333 });

    // The host enabled bypass before preparing, so there is no ramp to wait for; the first
    // block already carried the bypass change, so start checking after it.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 333; i < io.getNumSamples(); ++i)
        {
            const float expected = i >= latency ? input.getSample (ch, i - latency) : 0.0f;
            ASSERT_EQ (io.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
}

TEST (BlockProcessingHost, RandomAutomationAtRandomBlockSizesNeverProducesNonFiniteOutput)
{
    LoadedHost h (2, 2);
    // Any size up to the prepared maximum, which is all a VST3 host may send.
    h.host.prepare (44100.0, 1500);
    auto& params = h.host.plugin().getParameters();
    std::mt19937 random (20261221);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (0, 1500);

    juce::AudioBuffer<float> block (4, 1500);
    for (int round = 0; round < 400; ++round)
    {
        for (auto* p : params)
            if (p->isAutomatable() && unit (random) < 0.3f)
                h.host.setNormalised (*p, unit (random));

        const int n = blockSize (random);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, n);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float r = unit (random);
                // Loud, quiet, denormal-sized and now and then non-finite samples on every bus.
                view.setSample (ch, i, r < 0.002f ? std::numeric_limits<float>::quiet_NaN()
                                       : r < 0.004f ? std::numeric_limits<float>::infinity()
                                                    : (unit (random) * 2.0f - 1.0f) * (round % 3 == 0 ? 4.0f : 1e-30f + r));
            }
        h.host.processBlock (view);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (view.getSample (ch, i))) << "round " << round << " channel " << ch;

        if (round % 97 == 96)
        {
            // A state restore in the middle of playback, as a host's undo of a project edit.
            const auto state = h.host.getState();
            h.host.setState (state);
        }
    }
}

struct LayoutCase
{
    int mainChannels, sidechainChannels;
};

class ProcessingLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (ProcessingLayouts, ProcessEveryAcceptedLayout)
{
    const auto c = GetParam();
    LoadedHost h (c.mainChannels, c.sidechainChannels);
    applyBusy (h.host);
    apply (h.host, { "scSource=External" });
    h.host.prepare (48000.0, 256);

    const int total = c.mainChannels + c.sidechainChannels;
    auto io = tarnel_host::makeSignal ("sine", total, 4800, 48000.0, 440.0, -6.0);
    render (h.host, io, { 256 });
    expectAllFinite (io);
    EXPECT_GT (io.getMagnitude (0, 0, io.getNumSamples()), 0.0f);
    if (c.mainChannels == 2)
        EXPECT_GT (io.getMagnitude (1, 0, io.getNumSamples()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, ProcessingLayouts,
                          ::testing::Values (LayoutCase { 1, 0 }, LayoutCase { 2, 0 }, LayoutCase { 1, 1 },
                                             LayoutCase { 2, 1 }, LayoutCase { 2, 2 }, LayoutCase { 1, 2 }),
                          [] (const auto& info)
                          {
                              return "Main" + std::to_string (info.param.mainChannels) + "Sidechain"
                                     + std::to_string (info.param.sidechainChannels);
                          });

TEST (BlockProcessingHost, DeltaOfAnUncolouredChainIsExactSilence)
{
    // Mix 0 and no ghost: the wet signal is the dry one delayed by the latency, so what the chain
    // adds is nothing at all.
    LoadedHost h;
    apply (h.host, { "drive=40", "mix=0", "ghost=0n", "delta=On" });
    h.host.prepare (48000.0, 512);
    auto io = tarnel_host::makeSignal ("noise", 2, 9600, 48000.0, 0.0, -3.0);
    render (h.host, io, { 512 });
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 512; i < io.getNumSamples(); ++i)
            ASSERT_EQ (io.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
}

namespace
{
double rms (const juce::AudioBuffer<float>& b, int channel, int from)
{
    double sum = 0.0;
    for (int i = from; i < b.getNumSamples(); ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return std::sqrt (sum / (b.getNumSamples() - from));
}
} // namespace

TEST (BlockProcessingHost, ALoudSidechainKeyDucksTheHighBandOnly)
{
    // A steady loud key on the side-chain with the external source at full depth: a bright
    // programme is held far down, a low one (well below the 3 kHz split) passes.
    auto levelWithKey = [] (double programmeHz, float keyLevel)
    {
        LoadedHost h (2, 2);
        apply (h.host, { "drive=0", "duck=1n", "scSource=External", "duckAttack=1", "duckRelease=100" });
        h.host.prepare (48000.0, 480);
        auto io = tarnel_host::makeSignal ("sine", 4, 24000, 48000.0, programmeHz, -20.0);
        for (int ch = 2; ch < 4; ++ch)
            for (int i = 0; i < io.getNumSamples(); ++i)
                io.setSample (ch, i, keyLevel * (float) std::sin (0.05 * i));
        render (h.host, io, { 480 });
        return rms (io, 0, 12000);
    };

    const auto brightDb = 20.0 * std::log10 (levelWithKey (8000.0, 0.5f) / levelWithKey (8000.0, 0.0f));
    const auto lowDb = 20.0 * std::log10 (levelWithKey (100.0, 0.5f) / levelWithKey (100.0, 0.0f));
    EXPECT_LT (brightDb, -20.0);
    EXPECT_GT (lowDb, -1.0);
    EXPECT_LE (lowDb, 0.0);
}

TEST (BlockProcessingHost, LatencyFollowsThePreparedOversamplingOnly)
{
    // At 96 kHz the stages' latencies differ: 16, 12 and 10 samples for 2x, 4x and 8x.
    LoadedHost h;
    h.host.prepare (96000.0, 512);
    std::vector<int> latencies;
    for (const char* factor : { "1x", "2x", "4x", "8x" })
    {
        // Chosen while playing, it takes effect when the host next prepares.
        apply (h.host, { juce::String ("oversample=" + juce::String (factor)).toRawUTF8() });
        auto io = tarnel_host::makeSignal ("noise", 2, 512, 96000.0);
        render (h.host, io, { 512 });
        h.host.prepare (96000.0, 512);
        latencies.push_back (h.host.plugin().getLatencySamples());
    }
    EXPECT_EQ (latencies, (std::vector<int> { 0, 16, 12, 10 }));

    // A new factor without a new preparation changes nothing the host sees.
    apply (h.host, { "oversample=1x" });
    auto io = tarnel_host::makeSignal ("noise", 2, 2048, 96000.0);
    render (h.host, io, { 512 });
    EXPECT_EQ (h.host.plugin().getLatencySamples(), latencies[3]);
}

struct RateCase
{
    double rate;
    int blockSize;
};

class OddRatesAndBlocks : public ::testing::TestWithParam<RateCase> {};

// What a validator's strictest pass does: prepare at unusual rates and block sizes, play with
// everything engaged, restore the state mid-stream, and expect clean audio throughout.
TEST_P (OddRatesAndBlocks, PlayCleanlyWithEveryStageEngaged)
{
    const auto c = GetParam();
    LoadedHost h (2, 0, c.blockSize);
    applyBusy (h.host);
    h.host.prepare (c.rate, c.blockSize);
    const auto state = h.host.getState();

    auto io = tarnel_host::makeSignal ("sweep", 2, (int) (c.rate * 0.5), c.rate, 0.0, -3.0);
    render (h.host, io, { c.blockSize });
    expectAllFinite (io);
    EXPECT_GT (io.getMagnitude (0, 0, io.getNumSamples()), 0.0f);
    EXPECT_LT (io.getMagnitude (0, 0, io.getNumSamples()), 16.0f);

    h.host.setState (state);
    auto more = tarnel_host::makeSignal ("noise", 2, (int) (c.rate * 0.1), c.rate, 0.0, 0.0);
    render (h.host, more, { c.blockSize });
    expectAllFinite (more);
}

INSTANTIATE_TEST_SUITE_P (Table, OddRatesAndBlocks,
                          ::testing::Values (RateCase { 8000.0, 64 }, RateCase { 11025.0, 1 }, RateCase { 22050.0, 31 },
                                             RateCase { 44100.0, 1000 }, RateCase { 88200.0, 77 },
                                             RateCase { 176400.0, 512 }, RateCase { 192000.0, 4096 },
                                             RateCase { 384000.0, 256 }),
                          [] (const auto& info)
                          {
                              return "Rate" + std::to_string ((int) info.param.rate) + "Block"
                                     + std::to_string (info.param.blockSize);
                          });
