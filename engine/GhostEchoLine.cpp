#include "engine/GhostEchoLine.h"
#include "engine/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// A NaN control value counts as 0 rather than poisoning the feedback path.
double clamp01 (double v) noexcept
{
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

constexpr double pi = 3.14159265358979323846;
} // namespace

double GhostEchoLine::feedbackFor (double memory) noexcept
{
    return 0.72 * clamp01 (memory);
}

double GhostEchoLine::driveFor (double groovePosition) noexcept
{
    return 1.0 + 5.0 * clamp01 (groovePosition);
}

double GhostEchoLine::filterCoefficientFor (double groovePosition, double rate) noexcept
{
    // Deeper into the groove the repeats darken: the corner slides from 6 kHz down to 1.5 kHz.
    const auto corner = std::min (0.49 * rate, 6000.0 - 4500.0 * clamp01 (groovePosition));
    return 1.0 - std::exp (-2.0 * pi * corner / rate);
}

bool GhostEchoLine::prepare (double newSampleRate)
{
    if (! (newSampleRate > 0.0 && newSampleRate <= maxSampleRate))
    {
        ring.clear();
        writeIndex = filled = 0;
        return false;
    }

    sampleRate = newSampleRate;
    ring.assign ((size_t) std::ceil (maxPeriodSeconds * sampleRate) + 1, 0.0f);
    writeIndex = 0;
    filled = 0;

    // The echo itself is band-limited to 4 kHz so that it sits behind the direct sound.
    outputFilter.design (std::min (0.49 * sampleRate, 4000.0), sampleRate);
    outputFilter.clear();
    lp = 0.0;

    crossfadeLength = Ramp::lengthFor (sampleRate);
    crossfadeRemaining = 0;
    currentDelay = targetDelay = previousDelay = 1;

    for (auto* r : { &level, &feedback, &drive, &filterCoefficient })
        r->setLength (crossfadeLength);
    level.snapTo (0.0);
    feedback.snapTo (0.0);
    drive.snapTo (1.0);
    filterCoefficient.snapTo (filterCoefficientFor (0.0, sampleRate));
    return true;
}

void GhostEchoLine::setLevel (double levelGain) noexcept
{
    level.retarget (levelGain);
}

void GhostEchoLine::setPeriod (int periodSamples) noexcept
{
    const int longest = std::max (1, getRingSize() - 1);
    targetDelay = std::clamp (periodSamples, 1, longest);
    startCrossfadeIfIdle();
}

void GhostEchoLine::setFeedback (double feedbackAmount, double driveAmount, double coefficient) noexcept
{
    feedback.retarget (feedbackAmount);
    drive.retarget (driveAmount);
    filterCoefficient.retarget (coefficient);
}

void GhostEchoLine::jumpToTargets() noexcept
{
    currentDelay = previousDelay = targetDelay;
    crossfadeRemaining = 0;
    snapRamps();
}

void GhostEchoLine::snapRamps() noexcept
{
    level.snap();
    feedback.snap();
    drive.snap();
    filterCoefficient.snap();
}

void GhostEchoLine::startCrossfadeIfIdle() noexcept
{
    // A change that arrives while a crossfade runs waits for it to end, so taps never jump.
    if (crossfadeRemaining == 0 && currentDelay != targetDelay)
    {
        previousDelay = currentDelay;
        currentDelay = targetDelay;
        crossfadeRemaining = crossfadeLength;
    }
}

double GhostEchoLine::read (int delay) const noexcept
{
    // Behind the filled count lies what was written before a reset (or nothing): silence.
    if (delay > filled)
        return 0.0;
    const int size = getRingSize();
    int index = writeIndex - delay;
    if (index < 0)
        index += size;
    const auto v = (double) ring[(size_t) index];
    return std::isfinite (v) ? v : 0.0;
}

double GhostEchoLine::processSample (double x) noexcept
{
    if (ring.empty())
        return x;

    startCrossfadeIfIdle();

    auto d = read (currentDelay);
    if (crossfadeRemaining > 0)
    {
        const auto n = (double) crossfadeLength;
        const auto f = (n - (double) crossfadeRemaining + 1.0) / n;
        d = (1.0 - f) * read (previousDelay) + f * d;
        --crossfadeRemaining;
    }

    const auto l = level.advance();
    const auto fb = feedback.advance();
    const auto g = drive.advance();
    const auto c = filterCoefficient.advance();

    lp += (d - lp) * c;

    // tanh (g x) / g is unity-gain for small signals and saturates louder repeats. With no
    // feedback the product is a signed zero (the signs of fb and lp, since g is at least 1),
    // which is all the sum needs: the same bits without the tanh.
    // Beyond float range the conversion itself would be undefined; such a value reads as 0 anyway.
    const auto written = fb == 0.0 && lp == lp ? x + fb * std::copysign (0.0, lp) / g
                                               : x + fb * std::tanh (g * lp) / g;
    ring[(size_t) writeIndex] = SampleGuard::isUsable (written) ? (float) written : 0.0f;
    if (++writeIndex == getRingSize())
        writeIndex = 0;
    filled = std::min (filled + 1, getRingSize());

    return x + l * outputFilter.process (d);
}

bool GhostEchoLine::process (double* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        samples[i] = processSample (samples[i]);

    if (! SampleGuard::zeroUnusable (samples, count))
        return false;
    reset();
    return true;
}

void GhostEchoLine::reset() noexcept
{
    // The ring keeps its contents; reads stop at the filled count, so none of it is heard again.
    filled = 0;
    lp = 0.0;
    outputFilter.clear();
}
