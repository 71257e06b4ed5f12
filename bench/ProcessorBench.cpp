#include "engine/SimdSupport.h"
#include "engine/TarnelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The whole processBlock as a host calls it: stereo, 512-sample blocks. Arguments: sample rate,
// oversampling choice (0..3 for 1x..8x), and whether every stage is engaged. Reported as samples
// per second, with the real-time factor as a counter (how many times faster than the audio).
static void runProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = (double) state.range (0);
    const int block = 512;
    TarnelProcessor processor;
    auto set = [&] (const char* id, float value)
    {
        auto* p = processor.getPresetState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("oversample", (float) state.range (1));
    if (state.range (2) != 0)
    {
        for (const auto& [id, value] : { std::pair { "drive", 30.0f }, { "bias", 0.4f }, { "shape", 0.6f },
                                         { "tone", -0.3f }, { "character", 0.7f }, { "cutter", 0.5f },
                                         { "air", 0.8f }, { "cut", 1.0f }, { "grooveDuration", 1.0f },
                                         { "radius", 1.0f }, { "ghost", 0.9f }, { "ghostMemory", 0.7f },
                                         { "duck", 0.9f }, { "inGain", 4.0f } })
            set (id, value);
    }
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (4, block);
    juce::Random random (1);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
        state.ResumeTiming();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_factor"] =
        benchmark::Counter ((double) block / rate * (double) state.iterations(), benchmark::Counter::kIsRate);
}
static void BM_ProcessBlock (benchmark::State& state)
{
    runProcessBlock (state);
}
BENCHMARK (BM_ProcessBlock)
    ->ArgNames ({ "rate", "oversample", "engaged" })
    ->ArgsProduct ({ { 44100, 48000 }, { 0, 1, 2, 3 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

// The same on the SSE2 kernels alone, as on a processor without AVX2.
static void BM_ProcessBlockSse2 (benchmark::State& state)
{
    simd::setAvx2Allowed (false);
    runProcessBlock (state);
    simd::setAvx2Allowed (true);
}
BENCHMARK (BM_ProcessBlockSse2)
    ->ArgNames ({ "rate", "oversample", "engaged" })
    ->ArgsProduct ({ { 48000 }, { 0, 1, 2, 3 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
