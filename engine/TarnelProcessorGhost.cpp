// The processor's side of the ghost echo and of the latency-aligned dry path: turning tempo and
// parameters into the lines' periods and targets, and the tail length the host is told.
#include "engine/TarnelProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

double TarnelProcessor::getGhostPeriodSeconds (int ghostTimeChoice, double tempo, double quarterNotesPerBar) noexcept
{
    // Below 20 bpm a beat would outgrow any sensible echo; unusable values fall back to the
    // transport's defaults rather than reaching the ring.
    const auto bpm = std::isfinite (tempo) ? std::max (tempo, 20.0) : 120.0;
    const auto bar = std::isfinite (quarterNotesPerBar) && quarterNotesPerBar > 0.0 ? quarterNotesPerBar : 4.0;

    switch (std::clamp (ghostTimeChoice, 0, 4))
    {
        case 0: return 60.0 / (100.0 / 3.0);
        case 1: return 60.0 / 45.0;
        case 2: return 60.0 / 78.0;
        case 3: return 60.0 / bpm;
        default: return bar * 60.0 / bpm;
    }
}

int TarnelProcessor::getGhostPeriodSamples (double periodSeconds, double sampleRate) noexcept
{
    if (! (periodSeconds > 0.0) || ! (sampleRate > 0.0))
        return 1;
    const auto samples = std::floor (std::min (periodSeconds, GhostEchoLine::maxPeriodSeconds) * sampleRate + 0.5);
    return (int) std::clamp (samples, 1.0, (double) std::numeric_limits<int>::max());
}

double TarnelProcessor::getGhostLevelGain (double ghost) noexcept
{
    // -48 dB just above 0 up to -12 dB at 1: always a ghost, never a second voice.
    if (! (ghost > 0.0))
        return 0.0;
    return std::pow (10.0, (36.0 * std::min (ghost, 1.0) - 48.0) / 20.0);
}

double TarnelProcessor::getGhostTailSeconds (double levelGain, double feedback, int periodSamples,
                                             double sampleRate) noexcept
{
    constexpr double margin = 0.1;
    if (! (levelGain > 0.0) || ! (sampleRate > 0.0))
        return margin;

    // Rotations until the feedback has brought a repeat down by 100 dB, plus the first one.
    double repeats = 1.0;
    if (feedback >= 1.0)
        return std::numeric_limits<double>::infinity();
    if (feedback > 0.0)
        repeats = std::ceil (std::log (1.0e-5) / std::log (feedback)) + 1.0;
    return (double) periodSamples / sampleRate * repeats + margin;
}

int TarnelProcessor::getGhostTimeChoice() const noexcept
{
    const auto v = ghostTimeParam->load();
    return v > 0.0f ? (int) std::min (v, 4.0f) : 0;
}

void TarnelProcessor::readGhostControls() noexcept
{
    // Once per block (and at preparation): the level, the period and the tail all come from the
    // same reading, even when automation lands in the middle of the block.
    ghostLevelGain = getGhostLevelGain (ghostParam->load());
    ghostFeedback = GhostEchoLine::feedbackFor (ghostMemoryParam->load());
}

void TarnelProcessor::prepareGhostPeriod (double sampleRate)
{
    readGhostControls();
    const auto seconds = getGhostPeriodSeconds (getGhostTimeChoice(), tempoBpm, barQuarterNotes);
    ghostPeriodSamples = getGhostPeriodSamples (seconds, sampleRate);
    pendingGhostPeriodSamples = ghostPeriodSamples;
    ghostLinesInitialised = false;

    ghostPeriodSeconds.store ((float) (ghostPeriodSamples / sampleRate));
    ghostPeriodTooLong.store (seconds > GhostEchoLine::maxPeriodSeconds);
}

void TarnelProcessor::prepareGhostLines (double sampleRate)
{
    // prepareToPlay has already refused rates the ring cannot be sized for.
    for (auto& line : ghostLines)
    {
        [[maybe_unused]] const bool sized = line.prepare (sampleRate);
        jassert (sized);
    }

    // A fresh line starts at its targets: nothing to fade from.
    retargetGhostLines();
    for (auto& line : ghostLines)
        line.jumpToTargets();
}

void TarnelProcessor::prepareDryLines (double sampleRate, int delaySamples)
{
    const bool bypassOn = bypassParam->load() > 0.5f;
    const bool deltaOn = deltaParam->load() > 0.5f;
    for (auto& line : dryLines)
        line.prepare (sampleRate, delaySamples, bypassOn, deltaOn);
}

void TarnelProcessor::updateGhostForBlock() noexcept
{
    readGhostControls();
    const auto rate = ghostLines[0].getSampleRate();
    const auto seconds = getGhostPeriodSeconds (getGhostTimeChoice(), tempoBpm, barQuarterNotes);
    pendingGhostPeriodSamples = getGhostPeriodSamples (seconds, rate);
    ghostPeriodTooLong.store (seconds > GhostEchoLine::maxPeriodSeconds);
    if (pendingGhostPeriodSamples != ghostPeriodSamples)
        applyGhostPeriod();
    ghostLinesInitialised = true;

    retargetGhostLines();
    ghostPeriodSeconds.store ((float) (ghostPeriodSamples / rate));
    updateGhostTailLength (rate);
}

void TarnelProcessor::applyGhostPeriod() noexcept
{
    ghostPeriodSamples = pendingGhostPeriodSamples;
    for (auto& line : ghostLines)
    {
        line.setLevel (ghostLevelGain);
        line.setPeriod (ghostPeriodSamples);

        // The first period after preparation replaces the guess made without the host's tempo:
        // there is no echo yet worth fading from.
        if (! ghostLinesInitialised)
            line.jumpToTargets();
    }
    ghostLinesInitialised = true;

    const auto rate = ghostLines[0].getSampleRate();
    ghostPeriodSeconds.store ((float) (ghostPeriodSamples / rate));
    updateGhostTailLength (rate);
}

void TarnelProcessor::retargetGhostLines() noexcept
{
    for (auto& line : ghostLines)
    {
        line.setLevel (ghostLevelGain);
        line.setPeriod (ghostPeriodSamples);
    }
    retargetGhostFeedback();
}

void TarnelProcessor::retargetGhostFeedback() noexcept
{
    const auto drive = GhostEchoLine::driveFor (groove.slewedGroovePosition);
    for (auto& line : ghostLines)
        line.setFeedback (ghostFeedback, drive, GhostEchoLine::filterCoefficientFor (groove.slewedGroovePosition, line.getSampleRate()));
}

void TarnelProcessor::updateGhostTailLength (double sampleRate) noexcept
{
    const auto tail = getGhostTailSeconds (ghostLevelGain, ghostFeedback, ghostPeriodSamples, sampleRate);
    tailSeconds.store ((float) tail);
}
