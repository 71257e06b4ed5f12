#pragma once

#include <juce_core/juce_core.h>

// Component property of a slider: true when the knob is bipolar and its arc starts at the
// centre. A slider without the property is drawn as one whose property is false.
inline const juce::Identifier mordaleCentreZero { "mordaleCentreZero" };
