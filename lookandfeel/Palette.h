#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours every look-and-feel and the faceplate draw with. A few have no user yet; they stay
// so that the set reads as one scheme. juce::Colour is not a literal type in this JUCE, so each
// colour is one inline constant built during static initialisation.
namespace Palette
{
inline const juce::Colour textOnAccent { 0xff0f1011 };
inline const juce::Colour divider { 0xff070808 };
inline const juce::Colour inset { 0xff0a0b0c };
inline const juce::Colour surface { 0xff141517 };
inline const juce::Colour barMiddle { 0xff191b1d };
inline const juce::Colour barTop { 0xff202225 };
inline const juce::Colour spareGrey { 0xff1b1e20 };
inline const juce::Colour outline { 0xff2a2d30 };
inline const juce::Colour spareOlive { 0xff3a3320 };
inline const juce::Colour knobFace { 0xff25292c };
inline const juce::Colour knobOutline { 0xff0e1011 };
inline const juce::Colour knobTrack { 0xff2e3236 };
inline const juce::Colour textPrimary { 0xffe8eaec };
inline const juce::Colour textSecondary { 0xff979d9f };
inline const juce::Colour spareMidGrey { 0xff6b7176 };
inline const juce::Colour accent { 0xffe9a13b };
inline const juce::Colour spareAmberDark { 0xffb98a38 };
inline const juce::Colour spareAmberLight { 0xffffc96a };
inline const juce::Colour spareSteel { 0xff6b8fa3 };
inline const juce::Colour live { 0xff4cbb6c };
inline const juce::Colour white { 0xffffffff };
inline const juce::Colour barPressedTop { 0xff0c0d0e };
inline const juce::Colour barPressedBottom { 0xff101112 };
} // namespace Palette
