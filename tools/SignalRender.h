#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace tarnel_host
{
// Test signals the host can render through the plug-in without an input file.
// kind: "sine" (frequency Hz), "noise" (fixed seed), "impulse", "silence", "sweep" (20 Hz to
// 20 kHz, logarithmic). Level is the peak in dBFS.
juce::AudioBuffer<float> makeSignal (const juce::String& kind, int channels, int numSamples, double sampleRate,
                                     double frequency = 1000.0, double levelDb = -12.0);

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error);
} // namespace tarnel_host
