#pragma once

#include "engine/OnePoleLowpass.h"
#include "engine/Ramp.h"

#include <array>

// Side-chain ducking: turns a key signal into one gain per sample. The key is either the
// programme's own content above 3 kHz (internal) or the side-chain input (external); a peak
// envelope of it sets up to 24 dB of reduction. Depth and source changes are ramped together
// over 20 ms so that neither a depth move nor a source switch steps the gain.
//
// Per block:  setBlockParameters (attack ms, release ms, external source, depth)
// Per sample: processSample (left, right, side left, side right) -> gain
class DuckEnvelope
{
public:
    static constexpr double maxReductionDb = 24.0;
    static constexpr double splitFrequency = 3000.0;

    void prepare (double sampleRate) noexcept;

    // Back to the prepared state at the current sample rate (what a non-finite gain triggers).
    void reset() noexcept;

    void setBlockParameters (double attackMs, double releaseMs, bool externalSource, double depth) noexcept;

    // The side-chain samples are 0 when no side-chain is connected; with a mono programme pass
    // the same sample as left and right.
    double processSample (double left, double right, double sideLeft, double sideRight) noexcept;

    // The same step over a run of host samples. right may equal left; sideLeft/sideRight are
    // nullptr when no side-chain is connected (sideRight may equal sideLeft).
    void process (const float* left, const float* right, const float* sideLeft, const float* sideRight, double* gains,
                  int numSamples) noexcept;

    // Reduction of the last sample, dB (0…24).
    double getReductionDb() const noexcept { return reduction; }

private:
    // One bilinear first-order low-pass; three in cascade split off the band below 3 kHz.
    using Cascade = OnePoleSections<3>;

    static double highBand (Cascade& sections, double x) noexcept;
    void designSections() noexcept;

    double reduction = 0.0;
    double sampleRate = 48000.0;
    double envelope = 0.0;
    Ramp depth;
    Ramp source;  // 0 internal, 1 external; ramps in step with depth
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    bool firstBlock = true;
    Cascade leftSections;
    Cascade rightSections;
};
