#pragma once

#include "engine/HarmonicBasis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// Magnitudes of the linear filters after the waveshaper at 1 .. 16 kHz, the harmonics of
// the 1 kHz reference tone; the 16th also weighs everything above it.
using HarmonicWeights = std::array<double, HarmonicBasis::numHarmonics>;

// Makeup gain that brings a 1 kHz sine at -12 dBFS back to its own RMS after drive gain
// `driveGain` (linear), pre-emphasis gain `emphasisGain` at 1 kHz, the waveshaper at `bias`
// (-1 .. 1) and `shape` (0 .. 1), and the post filters' `weights`. Analyses one period at the
// basis's resolution (the fine basis of 1024 points). An analysis that cannot give a finite
// positive gain (non-finite inputs, a silent result) returns 1.
double computeSaturatorMakeupGainFine (double driveGain, double bias, double shape, double emphasisGain,
                                       const HarmonicWeights& weights, const HarmonicBasis& fineBasis) noexcept;

// The same rule on the coarse basis (64 points), for the transition table; with all weights
// equal it skips the harmonic sums, which then cancel.
double computeSaturatorMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                                   const HarmonicWeights& weights, const HarmonicBasis& coarseBasis) noexcept;

// A channel's makeup gain and its transitions. While drive, bias and shape glide over their
// ramps the gain follows a 17-point table of cheap analyses along the way, pinned to the gain
// in use at the start and the precise gain at the end. When the drive gain changes, the table
// position follows the drive gain logarithmically (where the gain curve bends); otherwise it
// follows time. Plain value: copying it copies the whole transition.
struct SaturatorMakeup
{
    static constexpr int tablePoints = 17;

    std::array<double, tablePoints> makeupTable{};
    double makeupCurrent = 1.0;
    double makeupTarget = 1.0;
    double makeupStartDrive = 1.0;
    double makeupLogRatio = 0.0;
    int32_t makeupRampLength = 1;
    int32_t makeupRemaining = 0;
    bool makeupFollowsDrive = false;

    // Same length as the control ramps the transition runs beside.
    void setRampLength (int32_t samples) noexcept { makeupRampLength = samples < 1 ? 1 : samples; }

    // Jumps to `gain` with no transition (first settings after preparation).
    void setImmediately (double gain) noexcept;

    // Starts a transition from the gain in use towards the precise gain `target` while the
    // drive gain moves from driveStart to driveEnd, the bias from biasStart to biasEnd and the
    // shape from shapeStart to shapeEnd.
    void buildMakeupTable (double driveStart, double driveEnd, double biasStart, double biasEnd, double shapeStart,
                           double shapeEnd, double target, double emphasisGain, const HarmonicWeights& weights,
                           const HarmonicBasis& coarseBasis) noexcept;

    // One host-rate sample: `driveGain` is the drive ramp's value after its advance for this
    // sample. Returns the gain in use. Inline: the sample loop calls it every sample, and a call
    // there would make it save and restore every filter state it holds in registers.
    double advance (double driveGain) noexcept
    {
        if (makeupRemaining == 0)
            return makeupCurrent;

        const int32_t m = makeupRemaining--;
        if (m == 1)
        {
            makeupCurrent = makeupTarget;
            return makeupCurrent;
        }

        const double o = makeupFollowsDrive ? std::log (driveGain / makeupStartDrive) / makeupLogRatio
                                            : (double) (makeupRampLength - m + 1) / (double) makeupRampLength;
        // A NaN position (a non-finite drive gain) holds the start of the table.
        const double t = 16.0 * (o > 0.0 ? (o < 1.0 ? o : 1.0) : 0.0);
        const int i = std::min ((int) t, 15);
        makeupCurrent = makeupTable[(size_t) i] + (makeupTable[(size_t) i + 1] - makeupTable[(size_t) i]) * (t - (double) i);
        return makeupCurrent;
    }

    bool isMoving() const noexcept { return makeupRemaining > 0; }
};
