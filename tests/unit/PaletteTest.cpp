/*
 * Pins the look-and-feel colours to literal ARGB values, so that a changed shade fails a test by
 * name. Two tables pair the address of a colour constant with its expected value, and both feed
 * the same parameterised test. Two plain tests cover what a table row cannot: how two constants
 * relate, and whether a slider property can be found by its text.
 */
#include "lookandfeel/AmberGlow.h"
#include "lookandfeel/CentreZero.h"
#include "lookandfeel/Palette.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct NamedColour
{
    const char* name;
    // Held by address, so the colour is read when the test runs and the tables do not depend on
    // the constants being initialised first.
    const juce::Colour* colour;
    // Alpha is the top byte, then red, green and blue: 0xffe9a13b is opaque with red e9, green a1
    // and blue 3b.
    juce::uint32 argb;
};

// GoogleTest finds this overload through the argument's type and prints the name for a failing
// row.
void PrintTo (const NamedColour& c, std::ostream* os) { *os << c.name; }

class PaletteColour : public ::testing::TestWithParam<NamedColour>
{
};

TEST_P (PaletteColour, HasItsArgbValue) { EXPECT_EQ (GetParam().colour->getARGB(), GetParam().argb); }

const NamedColour paletteColours[] = {
    { "textOnAccent", &Palette::textOnAccent, 0xff0f1011 },
    { "divider", &Palette::divider, 0xff070808 },
    { "inset", &Palette::inset, 0xff0a0b0c },
    { "surface", &Palette::surface, 0xff141517 },
    { "barMiddle", &Palette::barMiddle, 0xff191b1d },
    { "barTop", &Palette::barTop, 0xff202225 },
    { "spareGrey", &Palette::spareGrey, 0xff1b1e20 },
    { "outline", &Palette::outline, 0xff2a2d30 },
    { "spareOlive", &Palette::spareOlive, 0xff3a3320 },
    { "knobFace", &Palette::knobFace, 0xff25292c },
    { "knobOutline", &Palette::knobOutline, 0xff0e1011 },
    { "knobTrack", &Palette::knobTrack, 0xff2e3236 },
    { "textPrimary", &Palette::textPrimary, 0xffe8eaec },
    { "textSecondary", &Palette::textSecondary, 0xff979d9f },
    { "spareMidGrey", &Palette::spareMidGrey, 0xff6b7176 },
    { "accent", &Palette::accent, 0xffe9a13b },
    { "spareAmberDark", &Palette::spareAmberDark, 0xffb98a38 },
    { "spareAmberLight", &Palette::spareAmberLight, 0xffffc96a },
    { "spareSteel", &Palette::spareSteel, 0xff6b8fa3 },
    { "live", &Palette::live, 0xff4cbb6c },
    { "white", &Palette::white, 0xffffffff },
    { "barPressedTop", &Palette::barPressedTop, 0xff0c0d0e },
    { "barPressedBottom", &Palette::barPressedBottom, 0xff101112 },
};

INSTANTIATE_TEST_SUITE_P (Palette, PaletteColour, ::testing::ValuesIn (paletteColours));

const NamedColour amberGlowColours[] = {
    { "base", &AmberGlow::base, 0xffe9a13b },
    { "warm", &AmberGlow::warm, 0xffffb44e },
    { "light", &AmberGlow::light, 0xffffc977 },
    { "core", &AmberGlow::core, 0xfffff8e9 },
};

INSTANTIATE_TEST_SUITE_P (AmberGlow, PaletteColour, ::testing::ValuesIn (amberGlowColours));

TEST (AmberGlow, BaseIsItsOwnConstantWithTheAccentValue)
{
    // Differing addresses rule out a reference to the accent; changing just one of the two values
    // fails the next check.
    EXPECT_NE (&AmberGlow::base, &Palette::accent);
    EXPECT_EQ (AmberGlow::base, Palette::accent);
}

TEST (CentreZero, NamesTheSliderProperty)
{
    EXPECT_EQ (mordaleCentreZero.toString(), juce::String ("mordaleCentreZero"));

    // A slider property set under the identifier is found under the same text.
    juce::NamedValueSet properties;
    properties.set (mordaleCentreZero, true);
    // The false default makes a missed lookup fail the test.
    EXPECT_TRUE ((bool) properties.getWithDefault (juce::Identifier ("mordaleCentreZero"), false));
}
} // namespace
