#include "engine/NumberScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct ScanCase
{
    const char* label;
    juce::String text;
    double value;
    juce::String rest;
    bool valid;
};

void PrintTo (const ScanCase& c, std::ostream* os) { *os << c.label << " [" << c.text.substring (0, 60) << "]"; }

class ScanNumber : public ::testing::TestWithParam<ScanCase> {};

const auto inf = std::numeric_limits<double>::infinity();

juce::String repeated (const char* piece, int times) { return juce::String::repeatedString (piece, times); }
} // namespace

TEST_P (ScanNumber, ReadsTheLeadingNumberAndTheRest)
{
    const auto& c = GetParam();
    const auto s = quarn::scanNumber (c.text);
    EXPECT_EQ (s.valid, c.valid);
    EXPECT_EQ (s.rest, c.rest);
    EXPECT_EQ (s.value, c.value);
}

// Expected values are what each text means as a decimal number, written here as C++ literals
// (which the compiler rounds correctly), or by hand.
INSTANTIATE_TEST_SUITE_P (
    Table, ScanNumber,
    ::testing::Values (
        // A signed mantissa with an exponent, a unit behind it and blanks around everything.
        ScanCase { "exponent and unit", "  -1.5e3 dB  ", -1500.0, "db", true },
        // A point needs a digit on one side only.
        ScanCase { "leading point", ".5", 0.5, "", true }, ScanCase { "trailing point", "5.", 5.0, "", true },
        ScanCase { "signed leading point", "-.5", -0.5, "", true },
        ScanCase { "plus and leading point", "+.25", 0.25, "", true },
        ScanCase { "trailing point then exponent", "1.e3", 1000.0, "", true },
        // No digit at all.
        ScanCase { "lone point", ".", 0.0, "", false }, ScanCase { "lone plus", "+", 0.0, "", false },
        ScanCase { "lone minus", "-", 0.0, "", false }, ScanCase { "sign and point", "-.", 0.0, "", false },
        ScanCase { "exponent without mantissa", "e5", 0.0, "", false },
        ScanCase { "point then exponent", ".e3", 0.0, "", false },
        ScanCase { "empty", "", 0.0, "", false }, ScanCase { "blanks only", " \t\r\n ", 0.0, "", false },
        ScanCase { "letters", "abc", 0.0, "", false }, ScanCase { "two signs", "+-1", 0.0, "", false },
        ScanCase { "words for infinity", "inf", 0.0, "", false }, ScanCase { "nan word", "nan", 0.0, "", false },
        ScanCase { "unit first", "dB 12", 0.0, "", false },
        // The minus sign and the digits must be ASCII.
        ScanCase { "typographic minus", juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "5")), 0.0, "", false },
        ScanCase { "full-width digit", juce::String (juce::CharPointer_UTF8 ("\xef\xbc\x91")), 0.0, "", false },
        // An exponent without digits spoils the whole scan, even with more text behind it.
        ScanCase { "bare e", "1e", 0.0, "", false }, ScanCase { "e and sign", "1e+", 0.0, "", false },
        ScanCase { "e and minus", "1e-", 0.0, "", false }, ScanCase { "e then letter", "2em", 0.0, "", false },
        ScanCase { "e, sign, letter", "1e-x", 0.0, "", false },
        ScanCase { "capital E then blank", "3E dB", 0.0, "", false },
        // A blank ends the number, so what follows is the rest.
        ScanCase { "blank before em", "2 em", 2.0, "em", true },
        ScanCase { "blank before exponent", "1 e5", 1.0, "e5", true },
        // Exponent forms.
        ScanCase { "capital E", "1E3", 1000.0, "", true }, ScanCase { "negative exponent", "1e-3", 0.001, "", true },
        ScanCase { "plus exponent", "1e+3", 1000.0, "", true },
        ScanCase { "exponent then rest", "2.5E-2x", 0.025, "x", true },
        ScanCase { "exponent with leading zeros", "7e007", 7.0e7, "", true },
        // The rest: everything after the number, trimmed and lower-cased.
        ScanCase { "second point", "1.2.3", 1.2, ".3", true }, ScanCase { "unit glued on", "12ms", 12.0, "ms", true },
        ScanCase { "percent", "50%", 50.0, "%", true }, ScanCase { "spaced percent", "50 %", 50.0, "%", true },
        ScanCase { "upper-case unit", "12 DB", 12.0, "db", true },
        ScanCase { "tabs and line ends", "\t12\t dB \r\n", 12.0, "db", true },
        ScanCase { "blanks inside the rest stay", "0.5  X y ", 0.5, "x y", true },
        ScanCase { "decimal comma", "1,5", 1.0, ",5", true }, ScanCase { "hex is not read", "0x10", 0.0, "x10", true },
        ScanCase { "point then exponent after a second point", "1.5.e3", 1.5, ".e3", true },
        ScanCase { "unicode rest", juce::String (juce::CharPointer_UTF8 ("4 \xc2\xb5S")), 4.0,
                   juce::String (juce::CharPointer_UTF8 ("\xc2\xb5s")), true },
        // Plain numbers.
        ScanCase { "zero", "0", 0.0, "", true }, ScanCase { "leading zeros", "007", 7.0, "", true },
        ScanCase { "plus sign", "+42", 42.0, "", true }, ScanCase { "negative", "-0.125", -0.125, "", true },
        // Beyond the double range: not finite, so not valid. Below it: zero, which is a number.
        ScanCase { "overflowing exponent", "1e400", inf, "", false },
        ScanCase { "negative overflow", "-1e400 dB", -inf, "db", false },
        ScanCase { "overflow just past the largest double", "1.8e308", inf, "", false },
        ScanCase { "largest double", "1.7976931348623157e308", 1.7976931348623157e308, "", true },
        ScanCase { "exponent too long for any integer", "1e99999999999999999999", inf, "", false },
        ScanCase { "underflowing exponent", "1e-400", 0.0, "", true },
        ScanCase { "negative exponent too long for any integer", "1e-99999999999999999999", 0.0, "", true },
        ScanCase { "four hundred digits", "1" + repeated ("0", 400), inf, "", false },
        // Small values written out in full keep their digits however many zeros lead them.
        ScanCase { "thirty zeros after the point", "0." + repeated ("0", 30) + "1", 1e-31, "", true },
        ScanCase { "many significant digits", "3.14159265358979323846264338327950288", 3.14159265358979323846, "",
                   true },
        // A long value is read to its end (a hostile preset may hold one).
        ScanCase { "long digit run then a unit", repeated ("0", 200000) + "12 ms", 12.0, "ms", true }));

TEST (ScanNumberSign, NegativeZeroKeepsItsSign)
{
    const auto s = quarn::scanNumber ("-0.0");
    ASSERT_TRUE (s.valid);
    EXPECT_EQ (s.value, 0.0);
    EXPECT_TRUE (std::signbit (s.value));
}
