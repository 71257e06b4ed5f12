// The editor's 60 Hz refresh, driven tick by tick through its clock: meter ballistics, band
// smoothing, the audio-running test, the platter's spin and the ENGAGE fade, the readout's
// following of automation, and the choice between a full repaint and the live regions.
#include "support/ClockedEditor.h"

#include <cmath>

namespace
{
using Panel = TarnelPanel;

struct RefreshClock : ClockedEditor
{
    // A tick after which the engine has processed a block: audio counts as running.
    void tickWithAudio (double ms)
    {
        h.processor.processedBlockCount.fetch_add (1);
        tick (ms);
    }

    Panel& panel() { return h.panel(); }
    float inputChannel (int channel, int what) { return panel().inputMeter[(size_t) (channel * Panel::meterValuesPerChannel + what)]; }
    float outputChannel (int channel, int what) { return panel().outputMeter[(size_t) (channel * Panel::meterValuesPerChannel + what)]; }
};

// A value that snaps to 0 below `floor`; right at the floor either answer is accepted.
void expectSnapped (float actual, double expected, double floor, const char* what, double t)
{
    if (expected < floor * (1.0 - 1.0e-3))
        EXPECT_EQ (actual, 0.0f) << what << " at " << t << " s";
    else if (expected > floor * (1.0 + 1.0e-3))
        EXPECT_NEAR (actual, expected, expected * 1.0e-4 + 1.0e-7) << what << " at " << t << " s";
}

float normalised (EditorHarness& h, const char* id, float value) { return h.param (id).convertTo0to1 (value); }

// The pointer coming over a control, as JUCE tells it.
void hover (TarnelControl& control)
{
    const auto now = juce::Time::getCurrentTime();
    control.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                          0.0f, &control, &control, now, {}, now, 0, false));
}
} // namespace

//==================================================================================================
// Meters

TEST (RefreshTimer, MeterFallsAt24dBPerSecondAndHoldsItsPeakForOneSecondThenFallsAt12)
{
    RefreshClock c;
    c.h.processor.inputPeaks[0] = 0.5f;
    c.tick (50.0);

    EXPECT_EQ (c.h.processor.inputPeaks[0].load(), 0.0f) << "the peak is taken and cleared";
    EXPECT_FLOAT_EQ (c.inputChannel (0, Panel::meterLevel), 0.5f);
    EXPECT_FLOAT_EQ (c.inputChannel (0, Panel::meterHeld), 0.5f);
    EXPECT_FLOAT_EQ (c.inputChannel (0, Panel::meterHoldTime), 1.0f);
    EXPECT_EQ (c.inputChannel (0, Panel::meterClipTime), 0.0f);

    for (int k = 1; k <= 130; ++k)
    {
        c.tick (50.0);
        const double t = 0.05 * k;
        const double level = 0.5 * std::pow (10.0, -24.0 * t / 20.0);
        const double held = t <= 1.0 ? 0.5 : 0.5 * std::pow (10.0, -12.0 * (t - 1.0) / 20.0);
        expectSnapped (c.inputChannel (0, Panel::meterLevel), level, 0.001, "level", t);
        expectSnapped (c.inputChannel (0, Panel::meterHeld), held, 0.001, "held level", t);
        if (held > 0.001 * 1.001)
            EXPECT_NEAR (c.inputChannel (0, Panel::meterHoldTime), std::max (1.0 - t, 0.0), 1.0e-5) << t;
    }

    // Held level and hold time go to 0 together; the other channel and meter never moved.
    EXPECT_EQ (c.inputChannel (0, Panel::meterHoldTime), 0.0f);
    for (int what = 0; what < Panel::meterValuesPerChannel; ++what)
    {
        EXPECT_EQ (c.inputChannel (1, what), 0.0f);
        EXPECT_EQ (c.outputChannel (0, what), 0.0f);
        EXPECT_EQ (c.outputChannel (1, what), 0.0f);
    }
}

