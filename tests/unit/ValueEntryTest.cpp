// Typed values: what each text stands for in each parameter's own units, and the small field that
// takes them, driven through the editor's window.
#include "support/EditorHarness.h"

#include <cmath>
#include <limits>

namespace
{
// NaN marks a refusal because every real result lies between 0 and 1. It compares unequal even to
// itself, so it has to be tested with std::isnan.
constexpr float refused = std::numeric_limits<float>::quiet_NaN();

// Normalised values worked out from the parameter ranges: linear ranges, the 0.4 skew of the two
// side-chain times, and the radius millimetres snapped to the 0.001 step.
float linear (double v, double lo, double hi) { return (float) juce::jlimit (0.0, 1.0, (v - lo) / (hi - lo)); }
// For example 150 in 1 to 2000 gives (149 / 1999) ^ 0.4, about 0.354. There is no clamp, and a
// value below lo would yield NaN, which the tables would read as a refusal, so use it only inside
// the range.
float skewed (double v, double lo, double hi) { return (float) std::pow ((v - lo) / (hi - lo), 0.4); }
// The scale runs backwards: 146 mm is 0 and 60 mm is 1. For 120 mm, 26 / 86 = 0.3023 snaps to
// 0.302, and anything outside the range is clamped before the snap.
float radiusMm (double mm) { return (float) (std::round (juce::jlimit (0.0, 1.0, (146.0 - mm) / 86.0) * 1000.0) / 1000.0); }

// One typed text and the normalised value it must give. The cycle flag goes straight to
// parseValueText, and in this table it decides whether radius is read as percent or as
// millimetres.
struct ParseCase
{
    const char* id;
    const char* text;
    bool cycle;
    float expected;   // NaN: refused
};

// Names a failing row by its parameter and text, since the rows have no name of their own.
void PrintTo (const ParseCase& c, std::ostream* os) { *os << c.id << " [" << c.text << "]" << (c.cycle ? " cycle" : ""); }

// Two outcomes must be kept apart: a readable number outside the range is clamped, while text with
// a wrong unit or trailing characters is refused. So drive takes 100 as 1.0 but refuses "12 %".
// The expected values follow from the ranges: 12 of 48 dB is 0.25 for drive, and -30 in -48 to -12
// is 0.5 for ghost. Choices are evenly spaced by position, so 2x, the second of four, is 1/3. The
// number must also fit a float: 1e38 does and is clamped, 1e39 does not and is refused.
const ParseCase parseCases[] = {
    // Percent parameters take plain numbers or "%", with or without a blank.
    { "mix", "50", false, 0.5f },
    { "mix", "50%", false, 0.5f },
    { "mix", "50 %", false, 0.5f },
    { "mix", "  50 %  ", false, 0.5f },
    { "mix", "0.5", false, 0.005f },
    { "mix", "50 dB", false, refused },
    { "mix", "50%%", false, refused },
    { "mix", "150", false, 1.0f },
    { "mix", "-5", false, 0.0f },
    { "air", "25%", false, 0.25f },
    { "cutter", "100", false, 1.0f },
    { "ghostMemory", "12.5 %", false, 0.125f },
    // Decibels.
    { "drive", "12", false, 0.25f },
    { "drive", "12 dB", false, 0.25f },
    { "drive", "12db", false, 0.25f },
    { "drive", "12DB", false, 0.25f },
    { "drive", "+24", false, 0.5f },
    { "drive", "1.2e1 dB", false, 0.25f },
    { "drive", "12 %", false, refused },
    { "drive", "12 d B", false, refused },
    { "drive", "12 dB extra", false, refused },
    { "drive", "100", false, 1.0f },
    { "drive", "-3", false, 0.0f },
    { "outGain", "-18 dB", false, 0.0f },
    { "outGain", "9", false, 0.75f },
    // Unitless values refuse any trailing text.
    { "bias", "0.5", false, 0.75f },
    { "bias", ".5", false, 0.75f },
    { "bias", "-.25", false, 0.375f },
    { "bias", "5.", false, 1.0f },
    { "bias", "-1", false, 0.0f },
    { "bias", "0.5 x", false, refused },
    { "tone", "0.5 dB", false, refused },
    // The ghost level: decibels from -48 (off) to -12, or the word off.
    { "ghost", "off", false, 0.0f },
    { "ghost", "OFF", false, 0.0f },
    { "ghost", " Off ", false, 0.0f },
    { "ghost", "-48 dB", false, 0.0f },
    { "ghost", "-60", false, 0.0f },
    { "ghost", "-12", false, 1.0f },
    { "ghost", "-30 dB", false, 0.5f },
    { "ghost", "-30db", false, 0.5f },
    { "ghost", "0", false, 1.0f },
    { "ghost", "\xe2\x88\x92" "12", false, refused },   // a typographic minus sign
    { "ghost", "off dB", false, refused },
    // The radius: millimetres under "Original", percent under "Cycle".
    { "radius", "120 mm", false, radiusMm (120.0) },
    { "radius", "120", false, radiusMm (120.0) },
    { "radius", "60mm", false, 1.0f },
    { "radius", "146", false, 0.0f },
    { "radius", "200 mm", false, 0.0f },
    { "radius", "50%", false, refused },
    { "radius", "50%", true, 0.5f },
    { "radius", "50", true, 0.5f },
    { "radius", "120 mm", true, refused },
    // Milliseconds on the skewed ranges.
    { "duckAttack", "5 ms", false, skewed (5.0, 0.1, 200.0) },
    { "duckAttack", "5ms", false, skewed (5.0, 0.1, 200.0) },
    { "duckAttack", "5 s", false, refused },
    { "duckRelease", "150", false, skewed (150.0, 1.0, 2000.0) },
    // Choices go by name, in any letter case, never by number.
    { "oversample", "8x", false, 1.0f },
    { "oversample", "8X", false, 1.0f },
    { "oversample", " 2x ", false, 1.0f / 3.0f },
    { "oversample", "3", false, refused },
    { "oversample", "16x", false, refused },
    { "ghostTime", "1 beat", false, 0.75f },
    { "ghostTime", "45 RPM", false, 0.25f },
    { "grooveDuration", "Saved timing", false, 0.0f },
    { "grooveDuration", "1/16", false, 0.125f },
    { "scSource", "external", false, 1.0f },
    // Junk and numbers beyond what a parameter value can hold.
    { "drive", "", false, refused },
    { "drive", "abc", false, refused },
    { "drive", "e5", false, refused },
    { "drive", "1e", false, refused },
    { "drive", "1e400", false, refused },
    { "drive", "1e39", false, refused },
    { "drive", "-1e39", false, refused },
    { "drive", "1e38", false, 1.0f },
};

class ParseValueText : public ::testing::TestWithParam<ParseCase>
{
protected:
    // One processor serves all the rows. Being a function-local static, it is built when the first
    // row asks for it and not while the program's globals are set up. The test body sets no
    // parameter, so the order of the rows does not matter.
    static TarnelProcessor& processor()
    {
        static TarnelProcessor p;
        return p;
    }
};
} // namespace

