#include "engine/OversamplingStage.h"
#include "engine/SaturatorMakeup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

// The saturator's per-sample filter cost at the common host rate: host samples per second
// through one channel's interpolator or decimator, per factor, with the real-time factor
// (how many times faster than the audio) as a counter.
namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;

std::vector<double> noiseBlock (int count, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> noise (-0.5, 0.5);
    std::vector<double> v ((size_t) count);
    for (auto& x : v)
        x = noise (random);
    return v;
}

void reportRate (benchmark::State& state, int samplesPerIteration)
{
    state.SetItemsProcessed (state.iterations() * samplesPerIteration);
    state.counters["realtime_factor"] = benchmark::Counter (
        (double) samplesPerIteration / benchRate * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

static void BM_Upsample (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    OversamplingStage stage;
    stage.prepare (benchRate, factor);
    const auto in = noiseBlock (benchBlock, 1);
    std::vector<double> out ((size_t) (benchBlock * factor));
    for (auto _ : state)
    {
        for (int n = 0; n < benchBlock; ++n)
            stage.upsample (in[(size_t) n], out.data() + n * factor);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportRate (state, benchBlock);
}
BENCHMARK (BM_Upsample)->Arg (2)->Arg (4)->Arg (8);

static void BM_Downsample (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    OversamplingStage stage;
    stage.prepare (benchRate, factor);
    const auto in = noiseBlock (benchBlock * factor, 2);
    std::vector<double> out ((size_t) benchBlock);
    for (auto _ : state)
    {
        for (int n = 0; n < benchBlock; ++n)
            out[(size_t) n] = stage.downsample (in.data() + n * factor);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportRate (state, benchBlock);
}
BENCHMARK (BM_Downsample)->Arg (2)->Arg (4)->Arg (8);

namespace
{
struct MakeupBench
{
    HarmonicBasis fine;
    HarmonicBasis coarse;
    HarmonicWeights weights{};

    MakeupBench()
    {
        fine.prepare (1024);
        coarse.prepare (64);
        // A de-emphasis and lowpass-like tilt, so the harmonic sums run.
        for (int h = 1; h <= HarmonicBasis::numHarmonics; ++h)
            weights[(size_t) h - 1] = 1.0 / std::sqrt (1.0 + (h / 6.0) * (h / 6.0));
    }
};
} // namespace

// The precise analysis, run once per change of a shaping control.
static void BM_MakeupGainFine (benchmark::State& state)
{
    MakeupBench b;
    double drive = 2.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (computeSaturatorMakeupGainFine (drive, 0.3, 0.6, 1.2, b.weights, b.fine));
        drive = drive < 100.0 ? drive * 1.01 : 2.0;
    }
}
BENCHMARK (BM_MakeupGainFine);

// The 17-point transition table, built beside every precise analysis after the first.
static void BM_MakeupTableBuild (benchmark::State& state)
{
    MakeupBench b;
    SaturatorMakeup makeup;
    makeup.setRampLength (960);
    makeup.setImmediately (0.8);
    for (auto _ : state)
    {
        makeup.buildMakeupTable (1.0, 15.0, 0.0, 0.4, 0.2, 0.7, 0.3, 1.2, b.weights, b.coarse);
        benchmark::DoNotOptimize (makeup.makeupTable.data());
        makeup.makeupCurrent = 0.8;
    }
}
BENCHMARK (BM_MakeupTableBuild);