TEST (RefreshTimer, ANewPeakAboveTheHeldOneRestartsTheHoldAndALowerOneDoesNot)
{
    RefreshClock c;
    c.h.processor.outputPeaks[1] = 0.25f;
    c.tick (50.0);
    c.tick (500.0 / 5.0); // 0.1 s of hold used

    c.h.processor.outputPeaks[1] = 0.1f;
    c.tick (50.0);
    EXPECT_FLOAT_EQ (c.outputChannel (1, Panel::meterHeld), 0.25f);
    EXPECT_NEAR (c.outputChannel (1, Panel::meterHoldTime), 0.85f, 1.0e-5f);
    // The level fell for 0.15 s from 0.25, which is still above the new peak.
    EXPECT_NEAR (c.outputChannel (1, Panel::meterLevel), 0.25 * std::pow (10.0, -24.0 * 0.15 / 20.0), 1.0e-6);

    c.h.processor.outputPeaks[1] = 0.3f;
    c.tick (50.0);
    EXPECT_FLOAT_EQ (c.outputChannel (1, Panel::meterHeld), 0.3f);
    EXPECT_FLOAT_EQ (c.outputChannel (1, Panel::meterHoldTime), 1.0f);
    EXPECT_FLOAT_EQ (c.outputChannel (1, Panel::meterLevel), 0.3f);
}

TEST (RefreshTimer, APeakAtFullScaleLightsTheClipForOneAndAHalfSeconds)
{
    RefreshClock c;
    c.h.processor.outputPeaks[1] = 1.0f;
    c.h.processor.inputPeaks[0] = 0.999f;
    c.tick (50.0);
    EXPECT_FLOAT_EQ (c.outputChannel (1, Panel::meterClipTime), 1.5f);
    EXPECT_EQ (c.inputChannel (0, Panel::meterClipTime), 0.0f) << "just under full scale is no clip";

    for (int k = 1; k <= 35; ++k)
    {
        c.tick (50.0);
        EXPECT_NEAR (c.outputChannel (1, Panel::meterClipTime), std::max (1.5 - 0.05 * k, 0.0), 1.0e-5) << k;
    }
    EXPECT_EQ (c.outputChannel (1, Panel::meterClipTime), 0.0f);

    // A peak beyond full scale, or a misbehaving one, on the input meter.
    c.h.processor.inputPeaks[1] = 3.0f;
    c.tick (50.0);
    EXPECT_FLOAT_EQ (c.inputChannel (1, Panel::meterClipTime), 1.5f);
    EXPECT_FLOAT_EQ (c.inputChannel (1, Panel::meterLevel), 3.0f);

    const float levelBefore = c.inputChannel (0, Panel::meterLevel);
    c.h.processor.inputPeaks[0] = std::numeric_limits<float>::quiet_NaN();
    c.h.processor.inputPeaks[1] = -std::numeric_limits<float>::infinity();
    c.tick (50.0);
    EXPECT_NEAR (c.inputChannel (0, Panel::meterLevel), levelBefore * std::pow (10.0, -24.0 * 0.05 / 20.0), 1.0e-6);
    EXPECT_EQ (c.inputChannel (0, Panel::meterClipTime), 0.0f);
    EXPECT_NEAR (c.inputChannel (1, Panel::meterLevel), 3.0 * std::pow (10.0, -24.0 * 0.05 / 20.0), 1.0e-5);
    EXPECT_NEAR (c.inputChannel (1, Panel::meterClipTime), 1.45f, 1.0e-5f);
}