TEST_P (ParseValueText, ReadsTheTextInTheParametersOwnUnits)
{
    const auto& c = GetParam();
    auto* parameter = processor().getPresetState().getParameter (c.id);
    // Stops the row on a misspelt id, since the next line dereferences the pointer.
    ASSERT_NE (parameter, nullptr);
    // fromUTF8 is needed for the row with the typographic minus sign, whose bytes are not ASCII.
    const float result = TarnelControl::parseValueText (*parameter, juce::String::fromUTF8 (c.text), c.cycle);
    // Refusals need their own branch because EXPECT_NEAR fails for NaN even when NaN is expected.
    if (std::isnan (c.expected))
        EXPECT_TRUE (std::isnan (result)) << result;
    else
        EXPECT_NEAR (result, c.expected, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Table, ParseValueText, ::testing::ValuesIn (parseCases));

namespace
{
// GoogleTest builds a new fixture for each test, so each one starts with its own harness and
// leaves no values, events or undo steps to the next.
struct ValueEntryOnScreen : ::testing::Test
{
    EditorHarness h;

    // The tests below rely on the state after this call: drive stands at 0.25, shown as 12.00,
    // with no host events recorded and nothing to undo.
    void SetUp() override
    {
        h.openForGestures();
    }

    TarnelControl& control (const char* id) { return h.access().control (id); }

    // Opens the entry by a click on the control, as a user would, and returns the control's own
    // editor. The check inside is an EXPECT because ASSERT macros cannot be used in a function
    // that returns a value, so the caller carries on even if the field did not open.
    juce::TextEditor& open (const char* id)
    {
        h.click (h.centreOf (id), {}, true);
        auto& field = control (id).getValueEditor();
        EXPECT_TRUE (control (id).isValueEntryOpen());
        return field;
    }

    // Selecting everything first makes the typed text replace the old content instead of being
    // inserted into it. The keys are not addressed to the field, so it must be open and hold the
    // focus.
    void retype (juce::TextEditor& field, const juce::String& text)
    {
        field.selectAll();
        h.type (text);
    }
};
} // namespace

TEST_F (ValueEntryOnScreen, OpensOverTheControlWithTheValueSelectedInTheFaceplatesFont)
{
    auto& field = open ("drive");
    auto& panel = h.panel();

    EXPECT_TRUE (field.isVisible());
    EXPECT_EQ (field.getParentComponent(), &panel);
    // The last child is painted on top in JUCE, so the field cannot be hidden behind another
    // control.
    EXPECT_EQ (panel.getChildren().getLast(), &field);
    EXPECT_EQ (field.getComponentID(), "value-entry-drive");
    EXPECT_EQ (field.getTitle(), "Drive value");
    EXPECT_EQ (field.getText(), "12.00");
    // All five characters of "12.00" are selected, so the first key typed replaces the value.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 5));
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_FALSE (field.isMultiLine());

    // Geist Mono Regular at 10.5, the faceplate's own face.
    EXPECT_EQ (field.getFont().getTypefacePtr(), panel.knobLook.monoRegular);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 10.5f);
    EXPECT_EQ (field.getJustificationType(), juce::Justification (juce::Justification::centred));

    // Centred on the knob: (34 + 96 / 2 - 32, 198 + 94 / 2 - 9).
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (50, 236, 64, 18));

    struct ColourCase
    {
        int id;
        juce::uint32 argb;
    };
    const ColourCase colours[] = {
        { juce::TextEditor::backgroundColourId, 0xff1c2022 },      { juce::TextEditor::textColourId, 0xffe1d6ed },
        { juce::TextEditor::highlightColourId, 0xff43325e },       { juce::TextEditor::highlightedTextColourId, 0xfff2eafa },
        { juce::CaretComponent::caretColourId, 0xffc7a1f5 },       { juce::TextEditor::outlineColourId, 0xffa97cf0 },
        { juce::TextEditor::focusedOutlineColourId, 0xffa97cf0 },
    };
    for (const auto& c : colours)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (field.findColour (c.id).getARGB(), c.argb);
    }
}

