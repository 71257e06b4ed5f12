// The audio path: one host block through the whole chain, in sub-blocks of at most one 5 ms
// control step, and the display data the editor reads. Runs on the audio thread only: nothing
// here allocates, locks or logs.
#include "engine/SampleGuard.h"
#include "engine/TarnelProcessor.h"

#include <cmath>

namespace
{
// Raise-only store for the take-and-clear peaks: a take between the load and the store may see
// the peak once more, which the meters tolerate, and it needs no compare-and-swap loop.
void raise (std::atomic<float>& peak, float value) noexcept
{
    if (value > peak.load (std::memory_order_relaxed))
        peak.store (value, std::memory_order_relaxed);
}
} // namespace

double TarnelProcessor::quarterNotesPerBar (int numerator, int denominator) noexcept
{
    if (numerator <= 0 || denominator <= 0)
        return 4.0;
    // 6/8 gives 6 * 4 / 8 = 3 quarter notes and 7/8 gives 3.5; the 4.0 keeps the division in
    // floating point.
    return numerator * 4.0 / denominator;
}

void TarnelProcessor::resetDisplayData() noexcept
{
    // A counter of 0 makes the next sample open a new window, so the zeros stored as min and max
    // are never compared with audio.
    displayCounter = 0;
    displayWindowMin = displayWindowMax = 0.0f;
    displayWriteIndex.store (0);
    for (int i = 0; i < displayRingSize; ++i)
    {
        displayMinRing[(size_t) i].store (0.0f);
        displayMaxRing[(size_t) i].store (0.0f);
    }
}

void TarnelProcessor::publishBandActivity (const std::array<double, numBands>& bandMaxima) noexcept
{
    // The ladder shows what the air exciter works on; with it silent, muted or bypassed the
    // ladder is dark whatever the signal.
    const bool shown = airParam->load() > 0.0f && mixParam->load() > 0.0f && bypassParam->load() < 0.5f;
    for (int band = 0; band < numBands; ++band)
    {
        float v = 0.0f;
        if (shown)
        {
            // Maps -72 dB to 0 and -12 dB to 1: an amplitude of 0.01 is -40 dB and gives 32 / 60,
            // about 0.53. The 1.0e-12 floor keeps the logarithm away from zero.
            const auto db = 20.0 * std::log10 (std::max (1.0e-12, bandMaxima[(size_t) band]));
            v = (float) juce::jlimit (0.0, 1.0, (db + 72.0) / 60.0);
        }
        bandActivity[(size_t) band].store (v, std::memory_order_relaxed);
    }
}

void TarnelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();

    if (! prepared.load (std::memory_order_acquire) || workBuffer.empty())
    {
        // Clears the main output's channels alone, so side-chain channels further up the buffer
        // are left as they are.
        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < std::min (getMainBusNumOutputChannels(), buffer.getNumChannels()); ++ch)
                buffer.clear (ch, 0, numSamples);
        return;
    }

    // The rate the lines were prepared with, so the block's arithmetic matches the sizes and
    // periods set up in prepareEngine.
    const double sampleRate = ghostLines[0].getSampleRate();

    // Transport: what the host does not send keeps its previous value.
    double startPpq = ppqPosition;
    // startPpq enters as the previous block's projection and is replaced if the host sends a
    // position. ppqPosition then becomes the expected start of the next block: 480 samples at 48
    // kHz and 120 bpm add 0.01 * 120 / 60 = 0.02 quarter notes. A stopped transport adds nothing.
    takeHostPosition (startPpq);
    ppqPosition = startPpq + (transportPlaying && ppqValid ? numSamples / sampleRate * tempoBpm / 60.0 : 0.0);

    // Groove model for the whole block; the control steps below evaluate it again from the
    // state it had at the block's start.
    GrooveStage::BlockInputs grooveInputs;
    grooveInputs.cycle = grooveModelParam->load() > 0.5f;
    grooveInputs.engaged = cutParam->load() > 0.5f;
    grooveInputs.radius = (double) radiusParam->load();
    grooveInputs.sideIndex = (int) sideParam->load();
    grooveInputs.grooveDurationIndex = (int) grooveDurationParam->load();
    grooveInputs.tempoBpm = tempoBpm;
    grooveInputs.barQuarterNotes = barQuarterNotes;
    grooveInputs.playing = transportPlaying;
    grooveInputs.ppqValid = ppqValid;
    // The block's start, not ppqPosition, which has already moved on to its end.
    grooveInputs.ppqPosition = startPpq;

    displayBpm.store ((float) tempoBpm);
    const auto report = groove.beginBlock (grooveInputs, numSamples);
    groovePosition.store ((float) report.position);
    grooveRadiusSeen.store ((float) grooveInputs.radius);
    grooveProgress.store ((float) report.progress);
    grooveStartPosition.store ((float) report.startPosition);
    grooveEngaged.store (grooveInputs.engaged);
    grooveDurationIndex.store (report.durationIndex);
    grooveRunning.store (report.running);
    processedBlockCount.fetch_add (1);

    // Uses the tempo and bar length just taken from the host, and sets the echo's level and period
    // before the first sub-block runs.
    updateGhostForBlock();
    pushSaturatorSettingsIfChanged();

    // The dry path lines up with the stage that actually runs, not with the live parameter.
    const int latency = saturators[0].getLatencySamples();
    const int channels = std::min (getTotalNumOutputChannels(), 2);
    // Also limited by the buffer, which may hold fewer channels than the layout names; the loops
    // below index channels by this count.
    const int mainChannels = std::min (channels, buffer.getNumChannels());

    // Works in place, so the detector, input peaks, saturator and dry path all see the signal
    // after this stage. The finite check follows it, so that a sample overflowing here is caught
    // too, before it can lodge in the state of a later stage.
    inputGain.process (buffer, mainChannels, inGainParam->load(), bypassParam->load() > 0.5f);
    for (int ch = 0; ch < mainChannels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }

    // Side-chain: a view over the bus's channels, without allocation for the one or two the
    // layout allows.
    const float* sideLeft = nullptr;
    const float* sideRight = nullptr;
    if (getBusCount (true) > 1)
    {
        auto* bus = getBus (true, 1);
        const int sideChannels = bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
        const int first = sideChannels > 0 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : -1;
        // The bus's channels must really lie inside this buffer; otherwise both pointers stay null
        // and the side-chain is reported as not connected.
        if (sideChannels > 0 && first >= 0 && first + sideChannels <= buffer.getNumChannels())
        {
            sideLeft = buffer.getReadPointer (first);
            // For a mono side-chain the offset is min (0, 1) = 0, so right reads the same channel
            // as left.
            sideRight = buffer.getReadPointer (first + std::min (sideChannels - 1, 1));
        }
    }
    sidechainConnected.store (sideLeft != nullptr);

    duckStage.setBlockParameters ((double) duckAttackParam->load(), (double) duckReleaseParam->load(),
                                  scSourceParam->load() > 0.5f, (double) duckParam->load());

    std::array<double, numBands> bandMaxima {};
    // The ring is written through this local index, which is published once after the loop.
    int writeIndex = displayWriteIndex.load (std::memory_order_relaxed);
    const int workLength = (int) workBuffer.size();

    // Pieces end at control steps, which run on across block borders. With 240-sample steps and
    // 100 samples left over, a 512-sample block splits into 100, 240 and 172, and leaves 68 for
    // the next one.
    for (int p = 0; p < numSamples;)
    {
        if (controlStepRemaining == 0)
        {
            // The groove steps first, because retargetGhostFeedback derives the lines' drive and
            // filter from its slewed position.
            groove.controlStep (p, (int) sideParam->load());
            pushSaturatorSettingsIfChanged();
            retargetGhostFeedback();
            controlStepRemaining = controlStepSamples;
        }

        // At least 1, since all three limits are positive here, so the loop always advances.
        const int n = std::min ({ numSamples - p, workLength, controlStepRemaining });

        if (mainChannels > 0)
        {
            // Runs before the channel loop writes any output into this range, so the detector
            // hears the input. The gains must be ready before the saturator, which takes them as
            // an argument. A mono signal feeds both detector inputs.
            const float* left = buffer.getReadPointer (0) + p;
            const float* right = mainChannels > 1 ? buffer.getReadPointer (1) + p : left;
            duckStage.process (left, right, sideLeft != nullptr ? sideLeft + p : nullptr,
                               sideRight != nullptr ? sideRight + p : nullptr, duckGains.data(), n);
        }

        double* const work[] = { workBuffer.data(), secondWorkBuffer.data() };
        float inputPeak[2] = {};
        for (int c = 0; c < mainChannels; ++c)
        {
            const auto* channel = buffer.getReadPointer (c) + p;
            // Repeated for each sub-block, so a bypass or delta switch reaches the dry line within
            // one control step even in a long block.
            dryLines[(size_t) c].retarget (latency, bypassParam->load() > 0.5f, deltaParam->load() > 0.5f);
            for (int k = 0; k < n; ++k)
            {
                // The wet path works on this copy, while the buffer keeps the input as the dry
                // signal until the output loop overwrites it.
                work[c][k] = (double) channel[k];
                inputPeak[c] = std::max (inputPeak[c], std::abs (channel[k]));
            }
        }

        // A stereo pair runs through the saturator together; each channel's result is the one it
        // would have alone.
        if (mainChannels == 2)
            ChannelSaturator::processPair (saturators[0], saturators[1], work[0], work[1], n, duckGains.data());
        else if (mainChannels == 1)
            saturators[0].process (work[0], n, duckGains.data());

        for (int c = 0; c < mainChannels; ++c)
        {
            auto* channel = buffer.getWritePointer (c) + p;
            auto& dry = dryLines[(size_t) c];
            double* samples = work[c];

            auto& saturator = saturators[(size_t) c];
            // Whatever produced an unusable sample may still sit in the saturator's state, so that
            // is reset as well. This has to come before the ghost line, whose feedback could keep
            // a bad value circulating.
            if (SampleGuard::zeroUnusable (samples, n))
                saturator.reset();

            // The square root turns the mean square into an RMS level, and the inner max keeps a
            // slightly negative mean square out of it. The maxima run over both channels and the
            // whole block.
            for (int band = 0; band < numBands; ++band)
                bandMaxima[(size_t) band] = std::max (bandMaxima[(size_t) band],
                                                      std::sqrt (std::max (0.0, saturator.getBandMeanSquare (band))));

            // The echo line gets the saturated samples alone; the dry signal in the buffer does
            // not pass through it.
            ghostLines[(size_t) c].process (samples, n);

            float outputPeak = 0.0f;
            for (int k = 0; k < n; ++k)
            {
                // channel[k] still holds the dry input here and is replaced by the output a few
                // lines on, so each sample has to be read before it is written.
                auto out = dry.processSample (channel[k], samples[k]);
                if (! SampleGuard::isUsable (out))
                    out = 0.0;
                channel[k] = (float) out;
                outputPeak = std::max (outputPeak, std::abs (channel[k]));
            }

            raise (inputPeaks[(size_t) c], inputPeak[c]);
            raise (outputPeaks[(size_t) c], outputPeak);
        }

        if (mainChannels > 0)
        {
            const float* out0 = buffer.getReadPointer (0) + p;
            const float* out1 = mainChannels > 1 ? buffer.getReadPointer (1) + p : out0;
            for (int k = 0; k < n; ++k)
            {
                // One envelope for both channels: the lower and the higher of the two outputs. In
                // mono both pointers are the same.
                const auto lo = std::min (out0[k], out1[k]);
                const auto hi = std::max (out0[k], out1[k]);
                if (displayCounter == 0)
                {
                    displayWindowMin = lo;
                    displayWindowMax = hi;
                }
                else
                {
                    displayWindowMin = std::min (displayWindowMin, lo);
                    displayWindowMax = std::max (displayWindowMax, hi);
                }
                // The counter is a member, so a window can span sub-blocks and blocks. At 48 kHz a
                // window is 48 samples, and the 512 entries cover about half a second.
                if (++displayCounter >= displayWindowLength)
                {
                    displayMinRing[(size_t) writeIndex].store (displayWindowMin, std::memory_order_relaxed);
                    displayMaxRing[(size_t) writeIndex].store (displayWindowMax, std::memory_order_relaxed);
                    // The index names the next slot to write, which holds the oldest entry once
                    // the ring has gone round.
                    writeIndex = (writeIndex + 1) % displayRingSize;
                    displayCounter = 0;
                }
            }
        }

        p += n;
        // n never exceeds the remainder, so this lands exactly on 0, which the test at the top of
        // the loop relies on.
        controlStepRemaining -= n;
    }

    duckReductionDb.store ((float) duckStage.getReductionDb());
    displayWriteIndex.store (writeIndex, std::memory_order_relaxed);
    publishBandActivity (bandMaxima);
    // A mono layout never raises the second peak in the loop, so both meters are given the first
    // channel's value.
    if (channels == 1)
    {
        inputPeaks[1].store (inputPeaks[0].load());
        outputPeaks[1].store (outputPeaks[0].load());
    }

    // Outputs beyond the processed channels carry nothing.
    for (int ch = mainChannels; ch < std::min (getMainBusNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, numSamples);
}
