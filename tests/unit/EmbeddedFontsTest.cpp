/*
 * Checks the fonts compiled into the binary as FrameworkFonts resources. A table pairs the bytes
 * and size of each face with its expected size, family and style, and one parameterised test loads
 * a row through JUCE, compares those values and lays out text to prove that outlines exist. A
 * separate test pins the order of the resource list and looks for the licence's title in the
 * bundled text.
 */
#include <FrameworkFonts.h>

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace
{
struct EmbeddedFont
{
    const char* resourceName;
    const char* data;
    int size;
    int expectedBytes;
    const char* family;
    const char* style;
};

// gtest finds this overload through the struct's namespace and prints the resource name where it
// would otherwise dump raw bytes.
void PrintTo (const EmbeddedFont& f, std::ostream* os) { *os << f.resourceName; }

const EmbeddedFont embeddedFonts[] = {
    { "GeistMonoRegular_ttf", FrameworkFonts::GeistMonoRegular_ttf, FrameworkFonts::GeistMonoRegular_ttfSize, 101464,
      "Geist Mono", "Regular" },
    { "GeistMonoMedium_ttf", FrameworkFonts::GeistMonoMedium_ttf, FrameworkFonts::GeistMonoMedium_ttfSize, 101552,
      "Geist Mono", "Medium" },
    { "GeistSemiBold_ttf", FrameworkFonts::GeistSemiBold_ttf, FrameworkFonts::GeistSemiBold_ttfSize, 90896, "Geist",
      "SemiBold" },
};

class EmbeddedFontTest : public ::testing::TestWithParam<EmbeddedFont>
{
};

TEST_P (EmbeddedFontTest, HasTheFetchedByteCountAndLoadsAsItsFace)
{
    const auto& f = GetParam();
    // Not fatal, so a changed size is reported and the face is still loaded and checked.
    EXPECT_EQ (f.size, f.expectedBytes);

    auto typeface = juce::Typeface::createSystemTypefaceFor (f.data, (size_t) f.size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), juce::String (f.family));
    EXPECT_EQ (typeface->getStyle(), juce::String (f.style));

    // A face that loaded but has no outlines would draw nothing.
    juce::Path glyph;
    juce::Font font (typeface);
    font = font.withHeight (20.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "Tarnel 0.5", 0.0f, 0.0f);
    // The text has ten characters, space included, so this expects one glyph a character.
    ASSERT_EQ (glyphs.getNumGlyphs(), 10);
    glyphs.createPath (glyph);
    EXPECT_FALSE (glyph.isEmpty());
    EXPECT_GT (font.getStringWidthFloat ("Tarnel"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (FrameworkFonts, EmbeddedFontTest, ::testing::ValuesIn (embeddedFonts));

TEST (FrameworkFontsResources, ListTheFontsThenTheLicenceInOrder)
{
    const char* expectedNames[] = { "GeistMonoRegular_ttf", "GeistMonoMedium_ttf", "GeistSemiBold_ttf", "OFL_txt" };
    // Fatal, because the loop below reads four entries.
    ASSERT_EQ (FrameworkFonts::namedResourceListSize, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ (FrameworkFonts::namedResourceList[i], expectedNames[i]) << i;

    const auto licence = juce::String::fromUTF8 (FrameworkFonts::OFL_txt, FrameworkFonts::OFL_txtSize);
    EXPECT_TRUE (licence.contains ("SIL Open Font License, Version 1.1"));
}
} // namespace
