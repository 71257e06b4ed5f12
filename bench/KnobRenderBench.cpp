#include "lookandfeel/ImageToolkit.h"
#include "lookandfeel/KnobFrameBank.h"
#include "lookandfeel/SculptedTimeKnob.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Cold construction of the frame bank at the editor's size: what the first editor opening waits for.
static void BM_FrameBankCold (benchmark::State& state)
{
    const auto workers = (int)state.range (0) == 0 ? skin::renderWorkerCount() : (int)state.range (0);
    for (auto _ : state)
    {
        altered::knob::FrameBank bank (altered::knob::frameBankStyle(), 192, workers);
        benchmark::DoNotOptimize (bank.frames.data());
    }
}
BENCHMARK (BM_FrameBankCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_SculptedTimeKnobCold (benchmark::State& state)
{
    const auto workers = (int)state.range (0) == 0 ? skin::renderWorkerCount() : (int)state.range (0);
    for (auto _ : state)
    {
        skin::graphite::SculptedTimeKnob knob (256, workers);
        benchmark::DoNotOptimize (knob.frames.data());
    }
}
BENCHMARK (BM_SculptedTimeKnobCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_KnobShadowImagesCold (benchmark::State& state)
{
    const auto workers = (int)state.range (0) == 0 ? skin::renderWorkerCount() : (int)state.range (0);
    for (auto _ : state)
    {
        auto profile0 = skin::renderKnobShadowImage (0, workers);
        auto profile2 = skin::renderKnobShadowImage (2, workers);
        benchmark::DoNotOptimize (profile0);
        benchmark::DoNotOptimize (profile2);
    }
}
BENCHMARK (BM_KnobShadowImagesCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
