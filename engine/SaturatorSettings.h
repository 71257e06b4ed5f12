#pragma once

#include <cstdint>

// What the saturator's controls are at one moment, handed from the processor to both channels.
// Compared field by field with ==, so a NaN always counts as a change.
struct SaturatorSettings
{
    double drive = 0.0;          // dB
    double bias = 0.0;
    double tone = 0.0;
    double mix = 1.0;
    double outGain = 0.0;        // dB
    double shape = 0.0;
    double groovePosition = 0.0; // a multiple of 0.001, see roundGroovePosition
    double character = 0.0;
    double cutter = 0.0;         // damping
    double air = 0.0;
    int32_t oversamplingFactor = 4;
    bool cycleModel = false;

    // Rounding to 0.001 keeps a slowly slewing groove from forcing a new snapshot (and a new
    // level analysis) at every control step.
    static double roundGroovePosition (double position) noexcept;

    // True when the fields that feed the level compensation agree; the other six only move ramps.
    static bool sameMakeupInputs (const SaturatorSettings& a, const SaturatorSettings& b) noexcept;

    bool operator== (const SaturatorSettings& o) const noexcept;
    bool operator!= (const SaturatorSettings& o) const noexcept { return ! (*this == o); }
};
