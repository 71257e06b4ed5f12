#pragma once

#include <juce_graphics/juce_graphics.h>

// A recessed pill (or circle, when square) cut into the panel: a dark rim, a darker floor with a
// soft shadow falling from its upper left, and a faint lip of light along its bottom edge. Tracks,
// switch beds and the choice box sit in one; so does the input trim fader's track.
void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area);