TEST (RefreshTimer, ALateTickMovesMetersAndAnimationsByATenthOfASecondOnly)
{
    RefreshClock c;
    c.h.processor.inputPeaks[0] = 0.5f;
    c.tick (50.0);
    const double elapsedBefore = c.panel().elapsedSeconds;

    c.tick (2000.0);
    EXPECT_NEAR (c.inputChannel (0, Panel::meterLevel), 0.5 * std::pow (10.0, -24.0 * 0.1 / 20.0), 1.0e-6);
    EXPECT_NEAR (c.inputChannel (0, Panel::meterHoldTime), 0.9f, 1.0e-6f);
    EXPECT_NEAR (c.panel().elapsedSeconds - elapsedBefore, 0.1, 1.0e-6);
    // ... while the audio test counts the whole two seconds.
    EXPECT_FALSE (c.panel().audioRunning);

    // A clock that goes backwards moves nothing.
    c.tick (-500.0);
    EXPECT_NEAR (c.inputChannel (0, Panel::meterLevel), 0.5 * std::pow (10.0, -24.0 * 0.1 / 20.0), 1.0e-6);
    EXPECT_NEAR (c.panel().elapsedSeconds - elapsedBefore, 0.1, 1.0e-6);
}

//==================================================================================================
// Band ladder smoothing

TEST (RefreshTimer, BandLevelsRiseByTwoThirdsAndFallByAnEighthOfTheGapPerThirtiethOfASecond)
{
    RefreshClock c;
    auto& band = c.panel().bandLevels;

    c.h.processor.bandActivity[2] = 0.8f;
    c.tick (1000.0 / 30.0);
    EXPECT_NEAR (band[2], 0.8 * 0.65, 1.0e-5);
    EXPECT_EQ (c.h.processor.bandActivity[2].load(), 0.0f) << "taken and cleared";
    for (size_t k : { 0u, 1u, 3u, 4u, 5u })
        EXPECT_EQ (band[k], 0.0f) << k;

    // Ticks of 50 ms cover 1.5 thirtieths: the fraction left is (1 - R)^1.5.
    double expected = 0.52;
    c.h.processor.bandActivity[2] = 0.9f;
    c.tick (50.0);
    expected += (1.0 - std::pow (0.35, 1.5)) * (0.9 - expected);
    EXPECT_NEAR (band[2], expected, 1.0e-5);

    for (int k = 1; k <= 60; ++k)
    {
        c.tick (50.0);
        expected *= std::pow (0.86, 1.5);
        expectSnapped (band[2], expected, 0.002, "band", 0.05 * k);
    }
    EXPECT_EQ (band[2], 0.0f);

    // A band that falls holds what the engine still reports.
    c.h.processor.bandActivity[5] = 1.0f;
    c.tick (50.0);
    c.h.processor.bandActivity[5] = 0.4f;
    c.tick (50.0);
    const double rise = 1.0 - std::pow (0.35, 1.5);
    EXPECT_NEAR (band[5], rise + (1.0 - std::pow (0.86, 1.5)) * (0.4 - rise), 1.0e-5);
}

//==================================================================================================
// Audio running

TEST (RefreshTimer, AudioCountsAsRunningUntilNoBlockHasBeenSeenForAThirdOfASecond)
{
    RefreshClock c;
    EXPECT_FALSE (c.panel().audioRunning) << "a new editor starts with audio stopped";

    c.tickWithAudio (16.0);
    EXPECT_TRUE (c.panel().audioRunning);

    // 0.34 s in one tick is still running although the tick is clamped to 0.1 s elsewhere.
    c.tick (340.0);
    EXPECT_TRUE (c.panel().audioRunning);
    c.tick (20.0);
    EXPECT_FALSE (c.panel().audioRunning);

    c.tickWithAudio (5000.0);
    EXPECT_TRUE (c.panel().audioRunning) << "the first new block sets it again";
    for (int k = 0; k < 3; ++k)
    {
        c.tick (100.0);
        EXPECT_TRUE (c.panel().audioRunning) << k;
    }
    c.tick (100.0);
    EXPECT_FALSE (c.panel().audioRunning);
}

