/*
 * Turns the groove controls and the host transport into a stylus position, either as a single
 * inward run or as a repeating swing. Both models pick a length through durationFor, then advance
 * a fraction of it. With a valid host position that fraction is recomputed from an anchor;
 * otherwise elapsed time is added to it. The state records carry everything between calls, so a
 * caller must pass the same record back.
 */
#include "engine/GrooveModel.h"

#include <algorithm>
#include <cmath>

namespace GrooveModel
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// A radius move smaller than this is parameter jitter, not a new setting.
constexpr double radiusChangeThreshold = 1.0e-7;
} // namespace

Duration durationFor (int grooveDurationIndex, int sideIndex, double barQuarterNotes) noexcept
{
    // Note values first, then bar multiples of the host's bar length.
    static constexpr double noteQuarterNotes[] = { 0.25, 0.5, 1.0, 2.0 };
    static constexpr double barsForGroove[] = { 1.0, 2.0, 4.0, 8.0 };
    static constexpr double barsForSide[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
    static constexpr double minutesForSide[] = { 1.0, 3.0, 10.0, 20.0 };

    const int g = std::min (grooveDurationIndex, 8);
    Duration d;

    if (g > 0)
    {
        // The offset gives 10 to 17, clear of side indices 0 to 8, so a switch between the two
        // controls always reads as a new duration.
        d.key = g + 9;
        d.tempoBased = true;
        d.quarterNotes = g <= 4 ? noteQuarterNotes[g - 1] : barsForGroove[g - 5] * barQuarterNotes;
    }
    else
    {
        d.key = sideIndex;
        d.tempoBased = sideIndex < 5;
        d.quarterNotes = barsForSide[std::clamp (sideIndex, 0, 4)] * barQuarterNotes;
    }

    d.seconds = minutesForSide[std::clamp (sideIndex - 5, 0, 3)] * 60.0;
    return d;
}

double originalPosition (OriginalState& s, const Inputs& in) noexcept
{
    const auto d = durationFor (in.grooveDurationIndex, in.sideIndex, in.barQuarterNotes);
    // Measured against the previous call, not against the radius the run started from.
    const bool radiusChanged = std::abs (in.radius - s.lastRadius) > radiusChangeThreshold;
    s.lastRadius = in.radius;

    if (! in.engaged)
    {
        s.position = in.radius;
        s.progress = 0.0;
        s.running = false;
        s.anchored = false;
        return in.radius;
    }

    double p = s.progress;

    if (! s.running || s.durationKey != d.key || radiusChanged)
    {
        // A run started only by a new duration continues from where the stylus is.
        if (radiusChanged)
            s.position = in.radius;
        s.startPosition = s.position;
        p = 0.0;
        s.durationKey = d.key;
        s.running = true;
        s.anchored = false;
        // Held for the whole run: a new bar length under the same key does not alter it, unlike in
        // cyclePosition.
        s.duration = d.quarterNotes;
    }

    if (! d.tempoBased)
    {
        // Wall-clock runs keep going while the transport is stopped.
        p += in.elapsedSeconds / d.seconds;
    }
    else if (in.playing)
    {
        if (in.ppqValid)
        {
            if (! s.anchored)
            {
                // Places the anchor so that progress stays continuous: 0.25 of 8 quarter notes at
                // ppq 10 gives anchor 8, and ppq 12 then reads as 0.5.
                s.anchor = in.ppqPosition - p * s.duration;
                s.anchored = true;
            }
            p = (in.elapsedSeconds * in.tempoBpm / 60.0 + in.ppqPosition - s.anchor) / s.duration;
        }
        else
        {
            // Dropping the anchor makes a returning host position re-anchor at the progress
            // reached by then.
            s.anchored = false;
            p += in.elapsedSeconds * in.tempoBpm / (s.duration * 60.0);
        }
    }

    // Clamping also covers a host that moves its position back before the anchor.
    p = std::clamp (p, 0.0, 1.0);
    s.progress = p;
    // Covers the remaining distance linearly: from 0.4, half the progress gives 0.7.
    s.position = s.startPosition + (1.0 - s.startPosition) * p;
    return s.position;
}

double cyclePosition (CycleState& s, const Inputs& in) noexcept
{
    if (! in.engaged)
    {
        s.durationKey = -1;
        s.anchor = 0.0;
        s.phase = 0.0;
        s.running = false;
        s.anchored = false;
        return 0.0;
    }

    const auto d = durationFor (in.grooveDurationIndex, in.sideIndex, in.barQuarterNotes);

    if (! s.running)
    {
        s.phase = 0.0;
        s.running = true;
        s.anchored = false;
    }

    // Comparing the length as well catches a changed bar length, which leaves the key as it was.
    if (d.key != s.durationKey || d.quarterNotes != s.duration)
    {
        // Re-anchoring at the current phase lets the swing carry on without a jump.
        s.durationKey = d.key;
        s.duration = d.quarterNotes;
        s.anchored = false;
    }

    if (in.playing)
    {
        if (d.tempoBased && in.ppqValid)
        {
            if (! s.anchored)
            {
                s.anchor = in.ppqPosition - s.phase * s.duration;
                s.anchored = true;
            }
            s.phase = (in.elapsedSeconds * in.tempoBpm / 60.0 + in.ppqPosition - s.anchor) / s.duration;
        }
        else
        {
            s.anchored = false;
            s.phase += d.tempoBased ? in.elapsedSeconds * in.tempoBpm / (s.duration * 60.0)
                                    : in.elapsedSeconds / d.seconds;
        }
        // Using floor also wraps negative phases, as when the host moves back before the anchor:
        // -0.25 becomes 0.75.
        s.phase -= std::floor (s.phase);
    }

    // Raised cosine: 0 at phase 0, the full radius at 0.5, and back to 0 at 1, so the wrap is
    // seamless.
    return (0.5 - 0.5 * std::cos (2.0 * pi * s.phase)) * std::clamp (in.radius, 0.0, 1.0);
}

void reset (OriginalState& s, double radius) noexcept
{
    s.position = radius;
    s.startPosition = radius;
    s.lastRadius = radius;
    s.progress = 0.0;
    s.running = false;
    s.anchored = false;
    s.durationKey = -1;
}

// The stored duration may stay, since key -1 makes the next engaged call replace it.
void reset (CycleState& s) noexcept
{
    s.phase = 0.0;
    s.anchor = 0.0;
    s.running = false;
    s.anchored = false;
    s.durationKey = -1;
}

double slewRate (int grooveDurationIndex, double radius, double tempoBpm, double barQuarterNotes) noexcept
{
    constexpr double defaultRate = 4.0;
    if (grooveDurationIndex < 1)
        return defaultRate;

    // Fast enough to follow a half-swing of the full radius within one duration.
    const auto quarterNotes = durationFor (grooveDurationIndex, 0, barQuarterNotes).quarterNotes;
    // The swing's steepest slope is pi times the radius per duration. A 0.25 quarter note at 120
    // bpm lasts 0.125 s, so radius 1 needs about 25 per second; 2 quarter notes need only 3.14,
    // and the default stands.
    return std::max (defaultRate, std::clamp (radius, 0.0, 1.0) * pi / (quarterNotes * 60.0 / tempoBpm));
}
} // namespace GrooveModel
