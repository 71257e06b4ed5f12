// Gestures made one right after another, faster than the parameter state records parameter
// changes on its own: each is still exactly one undo step, and the host still hears each as one
// gesture.
#include "support/EditorHarness.h"

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace
{
using Mods = juce::ModifierKeys;

const juce::Point<float> undoButton { 243.0f, 22.0f };

// A point of the input trim's track, in faceplate coordinates: the track is (0, 18, 23, 45) of the
// component at (316, 349).
juce::Point<float> onTrim (float x, float y) { return { 316.0f + x, 349.0f + y }; }

// The trim's normalised value for a gain in dB on its -24..+12 range.
float trimValue (float dB) { return (dB + 24.0f) / 36.0f; }

// The trim does not jump to the mouse: a drag moves its cap as far as the pointer, the whole
// 36 dB over the 45-unit track, so 9 units up are 7.2 dB.
constexpr float trimDragPixels = 9.0f;
constexpr float trimDragDb = 36.0f * trimDragPixels / 45.0f;

using Action = std::function<void (EditorHarness&)>;

struct Gesture
{
    const char* what;
    Action act;
    const char* id;    // the parameter it moves
    float after;       // that parameter's normalised value afterwards, worked out by hand
    int hostPairs;     // begin/end pairs the host hears (a double-click's two presses are gestures too)
    float tolerance;
};

Gesture gesture (const char* what, Action act, const char* id, float after, int hostPairs = 1,
                 float tolerance = 1.0e-6f)
{
    return { what, std::move (act), id, after, hostPairs, tolerance };
}

Action wheelUp (const char* id)
{
    return [id] (EditorHarness& h) { h.wheel (h.centreOf (id), 0.0f, 0.2f); };
}

Action click (const char* id)
{
    return [id] (EditorHarness& h) { h.click (h.centreOf (id)); };
}

Action clickAt (const char* id, float x, float y)
{
    return [id, x, y] (EditorHarness& h)
    { h.click (h.access().control (id).getPosition().toFloat() + juce::Point<float> (x, y)); };
}

// A drag straight up (negative: down) from the control's centre.
Action dragUp (const char* id, float pixels)
{
    return [id, pixels] (EditorHarness& h)
    {
        const auto from = h.centreOf (id);
        h.drag (from, from + juce::Point<float> (0.0f, -pixels));
    };
}

Action arrowUp (const char* id)
{
    return [id] (EditorHarness& h)
    {
        h.access().control (id).grabKeyboardFocus();
        h.key (juce::KeyPress::upKey);
    };
}

Action chooseFromMenu (const char* id, const char* item)
{
    return [id, item] (EditorHarness& h)
    {
        h.click (h.centreOf (id), {}, true);
        EXPECT_TRUE (OpenMenu::find().choose (item)) << item;
    };
}

Action typeValue (const char* id, const char* text)
{
    return [id, text] (EditorHarness& h)
    {
        h.click (h.centreOf (id), {}, true);
        auto& field = h.access().control (id).getValueEditor();
        EXPECT_TRUE (h.access().control (id).isValueEntryOpen());
        field.selectAll();
        h.type (text);
        h.key (juce::KeyPress::returnKey);
    };
}

Action doubleClick (const char* id)
{
    return [id] (EditorHarness& h) { h.doubleClick (h.centreOf (id)); };
}

Action dragTrimUp()
{
    return [] (EditorHarness& h)
    {
        const auto from = onTrim (11.0f, 40.0f);
        h.drag (from, from + juce::Point<float> (0.0f, -trimDragPixels));
    };
}

Action wheelOnTrim()
{
    return [] (EditorHarness& h) { h.wheel (onTrim (11.0f, 30.0f), 0.0f, 0.2f); };
}

Action altClickTrim()
{
    return [] (EditorHarness& h) { h.click (onTrim (11.0f, 30.0f), Mods (Mods::altModifier)); };
}

Action arrowOnTrim (int keyCode)
{
    return [keyCode] (EditorHarness& h)
    {
        h.access().inputTrim()->grabKeyboardFocus();
        h.key (keyCode);
    };
}

Action doubleClickTrim()
{
    return [] (EditorHarness& h) { h.doubleClick (onTrim (11.0f, 30.0f)); };
}

struct Sequence
{
    const char* name;
    std::vector<std::pair<const char*, float>> start;
    std::vector<Gesture> gestures;
};

void PrintTo (const Sequence& s, std::ostream* os) { *os << s.name; }

// The trim's value snaps to 0.1 dB.
constexpr float trimTolerance = (0.05f + 1.0e-4f) / 36.0f;

std::vector<Sequence> sequences()
{
    return {
        { "TwoWheelNotchesOnOneKnob",
          { { "tone", 0.5f } },
          { gesture ("wheel", wheelUp ("tone"), "tone", 0.51f),
            gesture ("wheel", wheelUp ("tone"), "tone", 0.52f) } },
        { "TwoClicksOnOneSwitch",
          { { "delta", 0.0f } },
          { gesture ("click", click ("delta"), "delta", 1.0f),
            gesture ("click", click ("delta"), "delta", 0.0f) } },
        { "TwoDragsOnOneKnob",
          { { "drive", 0.25f } },
          { gesture ("drag", dragUp ("drive", 50), "drive", 0.5f),
            gesture ("drag", dragUp ("drive", 50), "drive", 0.75f) } },
        { "TwoArrowKeysOnOneKnob",
          { { "mix", 0.5f } },
          { gesture ("up", arrowUp ("mix"), "mix", 0.51f),
            gesture ("up", arrowUp ("mix"), "mix", 0.52f) } },
        { "TwoMenuChoicesOnOneSelector",
          { { "scSource", 0.0f } },
          { gesture ("External", chooseFromMenu ("scSource", "External"), "scSource", 1.0f),
            gesture ("Internal", chooseFromMenu ("scSource", "Internal"), "scSource", 0.0f) } },
        { "TwoClicksOnTheSlide",
          { { "shape", 0.2f } },
          // The slide jumps to the pressed point: (x - 5) / (78 - 10).
          { gesture ("click at 39", clickAt ("shape", 39, 9), "shape", 0.5f, 1, 0.0005f),
            gesture ("click at 56", clickAt ("shape", 56, 9), "shape", 0.75f, 1, 0.0005f) } },
        { "OneKnobThenAnother",
          { { "mix", 1.0f }, { "drive", 0.25f } },
          { gesture ("mix drag", dragUp ("mix", -40), "mix", 0.8f),
            gesture ("drive drag", dragUp ("drive", 50), "drive", 0.5f) } },
        { "WheelOnOneControlThenASwitchClick",
          { { "oversample", 2.0f / 3.0f }, { "bypass", 0.0f } },
          { gesture ("wheel", wheelUp ("oversample"), "oversample", 1.0f),
            gesture ("click", click ("bypass"), "bypass", 1.0f) } },
        { "TypedValueRightAfterADrag",
          { { "drive", 0.25f } },
          { gesture ("drag", dragUp ("drive", 50), "drive", 0.5f),
            gesture ("typed 36", typeValue ("drive", "36"), "drive", 0.75f) } },
        { "DragThenDoubleClickToTheDefault",
          { { "drive", 0.25f } },
          // The double-click's two presses open and close gestures that change nothing.
          { gesture ("drag", dragUp ("drive", 50), "drive", 0.5f),
            gesture ("double-click", doubleClick ("drive"), "drive", 0.25f, 3) } },
        { "TrimDragRightAfterAKnobDrag",
          { { "drive", 0.25f } },
          { gesture ("drive drag", dragUp ("drive", 50), "drive", 0.5f),
            gesture ("trim drag", dragTrimUp(), "inGain", trimValue (trimDragDb), 1, trimTolerance) } },
        { "TrimDragRightAfterASlideClick",
          { { "shape", 0.2f } },
          { gesture ("slide click", clickAt ("shape", 39, 9), "shape", 0.5f, 1, 0.0005f),
            gesture ("trim drag", dragTrimUp(), "inGain", trimValue (trimDragDb), 1, trimTolerance) } },
        { "KnobDragRightAfterATrimDrag",
          { { "drive", 0.25f } },
          { gesture ("trim drag", dragTrimUp(), "inGain", trimValue (trimDragDb), 1, trimTolerance),
            gesture ("drive drag", dragUp ("drive", 50), "drive", 0.5f) } },
        { "TrimDragThenAltClickReset",
          { { "inGain", trimValue (-9.5f) } },
          { gesture ("trim drag", dragTrimUp(), "inGain", trimValue (-9.5f + trimDragDb), 1, trimTolerance),
            gesture ("alt-click", altClickTrim(), "inGain", trimValue (0.0f), 1, trimTolerance) } },
        { "TrimDragThenDoubleClickReset",
          { { "inGain", trimValue (-9.5f) } },
          { gesture ("trim drag", dragTrimUp(), "inGain", trimValue (-9.5f + trimDragDb), 1, trimTolerance),
            gesture ("double-click", doubleClickTrim(), "inGain", trimValue (0.0f), 3, trimTolerance) } },
        // A notch moves the slider 0.15 of its length per unit of wheel, at least one 0.1 dB step:
        // 0.2 x 0.15 x 36 dB = 1.08 dB, snapped to 0.1 dB.
        { "TwoArrowKeysOnTheTrim",
          { { "inGain", trimValue (0.0f) } },
          { gesture ("up", arrowOnTrim (juce::KeyPress::upKey), "inGain", trimValue (0.1f), 1, trimTolerance),
            gesture ("down", arrowOnTrim (juce::KeyPress::downKey), "inGain", trimValue (0.0f), 1, trimTolerance) } },
        { "TrimDragThenAnArrowKey",
          { { "inGain", trimValue (-9.5f) } },
          { gesture ("trim drag", dragTrimUp(), "inGain", trimValue (-9.5f + trimDragDb), 1, trimTolerance),
            gesture ("up", arrowOnTrim (juce::KeyPress::upKey), "inGain", trimValue (-9.5f + trimDragDb + 0.1f), 1,
                     trimTolerance) } },
        { "TwoWheelNotchesOnTheTrim",
          { { "inGain", trimValue (0.0f) } },
          { gesture ("wheel", wheelOnTrim(), "inGain", trimValue (1.1f), 1, trimTolerance),
            gesture ("wheel", wheelOnTrim(), "inGain", trimValue (2.2f), 1, trimTolerance) } },
        { "TrimResetThenASwitchClick",
          { { "inGain", trimValue (-9.5f) }, { "cut", 0.0f } },
          { gesture ("alt-click", altClickTrim(), "inGain", trimValue (0.0f), 1, trimTolerance),
            gesture ("click", clickAt ("cut", 47, 47), "cut", 1.0f) } },
    };
}

class GestureUndoStepsOnScreen : public ::testing::TestWithParam<Sequence>
{
protected:
    EditorHarness h;

    void SetUp() override
    {
        h.openForGestures();
        h.stopStateTimer();
    }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (auto* p : h.processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    void expectValues (const std::vector<float>& expected, float tolerance)
    {
        const auto& parameters = h.processor.getParameters();
        for (size_t i = 0; i < expected.size(); ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
            EXPECT_NEAR (parameters[(int) i]->getValue(), expected[i], tolerance)
                << (p != nullptr ? p->paramID : juce::String (i));
        }
    }
};
} // namespace

TEST_P (GestureUndoStepsOnScreen, EachUndoRevertsExactlyOneGesture)
{
    const auto& sequence = GetParam();
    for (const auto& [id, value] : sequence.start)
        h.setValue (id, value);

    // The values before each gesture, as each Undo must bring them back.
    std::vector<std::vector<float>> before;
    std::map<int, int> expectedPairs;
    for (const auto& g : sequence.gestures)
    {
        SCOPED_TRACE (g.what);
        before.push_back (allValues());
        g.act (h);
        EXPECT_NEAR (h.value (g.id), g.after, g.tolerance);
        expectedPairs[h.indexOf (g.id)] += g.hostPairs;
    }

    // The host heard each gesture as its own begin/end pair, and nothing of other parameters.
    for (const auto& [index, pairs] : expectedPairs)
        EXPECT_TRUE (h.host.isGestures (index, pairs)) << h.processor.getParameters()[index]->getName (40);
    for (const auto& e : h.host.events)
        EXPECT_EQ (expectedPairs.count (e.index), 1u) << "parameter " << e.index;

    // No flush anywhere: the Undo button is pressed right away, once per gesture.
    for (size_t i = before.size(); i-- > 0;)
    {
        SCOPED_TRACE ("undo of " + juce::String (sequence.gestures[i].what));
        h.click (undoButton);
        expectValues (before[i], sequence.gestures[i].tolerance);
    }

    // Nothing is left to undo, and nothing lands once the state records what is pending.
    h.flush();
    EXPECT_FALSE (h.undo().canUndo());
    expectValues (before.front(), 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Editor, GestureUndoStepsOnScreen, ::testing::ValuesIn (sequences()),
                          [] (const ::testing::TestParamInfo<Sequence>& info)
                          { return std::string (info.param.name); });
