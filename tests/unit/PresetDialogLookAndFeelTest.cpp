/*
 * Checks the colours a quarn::PresetDialogLookAndFeel gives to buttons and text fields, down to
 * single pixels. The first tests read colour ids and call the drawing methods straight into an
 * image. The later ones put real components in a StageWindow, move the keyboard focus through a
 * list of steps and compare a snapshot after each. distinctPalette() gives the five palette
 * entries different values, so an entry used in the wrong place shows up as a wrong colour.
 */
#include "lookandfeel/PresetDialogLookAndFeel.h"
#include "support/DialogPalettes.h"
#include "support/PixelProbes.h"
#include "support/StageWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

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

// GoogleTest finds this overload through the argument's type; without it a failing case would be
// printed as the raw bytes of the struct.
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

// The focused outline, highlight and caret rows expect fieldFocus, selection and caret of
// distinctPalette(): 0xff304050, 0xff506070 and 0xff405060. The other rows expect none of the five
// palette values, so those colours are fixed whatever palette is passed in.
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
    // Changed after construction: a look-and-feel that kept a reference would now report red for
    // buttonFocus instead of 0xff203040.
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
    // Heights equal to, twice and five times the font size, so a font scaled from the button's
    // height would fail on at least one of them.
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
    // Expected colour at the button's centre, given as ARGB.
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
    // Red is offered both here and as the background argument of the drawing call, so a fill taken
    // from either source shows at the centre pixel.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    const auto image = probes::render (
        80, 24, 1.0f,
        [&] (juce::Graphics& g) { laf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down); });
    // The centre of the 80 x 24 button. The label cannot cover it, since drawButtonBackground is
    // called alone, so the fill must match with no tolerance.
    EXPECT_PIXEL (image, 40, 12, juce::Colour (c.fill), 0);
    // Outline on the half-pixel edge: whole pixel rows and columns 0 and last.
    EXPECT_PIXEL (image, 40, 0, juce::Colour (0xff454c50), 1);
    EXPECT_PIXEL (image, 40, 23, juce::Colour (0xff454c50), 1);
    EXPECT_PIXEL (image, 0, 12, juce::Colour (0xff454c50), 1);
    // The corner pixel lies partly or wholly outside the rounded outline, so it must not be fully
    // opaque.
    EXPECT_EQ (probes::pixel (image, 0, 0).getAlpha() < 255, true);
}

// Pressed wins over highlighted: the last row sets both flags and expects 0xff15191b, the same
// fill as pressed alone.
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
    // A colour not set on the editor is looked up in its look-and-feel, so without this the lookup
    // would go to JUCE's default one instead of laf.
    editor.setLookAndFeel (&laf);

    auto fillOf = [&]
    {
        const auto image = probes::render (
            120, 24, 1.0f, [&] (juce::Graphics& g) { laf.fillTextEditorBackground (g, 120, 24, editor); });
        EXPECT_EQ (probes::pixel (image, 0, 0).getAlpha() < 255, true) << "rounded corner";
        // A fill that starts at y = 0.5 covers half of row 0: 0.5 x 255 = 127.5, read back as 128.
        // x = 60 is the middle of the width, away from the rounded corners.
        EXPECT_EQ (probes::pixel (image, 60, 0).getAlpha(), 128) << "fill starts half a pixel in";
        return probes::pixel (image, 60, 12);
    };
    EXPECT_TRUE (probes::near (fillOf(), juce::Colour (0xff15191b), 0));
    // A colour set on the component takes precedence over the look-and-feel's, so the second fill
    // has to change while laf stays the same.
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

    // The editor is not in any window and so cannot hold the keyboard focus; each call draws the
    // unfocused outline for the state the editor is in at that moment.
    auto outlineOf = [&]
    {
        const auto image =
            probes::render (120, 24, 1.0f, [&] (juce::Graphics& g) { laf.drawTextEditorOutline (g, 120, 24, editor); });
        EXPECT_EQ (probes::pixel (image, 60, 12).getAlpha(), 0) << "an outline only";
        return probes::pixel (image, 60, 0);
    };
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    // The states add up: the next check sees a read-only editor, the one after it a read-only and
    // disabled one, and both still expect the plain outline colour.
    editor.setReadOnly (true);
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    editor.setEnabled (false);
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff4a5053), 1));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff607080));
    EXPECT_TRUE (probes::near (outlineOf(), juce::Colour (0xff607080), 1));
    editor.setLookAndFeel (nullptr);
}
} // namespace

//==============================================================================
// Keyboard focus, given for real in a window on the display, and read back from the pixels.
namespace
{
// A focusable child that paints nothing, in the middle of its parent, away from the outline.
struct FocusableChild : juce::Component
{
    // Without this flag grabKeyboardFocus would not settle on this component, and the steps that
    // focus it would fail their own check.
    FocusableChild() { setWantsKeyboardFocus (true); }
};

// One stage of a focus walk: focus moves the focus, focusIsWhereItShouldBe confirms that it
// arrived, and outline is the colour then expected on the edge. The confirmation keeps a refused
// focus change from looking like a drawing error.
struct FocusStep
{
    const char* what;
    std::function<void()> focus;
    std::function<bool()> focusIsWhereItShouldBe;
    juce::Colour outline;
};

FocusStep focusOn (const char* what, juce::Component& c, juce::Colour outline)
{
    // Both lambdas hold c by reference, so the component must outlive the step. hasKeyboardFocus
    // (false) does not count children, which keeps "the button" and "a child of the button"
    // separate cases.
    return { what, [&c] { c.grabKeyboardFocus(); }, [&c] { return c.hasKeyboardFocus (false); }, outline };
}

FocusStep noFocus (const char* what, juce::Colour outline)
{
    return { what, [] { juce::Component::unfocusAllComponents(); },
             [] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }, outline };
}

