#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Attributes of a float parameter: its text and parse functions follow the id-keyed value-text
// rule, each holding its own copy of the id.
juce::AudioParameterFloatAttributes makeFloatAttributes (const juce::String& id);
juce::String textFromValueForId (const juce::String& id, float value, int maximumLength);
float valueFromTextForId (const juce::String& id, const juce::String& text);

// The 31-bit id the host sees for a parameter: h = 31 h + c over the id's code points in 32-bit
// arithmetic, masked to 31 bits. JUCE's VST3 wrapper uses the same hash.
uint32_t toVst3ParamId (const juce::String& parameterId) noexcept;