TEST_F (ValueEntryOnScreen, ShowsEachValueInItsOwnUnitsAndStaysInsideTheFaceplate)
{
    struct Case
    {
        const char* id;
        float normalised;
        bool cycle;
        const char* text;
    };
    // The texts follow from the ranges: radius at 0.85 is 146 - 0.85 * 86 = 72.9 mm, or 85.0
    // percent when cycle is set, and bias at 0.375 is -1 + 0.375 * 2 = -0.25. Ghost at 0 shows OFF
    // instead of its -48 dB.
    const Case cases[] = {
        { "mix", 1.0f, false, "100.0" },        { "radius", 0.85f, false, "72.900" }, { "radius", 0.85f, true, "85.0" },
        { "ghost", 0.0f, false, "OFF" },        { "ghost", 1.0f, false, "-12.0" },    { "duckRelease", skewed (150.0, 1.0, 2000.0), false, "150" },
        { "duckAttack", skewed (5.0, 0.1, 200.0), false, "5.0" }, { "bias", 0.375f, false, "-0.250" },
        { "outGain", 0.0f, false, "-18.00" },  { "cutter", 0.5f, false, "50.0" },    { "shape", 0.25f, false, "0.250" },
        { "ghostMemory", 0.0f, false, "0.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + (c.cycle ? " cycle" : ""));
        // The model and the value are set before the field opens, because the text being checked
        // is the one it shows on opening.
        h.setValue ("grooveModel", c.cycle ? 1.0f : 0.0f);
        h.setValue (c.id, c.normalised);
        auto& field = open (c.id);
        EXPECT_EQ (field.getText(), c.text);

        // Half of the 64 by 18 field is taken from the control's centre in whole pixels. The
        // controls in this loop lie far enough inside for the field to need no shift.
        const auto b = control (c.id).getBounds();
        const int x = b.getX() + b.getWidth() / 2 - 32;
        const int y = b.getY() + b.getHeight() / 2 - 9;
        EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (x, y, 64, 18));
        // Closes the field without committing, so that the next row starts from a closed entry.
        h.key (juce::KeyPress::escapeKey);
        EXPECT_FALSE (control (c.id).isValueEntryOpen());
    }

    // A control at the faceplate's edges gets a field moved inside it, never beyond.
    struct EdgeCase
    {
        juce::Rectangle<int> control;
        juce::Rectangle<int> field;
    };
    // The first control would put the field at (455, 444), past the right and bottom edges, so it
    // moves to (431, 439). The third needs a shift in x only, as y = 0 + 10 - 9 = 1 already fits.
    // The last has x = -12 raised to 0, while y = 439 ends exactly at 457.
    const EdgeCase edges[] = {
        { { 480, 450, 15, 7 }, { 495 - 64, 457 - 18, 64, 18 } },
        { { 0, 0, 10, 10 }, { 0, 0, 64, 18 } },
        { { 470, 0, 25, 20 }, { 431, 1, 64, 18 } },
        { { 0, 440, 40, 17 }, { 0, 439, 64, 18 } },
    };
    auto& knob = control ("tone");
    for (const auto& e : edges)
    {
        SCOPED_TRACE (e.control.toString());
        knob.setBounds (e.control);
        // Called directly rather than through a click, since only the position of the field
        // matters here.
        knob.showValueEntry();
        EXPECT_EQ (knob.getValueEditor().getBounds(), e.field);
        EXPECT_TRUE (h.panel().getLocalBounds().contains (knob.getValueEditor().getBounds()));
        h.key (juce::KeyPress::escapeKey);
    }
}

