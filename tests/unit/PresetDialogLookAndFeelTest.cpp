#include "lookandfeel/PresetDialogLookAndFeel.h"
#include "support/DialogPalettes.h"
#include "support/PixelProbes.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{
TEST (DialogPalette, DefaultsAreTheAmberSet)
{
    const quarn::DialogPalette p;
    EXPECT_EQ (p.accentText.getARGB(), 0xffe8b35eu);
    EXPECT_EQ (p.buttonFocus.getARGB(), 0xffa1814bu);
    EXPECT_EQ (p.fieldFocus.getARGB(), 0xff9a7740u);
    EXPECT_EQ (p.caret.getARGB(), 0xffe6b461u);
    EXPECT_EQ (p.selection.getARGB(), 0xff594a32u);
}

struct ColourIdCase
{
    const char* name;
    int id;
    juce::uint32 expected;
};

void PrintTo (const ColourIdCase& c, std::ostream* os) { *os << c.name; }

class PresetDialogColourId : public ::testing::TestWithParam<ColourIdCase>
{
};

TEST_P (PresetDialogColourId, IsSetFromTheDialogPalette)
{
    quarn::PresetDialogLookAndFeel laf (distinctPalette());
    EXPECT_TRUE (laf.isColourSpecified (GetParam().id));
    EXPECT_EQ (laf.findColour (GetParam().id).getARGB(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    PresetDialogLookAndFeel, PresetDialogColourId,
    ::testing::Values (ColourIdCase { "TextEditor_background", juce::TextEditor::backgroundColourId, 0xff15191b },
                       ColourIdCase { "TextEditor_text", juce::TextEditor::textColourId, 0xffd5d8da },
                       ColourIdCase { "TextEditor_outline", juce::TextEditor::outlineColourId, 0xff4a5053 },
                       ColourIdCase { "TextEditor_focusedOutline", juce::TextEditor::focusedOutlineColourId,
                                      0xff304050 },
                       ColourIdCase { "TextEditor_highlight", juce::TextEditor::highlightColourId, 0xff506070 },
                       ColourIdCase { "Caret", juce::CaretComponent::caretColourId, 0xff405060 },
                       ColourIdCase { "TextButton_textOff", juce::TextButton::textColourOffId, 0xffbfc5c8 }));

TEST (PresetDialogLookAndFeel, KeepsACopyOfItsPalette)
{
    auto palette = distinctPalette();
    quarn::PresetDialogLookAndFeel laf (palette);
    palette.buttonFocus = juce::Colours::red;
    EXPECT_EQ (laf.palette.accentText.getARGB(), 0xff102030u);
    EXPECT_EQ (laf.palette.buttonFocus.getARGB(), 0xff203040u);
    EXPECT_EQ (laf.palette.fieldFocus.getARGB(), 0xff304050u);
    EXPECT_EQ (laf.palette.caret.getARGB(), 0xff405060u);
    EXPECT_EQ (laf.palette.selection.getARGB(), 0xff506070u);
}

TEST (PresetDialogLookAndFeel, ButtonFontIsTheDefaultFontAtTwelve)
{
    quarn::PresetDialogLookAndFeel laf (violetPalette());
    juce::TextButton button ("Save");
    for (int height : { 12, 24, 60 })
    {
        button.setSize (80, height);
        const auto font = laf.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f) << height;
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << height;
    }
}

//==============================================================================
struct ButtonCase
{
    const char* name;
    bool highlighted, down;
    juce::uint32 fill;
};

void PrintTo (const ButtonCase& c, std::ostream* os) { *os << c.name; }

class PresetDialogButton : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P (PresetDialogButton, FillFollowsDownThenHighlightAndIgnoresTheButtonColour)
{
    const auto& c = GetParam();
    quarn::PresetDialogLookAndFeel laf (violetPalette());
    juce::TextButton button ("Save");
    button.setSize (80, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    const auto image = probes::render (
        80, 24, 1.0f,
        [&] (juce::Graphics& g) { laf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down); });
    EXPECT_PIXEL (image, 40, 12, juce::Colour (c.fill), 0);
    // Outline on the half-pixel edge: whole pixel rows and columns 0 and last.
    EXPECT_PIXEL (image, 40, 0, juce::Colour (0xff454c50), 1);
    EXPECT_PIXEL (image, 40, 23, juce::Colour (0xff454c50), 1);
    EXPECT_PIXEL (image, 0, 12, juce::Colour (0xff454c50), 1);
    EXPECT_EQ (probes::pixel (image, 0, 0).getAlpha() < 255, true);
}

INSTANTIATE_TEST_SUITE_P (PresetDialogLookAndFeel, PresetDialogButton,
                          ::testing::Values (ButtonCase { "Rest", false, false, 0xff222729 },
                                             ButtonCase { "Highlighted", true, false, 0xff2a3033 },
                                             ButtonCase { "Down", false, true, 0xff15191b },
                                             ButtonCase { "DownAndHighlighted", true, true, 0xff15191b }));

//==============================================================================
TEST (PresetDialogLookAndFeel, TextFieldFillUsesTheEditorsOwnColour)
{
    quarn::PresetDialogLookAndFeel laf (violetPalette());
    juce::TextEditor editor;
    editor.setSize (120, 24);
    editor.setLookAndFeel (&laf);

    auto fillOf = [&]
    {
        const auto image = probes::render (
            120, 24, 1.0f, [&] (juce::Graphics& g) { laf.fillTextEditorBackground (g, 120, 24, editor); });
        EXPECT_EQ (probes::pixel (image, 0, 0).getAlpha() < 255, true) << "rounded corner";
        EXPECT_EQ (probes::pixel (image, 60, 0).getAlpha(), 128) << "fill starts half a pixel in";
        return probes::pixel (image, 60, 12);
    };
    EXPECT_TRUE (probes::near (fillOf(), juce::Colour (0xff15191b), 0));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff304050));
    EXPECT_TRUE (probes::near (fillOf(), juce::Colour (0xff304050), 0));
    editor.setLookAndFeel (nullptr);
}

TEST (PresetDialogLookAndFeel, TextFieldOutlineWithoutFocusIsTheEditorsOutlineColour)
{
    quarn::PresetDialogLookAndFeel laf (violetPalette());
    juce::TextEditor editor;
    editor.setLookAndFeel (&laf);
    editor.setSize (120, 24);

    auto outlineOf = [&]
    {
        const auto image =
            probes::render (120, 24, 1.0f, [&] (juce::Graphics& g) { laf.drawTextEditorOutline (g, 120, 24, editor); });
        EXPECT_EQ (probes::pixel (image, 60, 12).getAlpha(), 0) << "an outline only";
        return probes::pixel (image, 60, 0);
    };
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    editor.setReadOnly (true);
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    editor.setEnabled (false);
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff607080));
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff607080), 1));
    editor.setLookAndFeel (nullptr);
}
} // namespace
