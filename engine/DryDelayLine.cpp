#include "engine/DryDelayLine.h"

#include <algorithm>
#include <cmath>

int DryDelayLine::ringSizeFor (double sampleRate) noexcept
{
    // Four seconds plus a margin is far beyond any oversampling latency; an unusable rate still
    // gets the margin so that the line stays indexable, and an absurd one stays within int
    // arithmetic on the read index.
    constexpr double most = (double) (1 << 28);
    const auto samples = sampleRate > 0.0 && std::isfinite (sampleRate) ? std::min (most, std::ceil (4.0 * sampleRate)) : 0.0;
    return (int) samples + 4096 + 1;
}

void DryDelayLine::prepare (double sampleRate, int delaySamples, bool bypassOn, bool deltaOn)
{
    ring.assign ((size_t) ringSizeFor (sampleRate), 0.0f);
    writeIndex = 0;
    currentDelay = previousDelay = clampDelay (delaySamples);

    const auto length = sampleRate > 0.0 && std::isfinite (sampleRate) ? Ramp::lengthFor (sampleRate) : 1;
    for (auto* r : { &crossfade, &bypass, &delta })
        r->setLength (length);
    crossfade.snapTo (1.0);
    bypass.snapTo (bypassOn ? 1.0 : 0.0);
    delta.snapTo (deltaOn ? 1.0 : 0.0);
}

int DryDelayLine::clampDelay (int delaySamples) const noexcept
{
    return std::min (std::max (0, getRingSize() - 1), std::max (delaySamples, 0));
}

void DryDelayLine::retarget (int delaySamples, bool bypassOn, bool deltaOn) noexcept
{
    const auto target = clampDelay (delaySamples);
    if (target != currentDelay && ! crossfade.isMoving())
    {
        previousDelay = currentDelay;
        currentDelay = target;
        crossfade.current = 0.0;
        crossfade.target = 1.0;
        crossfade.restart();
    }
    bypass.retarget (bypassOn ? 1.0 : 0.0);
    delta.retarget (deltaOn ? 1.0 : 0.0);
}

double DryDelayLine::read (int delay) const noexcept
{
    // delay and writeIndex both lie in 0 .. size - 1, so one subtraction wraps the sum.
    const int size = getRingSize();
    int index = size - delay + writeIndex;
    if (index >= size)
        index -= size;
    const auto v = (double) ring[(size_t) index];
    return std::isfinite (v) ? v : 0.0;
}

double DryDelayLine::processSample (float dry, double wet) noexcept
{
    if (ring.empty())
        return wet;

    // Writing before reading makes a delay of 0 the current sample, so a latency of L lines up
    // with a stage whose output is L samples late.
    ring[(size_t) writeIndex] = std::isfinite (dry) ? dry : 0.0f;

    const auto f = crossfade.advance();
    const auto aligned = f == 1.0 ? read (currentDelay) : f * read (currentDelay) + (1.0 - f) * read (previousDelay);

    if (++writeIndex == getRingSize())
        writeIndex = 0;

    const auto d = delta.advance();
    if (d > 0.0)
        wet -= d * aligned;

    const auto by = bypass.advance();
    if (by == 1.0)
        return aligned;
    if (by == 0.0)
        return wet;
    return (1.0 - by) * wet + by * aligned;
}
