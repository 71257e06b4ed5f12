#include "lookandfeel/CentreZero.h"
#include "lookandfeel/GraphiteKnobLookAndFeel.h"
#include "lookandfeel/ImageToolkit.h"
#include "lookandfeel/KnobFrameBank.h"
#include "lookandfeel/Palette.h"
#include "lookandfeel/SculptedTimeKnob.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <fstream>

// What the first editor opening waits for, and what drawing a knob costs afterwards. The cold cases
// build their image sets directly, not through the process-wide statics, so that every iteration
// starts from nothing. workers:0 uses one thread per core, as the plug-in does; workers:1 is serial.

namespace
{
int workersFor (const benchmark::State& state)
{
    return state.range (0) == 0 ? skin::renderWorkerCount() : (int) state.range (0);
}

// The process's resident set in bytes (Linux), 0 where it cannot be read.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0.0;
    return (double) resident * 4096.0;
}

double stripBytes (const std::vector<juce::Image>& frames)
{
    double bytes = 0.0;
    for (const auto& frame : frames)
        bytes += (double) frame.getWidth() * (double) frame.getHeight() * 4.0;
    return bytes;
}
} // namespace

// The first editor opening of the process: the two knob look-and-feels' shared frame bank and shadow
// images, then the faceplate's sculpted knob. One iteration only: afterwards they exist. Reports
// the resident memory the opening added and the pixel bytes of the two strips.
static void BM_FirstEditorOpenKnobImages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto before = residentBytes();
    std::shared_ptr<skin::graphite::SculptedTimeKnob> knob;
    std::unique_ptr<skin::GraphiteKnobLookAndFeel> laf;
    for (auto _ : state)
    {
        laf = std::make_unique<skin::GraphiteKnobLookAndFeel> (Palette::accent);
        knob = skin::graphite::SculptedTimeKnob::shared();
        benchmark::DoNotOptimize (knob.get());
    }
    state.counters["resident_MB"] = (residentBytes() - before) / 1.0e6;
    state.counters["strips_MB"] = (stripBytes (laf->frameBank->frames) + stripBytes (knob->frames)) / 1.0e6;
}
BENCHMARK (BM_FirstEditorOpenKnobImages)->Iterations (1)->Unit (benchmark::kMillisecond);

static void BM_FrameBankCold (benchmark::State& state)
{
    const auto workers = workersFor (state);
    for (auto _ : state)
    {
        altered::knob::FrameBank bank (altered::knob::frameBankStyle(), 192, workers);
        benchmark::DoNotOptimize (bank.frames.data());
    }
}
BENCHMARK (BM_FrameBankCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_SculptedTimeKnobCold (benchmark::State& state)
{
    const auto workers = workersFor (state);
    for (auto _ : state)
    {
        skin::graphite::SculptedTimeKnob knob (256, workers);
        benchmark::DoNotOptimize (knob.frames.data());
    }
}
BENCHMARK (BM_SculptedTimeKnobCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_KnobShadowImagesCold (benchmark::State& state)
{
    const auto workers = workersFor (state);
    for (auto _ : state)
    {
        auto profile0 = skin::renderKnobShadowImage (0, workers);
        auto profile2 = skin::renderKnobShadowImage (2, workers);
        benchmark::DoNotOptimize (profile0);
        benchmark::DoNotOptimize (profile2);
    }
}
BENCHMARK (BM_KnobShadowImagesCold)->ArgName ("workers")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// One small knob as the faceplate paints it: a 44-unit box with a centre-zero value arc, at one or
// two pixels per unit.
static void BM_DrawRotarySlider (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    skin::GraphiteKnobLookAndFeel laf (Palette::accent);
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.getProperties().set (mordaleCentreZero, true);
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (44 * scale), (int) (44 * scale), true, juce::SoftwareImageType());
    constexpr float pi = juce::MathConstants<float>::pi;
    float position = 0.0f;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        laf.drawRotarySlider (g, 0, 0, 44, 44, 0.5f + 0.45f * std::sin (position), 1.25f * pi, 2.75f * pi, slider);
        position += 0.1f;
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DrawRotarySlider)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
