#pragma once

#include "lookandfeel/PresetDialogLookAndFeel.h"

#include <gtest/gtest.h>

// The set the save dialog passes (violet), unlike every default, so each colour's source shows.
inline quarn::DialogPalette violetPalette()
{
    quarn::DialogPalette p;
    p.accentText = juce::Colour (0xffc7a1f5);
    p.buttonFocus = juce::Colour (0xff7a59ad);
    p.fieldFocus = juce::Colour (0xffa97cf0);
    p.caret = juce::Colour (0xffc7a1f5);
    p.selection = juce::Colour (0xff43325e);
    return p;
}

// Five different colours, so that a colour taken from the wrong field shows.
inline quarn::DialogPalette distinctPalette()
{
    quarn::DialogPalette p;
    p.accentText = juce::Colour (0xff102030);
    p.buttonFocus = juce::Colour (0xff203040);
    p.fieldFocus = juce::Colour (0xff304050);
    p.caret = juce::Colour (0xff405060);
    p.selection = juce::Colour (0xff506070);
    return p;
}

inline void expectSamePalette (const quarn::DialogPalette& actual, const quarn::DialogPalette& expected)
{
    EXPECT_EQ (actual.accentText, expected.accentText);
    EXPECT_EQ (actual.buttonFocus, expected.buttonFocus);
    EXPECT_EQ (actual.fieldFocus, expected.fieldFocus);
    EXPECT_EQ (actual.caret, expected.caret);
    EXPECT_EQ (actual.selection, expected.selection);
}
