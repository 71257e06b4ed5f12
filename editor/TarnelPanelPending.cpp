#include "editor/TarnelPanel.h"

// Sections of the faceplate whose painters are not written yet. Until a section's own file
// (TarnelPanelGhost.cpp, TarnelPanelMeters.cpp) replaces its block here, its regions draw
// nothing. Remove a block together with adding its file.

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
