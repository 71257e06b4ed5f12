#include "editor/HeaderReadings.h"

#include <cmath>

namespace header_readings
{
int factorOfChoice (float rawOversample) noexcept
{
    // A choice value is a whole index 0 to 3; anything else a host might send stays in range
    // rather than shifting by a wild amount.
    if (! (rawOversample >= 0.0f))
        return 1;
    const int choice = (int) juce::jmin (rawOversample, 3.0f);
    return 1 << choice;
}

int badgeFactor (bool prepared, int activeFactor, float rawOversample) noexcept
{
    return prepared ? activeFactor : factorOfChoice (rawOversample);
}

juce::String statusWord (const EngineStatus& s)
{
    if (s.bypassed)
        return "BYPASS";
    // The factor only changes when the host prepares again.
    if (s.prepared && factorOfChoice (s.rawOversample) != s.activeFactor)
        return "RESTART";
    if (s.ghostPeriodTooLong)
        return "24s LIMIT";
    if (s.externalSidechain && ! s.sidechainConnected)
        return "NO EXT";

    switch (s.transportState)
    {
        case 0: return s.cycleModel ? "READY" : "MANUAL";
        case 1: return s.cycleModel ? "CYCLING" : "TRACING";
        case 2: return "PAUSED";
        case 3: return "AT LABEL";
        default: return "BYPASS";
    }
}

SlotRange columnSlots (int column) noexcept
{
    return { ringSlots * column / waveformColumns, ringSlots * (column + 1) / waveformColumns };
}

float waveformY (float sample) noexcept
{
    return 99.5f - 26.0f * std::tanh (3.2f * sample);
}

double ringSpanMs (double sampleRate) noexcept
{
    // Before the host prepares the engine there is no rate; the engine's own default is 48 kHz.
    const double rate = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 48000.0;
    const double window = juce::jmax (1.0, std::floor (rate / 1000.0));
    return window * ringSlots / rate * 1000.0;
}

juce::String timeScaleLabel (int k, double sampleRate)
{
    if (k >= 3)
        return "NOW";
    // Nearest whole millisecond, halves to even.
    const auto ms = (int) std::nearbyint ((double) (3 - k) * ringSpanMs (sampleRate) / 3.0);
    return "-" + juce::String (ms) + (k == 0 ? " ms" : "");
}
} // namespace header_readings