// Every step's outline on all four sides at their middles, each a whole pixel row or column of a
// 1-thick stroke on the half-pixel edge (within 2 for the rounding of the stroke's coverage);
// and, against the first step's image, no pixel changes but within the outline's few pixels of
// the edge.
void expectOutlinesThroughFocusSteps (juce::Component& drawn, const std::vector<FocusStep>& steps)
{
    const int w = drawn.getWidth(), h = drawn.getHeight();
    // Inset by 4 on each side: for an 80 x 24 button this is the 72 x 16 area starting at (4, 4),
    // which must look the same at every step.
    const juce::Rectangle<int> inside (4, 4, w - 8, h - 8);
    juce::Image first;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.focus();
        // A failure here leaves this helper and skips the remaining steps, but the calling test
        // carries on.
        ASSERT_TRUE (step.focusIsWhereItShouldBe());
        const auto image = StageWindow::snapshot (drawn);
        EXPECT_PIXEL (image, w / 2, 0, step.outline, 2);
        EXPECT_PIXEL (image, w / 2, h - 1, step.outline, 2);
        EXPECT_PIXEL (image, 0, h / 2, step.outline, 2);
        EXPECT_PIXEL (image, w - 1, h / 2, step.outline, 2);
        // The first step supplies the reference image, so the order of the list decides what later
        // steps are compared with.
        if (first.isNull())
            first = image;
        else
            EXPECT_EQ (probes::differingPixels (first, image, inside), 0);
    }
}

// The window stands in for the save dialog, which sets its look-and-feel on itself.
struct PresetDialogFocusOnScreen : ::testing::Test
{
    // Declared ahead of laf, whose initialiser reads it. laf in turn comes before stage, so it is
    // still alive when the window is destroyed.
    const quarn::DialogPalette palette = distinctPalette();
    quarn::PresetDialogLookAndFeel laf { palette };
    StageWindow stage { 300, 100 };
    FocusableChild elsewhere;

    PresetDialogFocusOnScreen()
    {
        // Components added to the window find this look-and-feel through their parent, so the
        // tests do not set one on the button or the field.
        stage.window.setLookAndFeel (&laf);
        stage.add (elsewhere, { 260, 70, 20, 20 });
    }

    // Runs before the members are destroyed, so the window has let go of laf by the time laf goes
    // away.
    ~PresetDialogFocusOnScreen() override { stage.window.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (PresetDialogFocusOnScreen, ButtonOutlineTakesTheFocusColourWhileItOrAChildHasFocus)
{
    juce::TextButton button ("Save");
    FocusableChild inner;
    button.setWantsKeyboardFocus (true);
    stage.add (button, { 20, 20, 80, 24 });
    button.addAndMakeVisible (inner);
    // Centred in the button: 36 + 8 / 2 = 40 and 9 + 6 / 2 = 12, well clear of the outline.
    inner.setBounds (36, 9, 8, 6);

    const juce::Colour rest (0xff454c50);
    // The stop at another component brings the resting outline back, so the child's step cannot
    // pass on a focus colour left over from the button's own step.
    expectOutlinesThroughFocusSteps (button, { noFocus ("nothing focused", rest),
                                               focusOn ("the button", button, palette.buttonFocus),
                                               focusOn ("another component", elsewhere, rest),
                                               focusOn ("a child of the button", inner, palette.buttonFocus),
                                               noFocus ("nothing again", rest) });
}

TEST_F (PresetDialogFocusOnScreen, FieldOutlineTakesItsFocusedColourWhileItOrAChildHasFocus)
{
    juce::TextEditor field;
    FocusableChild inner;
    // The caret would blink inside the field; only the outline is looked at here.
    field.setCaretVisible (false);
    stage.add (field, { 20, 20, 120, 24 });
    field.addAndMakeVisible (inner);
    inner.setBounds (56, 9, 8, 6);

    // The field's colours are its own or its look-and-feel's, never those of the dialog it sits in.
    stage.window.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    stage.window.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::lime);

    const juce::Colour rest (0xff4a5053);
    // The last step moves the focus from the child back to the field itself, a change within the
    // field during which the outline has to keep its focused colour.
    expectOutlinesThroughFocusSteps (field, { noFocus ("nothing focused", rest),
                                              focusOn ("the field", field, palette.fieldFocus),
                                              focusOn ("another component", elsewhere, rest),
                                              focusOn ("a child of the field", inner, palette.fieldFocus),
                                              focusOn ("the field again", field, palette.fieldFocus) });

    // Colours set on the field itself win over the look-and-feel's, focused or not.
    const juce::Colour ownFocused (0xff607080), own (0xff8090a0);
    field.setColour (juce::TextEditor::focusedOutlineColourId, ownFocused);
    field.setColour (juce::TextEditor::outlineColourId, own);
    // Begins focused this time, so the interior of the unfocused field is compared with that of
    // the focused one.
    expectOutlinesThroughFocusSteps (field, { focusOn ("the field", field, ownFocused),
                                              noFocus ("nothing focused", own),
                                              focusOn ("a child of the field", inner, ownFocused) });
}
