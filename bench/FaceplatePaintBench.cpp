// What the faceplate costs the host's message thread: its first paint after construction, a full
// repaint at each window scale, the paint right after the scale changed, and the refresh timer's
// usual paint of its seven small rectangles. Run under a display (xvfb-run) like the editor tests.
#include "editor/TarnelPanel.h"
#include "engine/TarnelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
struct Canvas
{
    juce::Image image;
    float scale;

    explicit Canvas (float s) :
        image (juce::Image::ARGB, (int) std::ceil (495.0f * s), (int) std::ceil (457.0f * s), true, juce::SoftwareImageType()),
        scale (s)
    {
    }

    void paint (TarnelPanel& panel, const juce::RectangleList<int>* clip = nullptr)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (clip != nullptr)
            g.reduceClipRegion (*clip);
        panel.paint (g);
    }
};

juce::RectangleList<int> liveRegions()
{
    juce::RectangleList<int> list;
    for (const auto& r : TarnelPanel::getLiveRegions())
        list.add (r);
    return list;
}

// A processor with some parameters off their defaults, so arcs and fills have length.
struct Faceplate
{
    TarnelProcessor processor;
    std::unique_ptr<TarnelPanel> panel;

    Faceplate()
    {
        for (auto [id, value] : { std::pair { "shape", 0.4f }, { "ghostMemory", 0.5f }, { "bias", 0.7f }, { "mix", 0.8f } })
            if (auto* p = processor.getPresetState().getParameter (id))
                p->setValueNotifyingHost (value);
        panel = std::make_unique<TarnelPanel> (processor);
    }
};
} // namespace

// Construction, then the first paint at the default window's scale: opening the editor.
static void BM_FaceplateColdFirstPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const float scale = 548.0f / 457.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto faceplate = std::make_unique<Faceplate>();
        Canvas canvas (scale);
        state.ResumeTiming();

        canvas.paint (*faceplate->panel);
        benchmark::DoNotOptimize (canvas.image.getPixelData());

        state.PauseTiming();
        faceplate.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FaceplateColdFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (10);

static void BM_FaceplateConstruction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Faceplate warmUp;
    for (auto _ : state)
    {
        Faceplate faceplate;
        benchmark::DoNotOptimize (faceplate.panel.get());
    }
}
BENCHMARK (BM_FaceplateConstruction)->Unit (benchmark::kMillisecond)->Iterations (10);

// A full repaint at scale range(0) / 10 with every cache in place.
static void BM_FaceplateWarmFullPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Faceplate faceplate;
    Canvas canvas ((float) state.range (0) / 10.0f);
    canvas.paint (*faceplate.panel);
    for (auto _ : state)
    {
        canvas.paint (*faceplate.panel);
        benchmark::DoNotOptimize (canvas.image.getPixelData());
    }
}
BENCHMARK (BM_FaceplateWarmFullPaint)->ArgName ("scale_x10")->Arg (10)->Arg (20)->Arg (24)->Unit (benchmark::kMillisecond);

// The paint right after the window changed between scales 2 and 2.4: the caches are made anew.
static void BM_FaceplatePaintAfterScaleChange (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Faceplate faceplate;
    Canvas a (2.0f), b (2.4f);
    bool useA = true;
    for (auto _ : state)
    {
        (useA ? a : b).paint (*faceplate.panel);
        useA = ! useA;
    }
}
BENCHMARK (BM_FaceplatePaintAfterScaleChange)->Unit (benchmark::kMillisecond)->Iterations (20);

// The refresh timer's paint while nothing static changed: the seven live rectangles.
static void BM_FaceplateLiveRegionsPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Faceplate faceplate;
    Canvas canvas ((float) state.range (0) / 10.0f);
    canvas.paint (*faceplate.panel);
    const auto live = liveRegions();
    for (auto _ : state)
    {
        canvas.paint (*faceplate.panel, &live);
        benchmark::DoNotOptimize (canvas.image.getPixelData());
    }
}
BENCHMARK (BM_FaceplateLiveRegionsPaint)->ArgName ("scale_x10")->Arg (10)->Arg (20)->Arg (24)->Unit (benchmark::kMillisecond);