TEST_F (ValueEntryOnScreen, OutlineTurnsRedWhileTheTextCannotBeRead)
{
    auto& field = open ("drive");
    const juce::Colour ok (0xffa97cf0), bad (0xffdf8888);

    struct Step
    {
        const char* typed;
        bool readable;
    };
    // Readable and unreadable texts alternate, so the outline has to turn back as well as turn
    // red. "-3" counts as readable although it is below the range, because such values are clamped
    // and not refused.
    const Step steps[] = { { "abc", false }, { "24 dB", true }, { "24 %", false }, { "-3", true }, { "", false } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.typed);
        field.selectAll();
        // Typing an empty string sends no key and would leave the selected text in place, so the
        // field is emptied with backspace.
        if (*s.typed == 0)
            h.key (juce::KeyPress::backspaceKey);
        h.type (s.typed);
        EXPECT_EQ (field.getText(), s.typed);
        EXPECT_EQ (field.findColour (juce::TextEditor::outlineColourId), s.readable ? ok : bad);
        // JUCE's stock look draws the focused outline while the field has the focus, so both
        // colours must change together or the warning would not be seen during typing.
        EXPECT_EQ (field.findColour (juce::TextEditor::focusedOutlineColourId), s.readable ? ok : bad);
    }

    // Return on unreadable text keeps the field open and commits nothing.
    retype (field, "twelve");
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));
    EXPECT_TRUE (control ("drive").isValueEntryOpen());
    EXPECT_TRUE (field.isVisible());
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    // This also covers the loop above: typing readable text tells the host nothing until Return is
    // pressed.
    EXPECT_TRUE (h.host.events.empty());
}

TEST_F (ValueEntryOnScreen, ReturnCommitsOneUndoStepAndHandsTheFocusBack)
{
    auto& field = open ("drive");
    retype (field, "24 dB");
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));

    EXPECT_FLOAT_EQ (h.value ("drive"), 0.5f);
    // The host must see the typed value as one complete gesture, just like a drag.
    EXPECT_TRUE (h.host.isOneGesture (h.indexOf ("drive")));
    EXPECT_FALSE (control ("drive").isValueEntryOpen());
    EXPECT_FALSE (field.isVisible());
    EXPECT_TRUE (control ("drive").hasKeyboardFocus (false));

    h.flush();
    ASSERT_TRUE (h.undo().canUndo());
    h.undo().undo();
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    // One undo brings back 0.25 and leaves nothing more to undo, so the commit made exactly one
    // step.
    EXPECT_FALSE (h.undo().canUndo());

    // The same field opens again with fresh text.
    auto& again = open ("drive");
    // The control reuses its editor, so references to it stay good after closing. The text is read
    // afresh: it shows the value restored by the undo, not the "24 dB" typed before.
    EXPECT_EQ (&again, &field);
    EXPECT_EQ (again.getText(), "12.00");
}

