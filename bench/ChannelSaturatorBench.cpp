#include "engine/ChannelSaturator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// One stereo pair of channels at 48 kHz in 240-sample sub-blocks (one control step), as block
// processing runs them. Reported as stereo samples per second, with the real-time factor as a
// counter. Arguments: oversampling factor, then 0 for default settings or 1 for extremes.
static void runStereo (benchmark::State& state, bool together)
{
    const double rate = 48000.0;
    const int block = 240;
    const int factor = (int) state.range (0);
    const bool extreme = state.range (1) != 0;

    SaturatorSettings s;
    s.drive = 12.0;
    s.cycleModel = true;
    s.oversamplingFactor = factor;
    if (extreme)
    {
        s.drive = 48.0;
        s.bias = 0.8;
        s.tone = 1.0;
        s.shape = 0.6; // between the two shortcut exponents: the general curve
        s.groovePosition = 1.0;
        s.character = 1.0;
        s.cutter = 1.0;
        s.air = 1.0;
        s.mix = 0.7;
        s.outGain = -6.0;
    }

    ChannelSaturator left, right;
    left.prepare (rate, s);
    right.prepare (rate, s);

    std::mt19937 random (1);
    std::uniform_real_distribution<double> noise (-0.25, 0.25);
    std::vector<double> input ((size_t) block), l ((size_t) block), r ((size_t) block), duck ((size_t) block, 0.8);
    for (auto& x : input)
        x = noise (random);

    for (auto _ : state)
    {
        l = input;
        r = input;
        if (together)
        {
            ChannelSaturator::processPair (left, right, l.data(), r.data(), block, duck.data());
        }
        else
        {
            left.process (l.data(), block, duck.data());
            right.process (r.data(), block, duck.data());
        }
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}
static void BM_ChannelSaturatorStereo (benchmark::State& state)
{
    runStereo (state, false);
}
BENCHMARK (BM_ChannelSaturatorStereo)->ArgNames ({ "factor", "extreme" })->ArgsProduct ({ { 1, 2, 4, 8 }, { 0, 1 } });

// The same pair through processPair, as block processing runs a stereo bus: both channels side
// by side.
static void BM_ChannelSaturatorPair (benchmark::State& state)
{
    runStereo (state, true);
}
BENCHMARK (BM_ChannelSaturatorPair)->ArgNames ({ "factor", "extreme" })->ArgsProduct ({ { 1, 2, 4, 8 }, { 0, 1 } });

// The cost of a change of the shaping inputs: the precise analysis plus the glide table on
// both channels, the second reusing the first's result.
static void BM_ChannelSaturatorSettingsChange (benchmark::State& state)
{
    SaturatorSettings a, b;
    a.drive = 6.0;
    b.drive = 18.0;
    b.shape = 0.4;
    ChannelSaturator left, right;
    left.prepare (48000.0, a);
    right.prepare (48000.0, a);
    bool flip = false;
    for (auto _ : state)
    {
        const auto& s = flip ? a : b;
        left.setSettings (s);
        right.setSettings (s, &left);
        flip = ! flip;
    }
}
BENCHMARK (BM_ChannelSaturatorSettingsChange);