TEST (RefreshTimer, RealAudioThroughTheProcessorDrivesTheMetersAndTheAudioTest)
{
    RefreshClock c;
    auto& processor = c.h.processor;
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    c.h.setValue ("bypass", 1.0f);

    // 1 kHz at -6 dB on the left and -12 dB on the right; in bypass the output is the input,
    // delayed by the reported latency.
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    int sampleIndex = 0;
    auto processOne = [&]
    {
        for (int i = 0; i < 480; ++i, ++sampleIndex)
        {
            const float s = (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * sampleIndex / 48000.0);
            buffer.setSample (0, i, 0.5f * s);
            buffer.setSample (1, i, 0.25f * s);
        }
        processor.processBlock (buffer, midi);
    };

    for (int k = 0; k < 4; ++k)
    {
        processOne();
        c.tick (10.0);
    }
    EXPECT_TRUE (c.panel().audioRunning);
    // Sample 12 of every 48 lands exactly on the sine's crest.
    EXPECT_NEAR (c.inputChannel (0, Panel::meterLevel), 0.5f, 1.0e-6f);
    EXPECT_NEAR (c.inputChannel (1, Panel::meterLevel), 0.25f, 1.0e-6f);
    EXPECT_NEAR (c.outputChannel (0, Panel::meterLevel), 0.5f, 1.0e-6f);
    EXPECT_NEAR (c.outputChannel (1, Panel::meterLevel), 0.25f, 1.0e-6f);
    EXPECT_FLOAT_EQ (c.inputChannel (0, Panel::meterHeld), 0.5f);
    EXPECT_EQ (c.inputChannel (0, Panel::meterClipTime), 0.0f);

    // Unprepared, blocks only clear the output: the count stops and audio stops.
    processor.releaseResources();
    for (int k = 0; k < 4; ++k)
    {
        processOne();
        c.tick (100.0);
    }
    EXPECT_FALSE (c.panel().audioRunning);
    EXPECT_NEAR (c.inputChannel (0, Panel::meterLevel), 0.5 * std::pow (10.0, -24.0 * 0.4 / 20.0), 1.0e-5);
}

TEST (RefreshTimer, RealAudioFeedsTheBandLadderOnlyWithAir)
{
    RefreshClock c;
    auto& processor = c.h.processor;
    processor.setRateAndBufferSizeDetails (48000.0, 480);
    processor.prepareToPlay (48000.0, 480);

    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    juce::Random random (17);
    auto processOne = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        processor.processBlock (buffer, midi);
    };

    c.h.setValue ("air", 0.0f);
    for (int k = 0; k < 5; ++k)
    {
        processOne();
        c.tick (20.0);
    }
    for (size_t b = 0; b < 6; ++b)
        EXPECT_EQ (c.panel().bandLevels[b], 0.0f) << b;

    // What the block published, smoothed from the level before by the rise or fall rule.
    c.h.setValue ("air", 1.0f);
    bool anyLit = false;
    for (int k = 0; k < 5; ++k)
    {
        processOne();
        std::array<float, 6> published {}, before = c.panel().bandLevels;
        for (size_t b = 0; b < 6; ++b)
            published[b] = processor.bandActivity[b].load();
        c.tick (20.0);
        for (size_t b = 0; b < 6; ++b)
        {
            const double r = published[b] > before[b] ? 0.65 : 0.14;
            double expected = before[b] + (1.0 - std::pow (1.0 - r, 0.6)) * (published[b] - before[b]);
            if (expected < 0.002)
                expected = 0.0;
            EXPECT_NEAR (c.panel().bandLevels[b], expected, 1.0e-5) << "band " << b << " tick " << k;
            anyLit = anyLit || c.panel().bandLevels[b] > 0.0f;
        }
    }
    EXPECT_TRUE (anyLit) << "noise at -6 dB with full air shows on the ladder";
}

//==================================================================================================
// Platter and ENGAGE

