#pragma once

#include <juce_core/juce_core.h>

namespace quarn
{
// What scanNumber found: the number at the start of a text, whatever follows it (trimmed and
// lower-cased, so a unit can be compared directly), and whether there was a usable number.
struct ScannedNumber
{
    double value = 0.0;
    juce::String rest;
    bool valid = false;
};

// Reads a plain decimal number at the start of a trimmed text: an optional sign, digits with an
// optional point (at least one digit on either side of it) and an optional exponent that must
// carry at least one digit. An "e" right after the digits always starts an exponent, so "2em" is
// refused while "2 em" is 2 with the rest "em". No digits, a malformed exponent or a value beyond
// the double range make the result invalid. Typed entry and preset validation share this, so a
// value reads the same in both.
ScannedNumber scanNumber (const juce::String& text);
} // namespace quarn