TEST_F (ValueEntryOnScreen, EscapeAndFocusLossCommitNothing)
{
    auto& field = open ("drive");
    retype (field, "30");
    EXPECT_TRUE (h.key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (control ("drive").isValueEntryOpen());
    EXPECT_FALSE (field.isVisible());
    EXPECT_TRUE (control ("drive").hasKeyboardFocus (false));
    // A commit would have given 30 / 48 = 0.625, so 0.25 shows that the text was dropped.
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    EXPECT_TRUE (h.host.events.empty());

    // Clicking another control takes the focus away: the field closes, the value stays.
    open ("drive");
    retype (field, "30");
    h.click (h.centreOf ("mix"));
    EditorHarness::pump (20);
    EXPECT_FALSE (control ("drive").isValueEntryOpen());
    EXPECT_FALSE (field.isVisible());
    EXPECT_FLOAT_EQ (h.value ("drive"), 0.25f);
    // Counts only the values sent for drive, so events that the click on mix may record do not
    // matter.
    EXPECT_EQ (h.host.count (HostRecorder::value, h.indexOf ("drive")), 0);
    EXPECT_TRUE (control ("mix").hasKeyboardFocus (false));
}

TEST_F (ValueEntryOnScreen, ReturnDuringADragEndsThatGestureFirst)
{
    const int drive = h.indexOf ("drive");
    const auto from = h.centreOf ("drive");
    h.press (from);
    h.dragTo (from + juce::Point<float> (0, -24));
    // Dragging up raises the value, and 200 pixels cover the whole range: 24 pixels add 0.12 to
    // 0.25.
    EXPECT_NEAR (h.value ("drive"), 0.25f + 24.0f / 200.0f, 1.0e-4f);
    // Return arrives with the mouse button still down, so the control has to end the running
    // gesture itself. Otherwise the entry's own gesture would start inside the drag's.
    EXPECT_TRUE (h.key (juce::KeyPress::returnKey));

    // The gesture closed before the field opened; the release adds nothing.
    EXPECT_TRUE (control ("drive").isValueEntryOpen());
    EXPECT_FALSE (control ("drive").isGestureActive());
    EXPECT_EQ (h.host.count (HostRecorder::end, drive), 1);
    ASSERT_FALSE (h.host.events.empty());
    EXPECT_EQ (h.host.events.back().kind, HostRecorder::end);
    // If the drag were still live, 60 pixels would take the value to 0.55. It must stay at 0.37,
    // with no second gesture in the host's record.
    h.dragTo (from + juce::Point<float> (0, -60));
    h.release (from + juce::Point<float> (0, -60));
    EXPECT_TRUE (h.host.isOneGesture (drive));
    EXPECT_NEAR (h.value ("drive"), 0.25f + 24.0f / 200.0f, 1.0e-4f);
}

TEST_F (ValueEntryOnScreen, DoubleClickClosesTheFieldAndResets)
{
    // Starts away from 1.0, the value that the double click restores, so that the reset can be
    // seen.
    h.setValue ("mix", 0.4f);
    auto& field = open ("mix");
    EXPECT_TRUE (field.isVisible());
    // Above the field, which covers the knob's middle.
    h.doubleClick (h.centreOf ("mix") - juce::Point<float> (0, 20));
    EXPECT_FALSE (control ("mix").isValueEntryOpen());
    EXPECT_FALSE (field.isVisible());
    EXPECT_FLOAT_EQ (h.value ("mix"), 1.0f);
}

TEST_F (ValueEntryOnScreen, TypedRadiusFollowsTheModelAtOpening)
{
    h.setValue ("grooveModel", 0.0f);
    auto& field = open ("radius");
    retype (field, "120 mm");
    h.key (juce::KeyPress::returnKey);
    EXPECT_FLOAT_EQ (h.value ("radius"), radiusMm (120.0));

    h.setValue ("grooveModel", 1.0f);
    open ("radius");
    retype (field, "120 mm");
    h.key (juce::KeyPress::returnKey);
    // Millimetres are refused under this model, so Return leaves the field open and the next text
    // goes into the same entry.
    EXPECT_TRUE (control ("radius").isValueEntryOpen());
    retype (field, "50 %");
    h.key (juce::KeyPress::returnKey);
    // The same editor now reads percent, which shows that the units are not fixed by its first
    // opening.
    EXPECT_FLOAT_EQ (h.value ("radius"), 0.5f);
}