namespace
{
// Engaged, running and in step with the current settings: the groove runs (state 1).
void makeGrooveRun (RefreshClock& c)
{
    auto& p = c.h.processor;
    c.h.setValue ("cut", 1.0f);
    p.grooveEngaged = true;
    p.grooveRunning = true;
    p.grooveRadiusSeen = c.h.state().getRawParameterValue ("radius")->load();
    p.grooveDurationIndex = c.panel().getDurationCode();
}
} // namespace

TEST (RefreshTimer, PlatterSpinsUpWithTheRunningGrooveAndCoastsDownWhenItStops)
{
    RefreshClock c;
    makeGrooveRun (c);
    constexpr double v = 0.15707964, dt = 0.05;

    double angle = 0.0;
    for (int n = 1; n <= 40; ++n)
    {
        c.tickWithAudio (50.0);
        ASSERT_EQ (c.panel().getTransportState(), 1);
        const double speed = v * (1.0 - std::exp (-n * dt / 0.65));
        angle += speed * dt;
        EXPECT_NEAR (c.panel().rotationSpeed, speed, 1.0e-6) << n;
        EXPECT_NEAR (c.panel().rotationAngle, angle, 1.0e-5) << n;
        EXPECT_NEAR (c.panel().engageFade, 1.0 - std::exp (-n * dt / 0.16), 1.0e-5) << n;
    }

    // A late tick counts as a tenth of a second.
    double speed = c.panel().rotationSpeed;
    c.tickWithAudio (2000.0);
    speed += (1.0 - std::exp (-0.1 / 0.65)) * (v - speed);
    EXPECT_NEAR (c.panel().rotationSpeed, speed, 1.0e-6);

    // Disengaged: both ease to 0 with 0.45 s and stop dead below their floors.
    c.h.setValue ("cut", 0.0f);
    const double speed0 = c.panel().rotationSpeed, fade0 = c.panel().engageFade;
    for (int n = 1; n <= 120; ++n)
    {
        c.tickWithAudio (50.0);
        ASSERT_EQ (c.panel().getTransportState(), 0);
        expectSnapped (c.panel().rotationSpeed, speed0 * std::exp (-n * dt / 0.45), 0.0001, "speed", n * dt);
        expectSnapped (c.panel().engageFade, fade0 * std::exp (-n * dt / 0.45), 0.001, "fade", n * dt);
    }
    EXPECT_EQ (c.panel().rotationSpeed, 0.0f);
    EXPECT_EQ (c.panel().engageFade, 0.0f);
}

TEST (RefreshTimer, PlatterStaysStillWhileTheGrooveIsOnlyPausedOrAudioHasStopped)
{
    RefreshClock c;
    makeGrooveRun (c);
    c.h.processor.grooveRunning = false;
    for (int n = 0; n < 10; ++n)
        c.tickWithAudio (50.0);
    EXPECT_EQ (c.panel().getTransportState(), 2);
    EXPECT_EQ (c.panel().rotationSpeed, 0.0f);
    EXPECT_EQ (c.panel().engageFade, 0.0f);

    // Running in the engine, but the editor has seen no block for longer than 0.35 s: paused
    // as well.
    c.tick (400.0);
    c.h.processor.grooveRunning = true;
    for (int n = 0; n < 10; ++n)
        c.tick (50.0);
    EXPECT_EQ (c.panel().getTransportState(), 2);
    EXPECT_EQ (c.panel().rotationSpeed, 0.0f);
}

//==================================================================================================
// Readout following automation

