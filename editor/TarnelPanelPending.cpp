#include "editor/TarnelPanel.h"

// Sections of the faceplate whose painters are not written yet. Until a section's own file
// (TarnelPanelGhost.cpp, TarnelPanelMeters.cpp) replaces its block here, its regions draw
// nothing. Remove a block together with adding its file.

//==================================================================================================
// Level meters and band ladder

void TarnelPanel::drawLevelMeter (juce::Graphics&, juce::Rectangle<float>, const MeterState&, juce::Colour, int) {}
void TarnelPanel::drawMeterScale (juce::Graphics&, juce::Rectangle<float>, bool, const juce::Font&) {}
void TarnelPanel::drawLedLadder (juce::Graphics&) {}
void TarnelPanel::drawLedGrid (juce::Graphics&) {}
