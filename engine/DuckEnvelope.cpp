#include "engine/DuckEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{
double finiteOrZero (double x) noexcept
{
    return std::isfinite (x) ? x : 0.0;
}

// One-pole smoothing coefficient for a time constant in milliseconds.
double coefficientFor (double milliseconds, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (milliseconds * sampleRate * 0.001));
}
} // namespace

void DuckEnvelope::prepare (double newSampleRate) noexcept
{
    // The reduction is left as it is: the editor keeps showing the last value until audio runs.
    // A rate no filter can be designed for keeps the previous one.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;
    envelope = 0.0;

    const auto rampLength = Ramp::lengthFor (sampleRate);
    for (auto* ramp : { &depth, &source })
    {
        ramp->setLength (rampLength);
        ramp->snapTo (0.0);
    }

    firstBlock = true;
    designSections();
}

void DuckEnvelope::reset() noexcept
{
    prepare (sampleRate);
}

void DuckEnvelope::designSections() noexcept
{
    const auto corner = std::min (0.49 * sampleRate, splitFrequency);
    leftSections.prepare (corner, sampleRate);
    rightSections.prepare (corner, sampleRate);
}

void DuckEnvelope::setBlockParameters (double attackMs, double releaseMs, bool externalSource, double newDepth) noexcept
{
    const double sourceValue = externalSource ? 1.0 : 0.0;
    const double depthValue = std::clamp (newDepth, 0.0, 1.0);

    // Right after preparation there is nothing audible to fade from.
    if (firstBlock)
    {
        source.current = sourceValue;
        firstBlock = false;
    }

    // Both ramps restart together so that they share one countdown.
    if (depthValue != depth.target || sourceValue != source.target)
    {
        depth.target = depthValue;
        source.target = sourceValue;
        depth.restart();
        source.restart();
    }

    attackCoefficient = coefficientFor (std::max (attackMs, 0.1), sampleRate);
    releaseCoefficient = coefficientFor (std::max (releaseMs, 1.0), sampleRate);
}

double DuckEnvelope::highBand (Cascade& sections, double x) noexcept
{
    return std::abs (x - sections.process (x));
}

double DuckEnvelope::processSample (double left, double right, double sideLeft, double sideRight) noexcept
{
    const auto hl = highBand (leftSections, finiteOrZero (left));
    const auto hr = highBand (rightSections, finiteOrZero (right));
    auto internal = std::max (hr, std::max (hl, 0.0));
    if (! std::isfinite (internal))
    {
        // Only an overflow inside the split gets here; start the split afresh.
        leftSections.clear();
        rightSections.clear();
        internal = 0.0;
    }

    depth.advance();
    source.advance();

    const auto external = std::max (std::abs (finiteOrZero (sideLeft)), std::abs (finiteOrZero (sideRight)));
    const auto key = finiteOrZero (external * source.current + (1.0 - source.current) * internal);

    envelope += (key - envelope) * (key > envelope ? attackCoefficient : releaseCoefficient);

    // Full reduction is reached at an envelope of 0.25 (-12 dBFS).
    reduction = depth.current * maxReductionDb * std::clamp (4.0 * envelope, 0.0, 1.0);

    const auto gain = reduction == 0.0 ? 1.0 : std::pow (10.0, -reduction / 20.0);
    if (std::isfinite (gain))
        return gain;

    reset();
    reduction = 0.0;
    return 1.0;
}

void DuckEnvelope::process (const float* left, const float* right, const float* sideLeft, const float* sideRight,
                            double* gains, int numSamples) noexcept
{
    if (right == nullptr)
        right = left;
    if (sideRight == nullptr)
        sideRight = sideLeft;

    for (int i = 0; i < numSamples; ++i)
    {
        const double sl = sideLeft != nullptr ? (double) sideLeft[i] : 0.0;
        const double sr = sideRight != nullptr ? (double) sideRight[i] : 0.0;
        gains[i] = processSample ((double) left[i], (double) right[i], sl, sr);
    }
}