TEST (RefreshTimer, ReadoutFollowsOneAutomatedParameterInItsUnits)
{
    RefreshClock c;
    auto& panel = c.panel();

    c.h.param ("drive").setValueNotifyingHost (normalised (c.h, "drive", 30.0f));
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "drive");
    EXPECT_EQ (panel.readoutText, "30.00 dB");

    // The text follows the value on every tick, automated or not.
    c.h.param ("drive").setValueNotifyingHost (normalised (c.h, "drive", 6.5f));
    c.tick (16.0);
    EXPECT_EQ (panel.readoutText, "6.50 dB");

    // The radius reads in percent under the cycle model and in millimetres under the original.
    c.tick (400.0);
    c.h.param ("radius").setValueNotifyingHost (0.5f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "radius");
    EXPECT_EQ (panel.readoutText, "50.0 %");
    c.h.param ("grooveModel").setValueNotifyingHost (0.0f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "radius");
    EXPECT_EQ (panel.readoutText, "103.000 mm");

    c.tick (400.0);
    c.h.param ("grooveDuration").setValueNotifyingHost (normalised (c.h, "grooveDuration", 2.0f));
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "grooveDuration");
    EXPECT_EQ (panel.readoutText, "1/8");
    c.h.param ("grooveDuration").setValueNotifyingHost (0.0f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutText, "2 bars") << "saved timing reads the saved duration";
}

TEST (RefreshTimer, ReadoutFollowsTheFirstOfTwoButNotThreeOrASwitch)
{
    RefreshClock c;
    auto& panel = c.panel();

    // Watched in control order: drive, mix, bias, tone, ...
    c.h.param ("tone").setValueNotifyingHost (0.7f);
    c.h.param ("mix").setValueNotifyingHost (0.25f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "mix");
    EXPECT_EQ (panel.readoutText, "25.0 %");

    // Three at once is a preset or a restore, not automation.
    c.tick (400.0);
    c.h.param ("bias").setValueNotifyingHost (0.1f);
    c.h.param ("ghost").setValueNotifyingHost (0.5f);
    c.h.param ("outGain").setValueNotifyingHost (0.9f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "mix");

    // Switches and stepped choices are not watched.
    c.tick (400.0);
    c.h.param ("delta").setValueNotifyingHost (1.0f);
    c.h.param ("ghostTime").setValueNotifyingHost (1.0f);
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "mix");

    // What changed while ignored does not come back later.
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "mix");
}

TEST (RefreshTimer, ReadoutIgnoresChangesWhileAMouseButtonIsDown)
{
    RefreshClock c;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
    c.h.param ("air").setValueNotifyingHost (0.3f);
    c.tick (16.0);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (c.panel().readoutParameterId.isEmpty());

    c.tick (16.0);
    EXPECT_TRUE (c.panel().readoutParameterId.isEmpty()) << "the change was seen while the button was down";

    c.h.param ("air").setValueNotifyingHost (0.4f);
    c.tick (16.0);
    EXPECT_EQ (c.panel().readoutParameterId, "air");
}

TEST (RefreshTimer, ReadoutIsNotTakenByWhatAnUndoRestores)
{
    RefreshClock c;
    auto& panel = c.panel();

    c.h.access().control ("duck").setNormalisedValue (0.8f);
    c.h.flush();
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "duck");

    c.tick (400.0);
    hover (c.h.access().control ("cutter"));
    EXPECT_EQ (panel.readoutParameterId, "cutter");

    ASSERT_TRUE (c.h.access().action ("Undo").keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FLOAT_EQ (c.h.value ("duck"), 0.0f) << "the undo restored the depth";
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "cutter");
}

