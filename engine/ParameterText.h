#pragma once

#include <juce_core/juce_core.h>

// The one value-to-text rule of the float parameters, keyed by parameter id. The host's display
// and text entry, the editor's readout and the typed value entry all go through these, so a
// value reads the same wherever it is shown. Plain functions of their arguments: safe on any
// thread but the audio thread (they allocate strings).

// The text of a float parameter's value, given in its own units. The unit is appended only with
// withUnit; "radius" shows as percent with radiusAsPercent and in millimetres otherwise. "ghost"
// at or below 0 is "OFF" whatever the flags say.
juce::String formatParameterValue (const juce::String& parameterId, float value, bool withUnit, bool radiusAsPercent);

// The unit word of a parameter, without a leading blank: "dB", "ms" or empty.
juce::String getParameterUnitSuffix (const juce::String& parameterId);

// The value in the parameter's own units that a typed text stands for. Percent parameters (and
// "radius", always read as percent) are divided by 100; "ghost" takes decibels or "off". A text
// without a leading number reads as the number 0. The parameter itself then limits the result
// to its range and step.
float parseParameterValue (const juce::String& parameterId, const juce::String& text);
