#pragma once

#include <juce_graphics/juce_graphics.h>

// The layered amber glow of the editor, from the outer passes to the core. The base matches the
// palette's accent today but is its own constant, so the glow can be retuned without touching
// the framework accent.
namespace AmberGlow
{
inline const juce::Colour base { 0xffe9a13b };
inline const juce::Colour warm { 0xffffb44e };
inline const juce::Colour light { 0xffffc977 };
inline const juce::Colour core { 0xfffff8e9 };
} // namespace AmberGlow
