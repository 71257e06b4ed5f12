#pragma once

#include <juce_core/juce_core.h>

// What the header display reads off the engine, worked out from plain values so the rules can be
// checked without painting: the oversampling badge, the status word, which ring slots each
// waveform column shows and where a sample lands, and the time-scale labels.
namespace header_readings
{
// The factor an "oversample" choice stands for: 1, 2, 4 or 8.
int factorOfChoice (float rawOversample) noexcept;

// The factor the "OS" badge names: the one the engine was prepared with, or, before any
// preparation, the one the choice asks for.
int badgeFactor (bool prepared, int activeFactor, float rawOversample) noexcept;

// Everything the status word depends on, as the paint reads it.
struct EngineStatus
{
    bool bypassed = false;
    bool prepared = false;
    float rawOversample = 0.0f;
    int activeFactor = 4;
    bool ghostPeriodTooLong = false;
    bool externalSidechain = false;   // "scSource" asks for the external input
    bool sidechainConnected = false;
    int transportState = 0;           // 0 to 4, as the record display works it out
    bool cycleModel = false;
};

// The word at the right end of the readout row; the first rule that holds names it.
juce::String statusWord (const EngineStatus& status);

// The display draws the 512 ring slots over this many columns, oldest on the left.
static constexpr int waveformColumns = 455;
static constexpr int ringSlots = 512;

// Column i shows the slots [first, end) counted from the write index; one or two per column.
struct SlotRange
{
    int first = 0, end = 0;
};
SlotRange columnSlots (int column) noexcept;

// The ring slot a column's j-th slot (counted from the write index) reads.
inline int ringIndex (int writeIndex, int slot) noexcept { return ((writeIndex + slot) % ringSlots + ringSlots) % ringSlots; }

// Height of a sample value on the display: soft-limited around the centre line at 99.5.
float waveformY (float sample) noexcept;

// The four labels under the waveform, k = 0 (oldest) to 3 ("NOW"), for the rate the engine was
// prepared at; a rate that is not above 0 labels as 48 kHz.
juce::String timeScaleLabel (int k, double sampleRate);

// Milliseconds the 512 ring slots span at a rate (one slot per display window).
double ringSpanMs (double sampleRate) noexcept;
} // namespace header_readings
