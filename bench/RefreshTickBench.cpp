// What the editor's 60 Hz refresh costs the message thread while the host plays: one tick's state
// work (preset name, readout, meters, bands, animations, the state hash and the repaint request,
// without painting), and the paint of what that tick asked for. Run under a display (xvfb-run)
// like the editor tests.
#include "editor/TarnelEditor.h"
#include "engine/TarnelProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <memory>

// The editor's private tick, reached the way the editor tests reach it. The benchmark program
// links no test code, so this is the only definition it sees.
struct TarnelEditorTestAccess
{
    TarnelEditor& e;

    void stopTimer() { e.stopTimer(); }
    void timerTick() { e.timerCallback(); }
    std::uint64_t lastStateHash() const { return e.lastStateHash; }
};

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 800; // one 60 Hz frame of audio

// An editor whose timer is stopped, with a clock that moves one frame per tick, over a processor
// that plays an engaged groove with the ghost and air on, so the meters, the ladder and the
// platter all have something to show.
struct PlayingEditor
{
    TarnelProcessor processor;
    std::unique_ptr<TarnelEditor> editor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    double now = 0.0;
    int sampleIndex = 0;

    PlayingEditor()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        for (auto [id, value] : { std::pair { "cut", 1.0f }, { "ghost", 0.6f }, { "ghostMemory", 0.5f }, { "air", 0.5f } })
            if (auto* p = processor.getPresetState().getParameter (id))
                p->setValueNotifyingHost (value);

        editor = std::make_unique<TarnelEditor> (processor);
        access().stopTimer();
        now = juce::Time::getMillisecondCounterHiRes();
        editor->tickClock = [this] { return now; };

        // Let the platter reach its speed and the meters their levels.
        for (int k = 0; k < 120; ++k)
            advance();
    }

    TarnelEditorTestAccess access() { return { *editor }; }

    void playBlock()
    {
        for (int i = 0; i < blockSize; ++i, ++sampleIndex)
        {
            const float s = (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * sampleIndex / sampleRate);
            buffer.setSample (0, i, 0.7f * s);
            buffer.setSample (1, i, 0.35f * s);
        }
        processor.processBlock (buffer, midi);
    }

    void advance()
    {
        playBlock();
        now += 1000.0 / 60.0;
        access().timerTick();
    }
};

juce::RectangleList<int> liveRegions()
{
    juce::RectangleList<int> list;
    for (const auto& r : TarnelPanel::getLiveRegions())
        list.add (r);
    return list;
}
} // namespace

// One tick's state work: the audio block before it is not timed.
static void BM_RefreshTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PlayingEditor playing;
    int fullRepaints = 0;
    for (auto _ : state)
    {
        playing.playBlock();
        playing.now += 1000.0 / 60.0;
        const auto hashBefore = playing.access().lastStateHash();

        const auto start = std::chrono::steady_clock::now();
        playing.access().timerTick();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        fullRepaints += playing.access().lastStateHash() != hashBefore ? 1 : 0;
    }
    state.counters["full_repaints"] = fullRepaints;
}
BENCHMARK (BM_RefreshTick)->Iterations (600)->UseManualTime()->Unit (benchmark::kMicrosecond);

// The paint a quiet tick asks for: the seven live regions of the faceplate at the window scale
// given in per cent (120 is the default window, 240 the largest), after a tick with audio.
static void BM_RefreshTickRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PlayingEditor playing;
    const float scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, (int) std::ceil (495.0f * scale), (int) std::ceil (457.0f * scale), true,
                       juce::SoftwareImageType());
    const auto regions = liveRegions();
    auto& panel = playing.editor->getPanel();

    for (auto _ : state)
    {
        playing.advance();

        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (regions);
            panel.paintEntireComponent (g, true);
        }
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_RefreshTickRepaint)->ArgName ("scale_pct")->Arg (120)->Arg (240)->Iterations (300)->UseManualTime()->Unit (benchmark::kMicrosecond);
