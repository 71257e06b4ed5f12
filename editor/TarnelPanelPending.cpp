#include "editor/TarnelPanel.h"

// Sections of the faceplate whose painters are not written yet. Until a section's own file
// (TarnelPanelRecord.cpp, TarnelPanelGhost.cpp, TarnelPanelMeters.cpp)
// replaces its block here, its regions draw nothing and its queries answer as for a groove that
// is not engaged. Remove a block together with adding its file.

//==================================================================================================
// Record and groove display

void TarnelPanel::drawRecord (juce::Graphics&) {}
void TarnelPanel::drawPlatter (juce::Graphics&, juce::Point<float>, bool, double) {}
void TarnelPanel::drawPlatterOverlay (juce::Graphics&, juce::Point<float>, bool) {}
void TarnelPanel::drawDurationRing (juce::Graphics&) {}
void TarnelPanel::drawDurationTrack (juce::Graphics&, juce::Point<float>, float, float, float, int, int) {}
void TarnelPanel::drawDurationLabel (juce::Graphics&, const juce::String&) {}

//==================================================================================================
// Ghost display, header curve and recessed panels

void TarnelPanel::drawGhostSection (juce::Graphics&) {}
void TarnelPanel::drawDisplayFrame (juce::Graphics&, juce::Rectangle<float>) {}
void TarnelPanel::drawTick (juce::Graphics&, float, float, juce::Colour) {}
void TarnelPanel::drawSaturationCurve (juce::Graphics&, const SaturationCurveInputs&) {}
void TarnelPanel::drawHeaderPlate (juce::Graphics&) {}
void TarnelPanel::drawDarkSection (juce::Graphics&, juce::Rectangle<float>) {}
void TarnelPanel::drawRecessShadow (juce::Graphics&, juce::Rectangle<float>, float, float) {}
void TarnelPanel::drawRecessRim (juce::Graphics&, juce::Rectangle<float>, float, juce::Colour) {}
void TarnelPanel::drawRimHighlight (juce::Graphics&, juce::Rectangle<float>, float, float, float) {}

//==================================================================================================
// Level meters and band ladder

void TarnelPanel::drawLevelMeter (juce::Graphics&, juce::Rectangle<float>, const MeterState&, juce::Colour, int) {}
void TarnelPanel::drawMeterScale (juce::Graphics&, juce::Rectangle<float>, bool, const juce::Font&) {}
void TarnelPanel::drawLedLadder (juce::Graphics&) {}
void TarnelPanel::drawLedGrid (juce::Graphics&) {}
