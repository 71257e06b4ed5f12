#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What the virtual X server shows, read back through its own connection: the pixels of a window
// (with every window embedded in it, as they appear on screen) and the windows that exist.
namespace screen
{
// The window's contents as an opaque ARGB image; null when there is no display or the window
// cannot be read.
juce::Image captureWindow (unsigned long window);

// Every window below the root, at any depth, in the server's order.
std::vector<unsigned long> allWindows();

// Every window below `window`, at any depth.
std::vector<unsigned long> windowsBelow (unsigned long window);

// The connection that created a window, as the server numbers its clients: windows of one
// program's connection share it, windows of other programs on the same display do not.
unsigned long clientOf (unsigned long window);

// Those of them that can show pixels: input-only windows (a toolkit's hidden message windows)
// left out.
std::vector<unsigned long> drawableWindows();
} // namespace screen
