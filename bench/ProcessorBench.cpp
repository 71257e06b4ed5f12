#include "engine/TarnelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Whole-block cost at the host's usual settings; reported as samples per second, with the
// real-time factor as a counter (how many times faster than the audio it processes).
static void BM_ProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = (double) state.range (0);
    const int block = 512;
    TarnelProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (4, block);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ProcessBlock)->Arg (44100)->Arg (48000);

BENCHMARK_MAIN();