TEST (RefreshTimer, ReadoutSwitchesBetweenAutomatedParametersAtMostEvery300Milliseconds)
{
    RefreshClock c;
    auto& panel = c.panel();
    float value = 0.1f;
    auto automate = [&] (const char* id)
    {
        value += 0.01f;
        c.h.param (id).setValueNotifyingHost (value);
    };

    automate ("shape");
    c.tick (100.0);
    EXPECT_EQ (panel.readoutParameterId, "shape");

    // Whole milliseconds of the counter: 100, 200 after the switch keep it; 300 lets it go.
    automate ("cutter");
    c.tick (100.0);
    EXPECT_EQ (panel.readoutParameterId, "shape");
    automate ("cutter");
    c.tick (99.0);
    EXPECT_EQ (panel.readoutParameterId, "shape");
    automate ("cutter");
    c.tick (101.0);
    EXPECT_EQ (panel.readoutParameterId, "cutter");

    automate ("shape");
    c.tick (299.0);
    EXPECT_EQ (panel.readoutParameterId, "cutter");
    automate ("shape");
    c.tick (1.0);
    EXPECT_EQ (panel.readoutParameterId, "shape");

    // While the followed one keeps moving it keeps the readout, whatever moves beside it.
    for (int k = 0; k < 10; ++k)
    {
        automate ("shape");
        automate ("cutter");
        c.tick (350.0);
        EXPECT_EQ (panel.readoutParameterId, "shape") << k;
    }

    // A control taken over by hover since releases the follow: the next automation takes the
    // readout at once, hold or not.
    automate ("shape");
    c.tick (16.0);
    hover (c.h.access().control ("tone"));
    automate ("cutter");
    c.tick (16.0);
    EXPECT_EQ (panel.readoutParameterId, "cutter");
    EXPECT_EQ (c.h.access().followedParameterId(), "cutter");
}

//==================================================================================================
// Preset name

TEST (RefreshTimer, CopiesThePresetNameEveryTick)
{
    RefreshClock c;
    c.h.state().setPresetName ("Dusty Tape", nullptr);
    EXPECT_NE (c.panel().displayedPresetName, "Dusty Tape");
    c.tick (16.0);
    EXPECT_EQ (c.panel().displayedPresetName, "Dusty Tape");
}

//==================================================================================================
// Repaint: the whole faceplate when the state hash changes, else the seven live regions

namespace
{
// A transparent child that counts the paints that reach its rectangle.
struct PaintProbe : juce::Component
{
    int paints = 0;
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
};
} // namespace

TEST (RefreshTimerOnScreen, RepaintsTheWholeFaceplateOnlyWhenItsStateHashChanges)
{
    RefreshClock c;
    c.h.openWindow();
    c.h.access().stopTimer();
    auto& panel = c.panel();

    // One probe inside the display region, which is live, and one in the header, which is not.
    PaintProbe live, still;
    panel.addAndMakeVisible (live);
    panel.addAndMakeVisible (still);
    live.setBounds (30, 90, 4, 4);
    still.setBounds (120, 20, 4, 4);
    for (const auto& region : TarnelPanel::getLiveRegions())
        ASSERT_FALSE (region.expanded (2).intersects (still.getBounds()));

    auto paintNow = [&]
    {
        c.h.pump (20);
        c.h.peer().performAnyPendingRepaintsNow();
    };
    auto tickAndCount = [&]
    {
        paintNow();
        live.paints = still.paints = 0;
        const auto before = c.h.access().lastStateHash();
        c.tick (16.0);
        paintNow();
        EXPECT_EQ (c.h.access().lastStateHash(), panel.getStateHash());
        return c.h.access().lastStateHash() != before;
    };

    tickAndCount();

    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_FALSE (tickAndCount()) << "a quiet tick leaves the hash alone";
        EXPECT_GT (live.paints, 0);
        EXPECT_EQ (still.paints, 0);
    }

    auto expectFullRepaint = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_TRUE (tickAndCount());
        EXPECT_GT (live.paints, 0);
        EXPECT_GT (still.paints, 0);
        EXPECT_FALSE (tickAndCount());
        EXPECT_EQ (still.paints, 0);
    };

    panel.presetMenuOpen = true;
    expectFullRepaint ("the preset menu");

    c.h.param ("character").setValueNotifyingHost (0.8f);
    expectFullRepaint ("a parameter");

    c.h.pointTo (c.h.centreOf ("tone"));
    expectFullRepaint ("hover");

    c.h.mouse (c.h.centreOf ("tone"), EditorHarness::withButton ({}, false));
    expectFullRepaint ("press");
    c.h.release (c.h.centreOf ("tone"));
    expectFullRepaint ("release");

    c.h.processor.duckReductionDb = 3.0f;
    expectFullRepaint ("ducking");
}
