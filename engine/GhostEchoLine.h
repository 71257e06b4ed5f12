#pragma once

#include "engine/OnePoleLowpass.h"
#include "engine/Ramp.h"

#include <vector>

// A faint echo of the previous record rotation for one channel: the wet signal goes into a ring
// one rotation long, comes back low-passed at a low level, and part of it is fed back through a
// soft, darkened saturation so that older rotations fade away.
//
// The ring holds the longest rotation there is, so a period change never allocates: it is a
// 20 ms crossfade between the old and the new tap.
class GhostEchoLine
{
public:
    static constexpr double maxPeriodSeconds = 24.0;

    // Keeps the 24 s ring indexable by int and of a size a machine can hold (about 147 MB per
    // channel at this rate); the processor refuses faster rates.
    static constexpr double maxSampleRate = 1536000.0;

    // Control targets from plain values; the processor derives the inputs from its parameters.
    static double feedbackFor (double memory) noexcept;
    static double driveFor (double groovePosition) noexcept;
    static double filterCoefficientFor (double groovePosition, double sampleRate) noexcept;

    // Sizes and clears the ring for this rate. False (and the line left empty, passing its input
    // through) when the rate is unusable. The caller then retargets and calls jumpToTargets.
    bool prepare (double sampleRate);

    // Block rate: the echo level (linear) and the rotation period in samples.
    void setLevel (double levelGain) noexcept;
    void setPeriod (int periodSamples) noexcept;

    // Control rate: feedback amount, saturation drive and the feedback filter's coefficient.
    void setFeedback (double feedback, double drive, double filterCoefficient) noexcept;

    // Takes the targets at once: the tap moves without a crossfade and every ramp is snapped.
    void jumpToTargets() noexcept;
    void snapRamps() noexcept;

    // One sample of the wet signal in, the wet signal with its echo out.
    double processSample (double x) noexcept;

    // Processes in place, then zeroes any unusable output; the line resets itself when there was
    // one. True when it reset.
    bool process (double* samples, int count) noexcept;

    // Forgets what was written: the echo restarts silent and builds up as the ring refills.
    void reset() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getRingSize() const noexcept { return (int) ring.size(); }
    int getCurrentDelay() const noexcept { return currentDelay; }
    int getTargetDelay() const noexcept { return targetDelay; }
    int getFilledCount() const noexcept { return filled; }
    bool isCrossfading() const noexcept { return crossfadeRemaining > 0; }

private:
    double read (int delay) const noexcept;
    void startCrossfadeIfIdle() noexcept;

    double sampleRate = 48000.0;
    double lp = 0.0;

    std::vector<float> ring;
    int writeIndex = 0;
    int filled = 0;

    int currentDelay = 1;
    int targetDelay = 1;
    int previousDelay = 1;
    int crossfadeLength = 1;
    int crossfadeRemaining = 0;

    OnePoleLowpass outputFilter;

    Ramp level, feedback, drive, filterCoefficient;
};
