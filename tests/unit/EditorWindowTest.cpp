// The editor window: its size and resizing, the faceplate's scale, what lies on the faceplate and
// in which order, and that opening and closing it leaves nothing behind.
#include "support/EditorHarness.h"

#include <cmath>

namespace
{
struct ChildExpect
{
    const char* id;     // the parameter id, or the title of an action
    const char* title;  // accessibility title
    int x, y, w, h;
    int kind;           // -1 for the trim and the actions
    const char* tooltip;
};

// Child order on the faceplate and each child's place, as the layout gives them; the five
// controls of the ghost row sit 6 units above where the layout first names them.
const ChildExpect faceplateChildren[] = {
    { "drive", "Drive", 34, 198, 96, 94, 0, "" },
    { "mix", "Mix", 153, 276, 50, 49, 0, "" },
    { "bias", "Bias", 141, 177, 50, 49, 0, "Saturation asymmetry" },
    { "tone", "Tone", 192, 197, 50, 49, 0, "High / low frequency focus" },
    { "character", "Character", 203, 255, 50, 49, 0, "Colors the harmonics" },
    { "shape", "Shape", 41, 308, 78, 18, 1, "Shapes the saturation curve" },
    { "delta", "Delta audition", 152, 251, 37, 20, 3, "Auditions wet/dry difference" },
    { "cut", "Engage", 290, 199, 94, 94, 3, "Starts groove movement" },
    { "grooveDuration", "Groove Duration", 374, 208, 78, 76, 5, "One complete groove cycle, from 1/16 note to 8 bars." },
    { "radius", "Radius", 406, 171, 50, 49, 0, "Groove depth and coloration" },
    { "cutter", "Damping", 433, 222, 51, 49, 0, "Tame high-frequency peaks" },
    { "scSource", "Sidechain source", 278, 304, 88, 22, 3, "INT internal sidechain;\nEXT external sidechain." },
    { "duck", "Sidechain depth", 363, 286, 42, 40, 0, "Sidechain treble reduction" },
    { "duckAttack", "Sidechain attack", 402, 286, 42, 40, 0, "" },
    { "duckRelease", "Sidechain release", 441, 286, 42, 40, 0, "" },
    { "ghost", "Ghost", 173, 375, 50, 48, 0, "Adds worn echoes" },
    { "air", "Air", 232, 375, 50, 49, 0, "Add upper harmonics" },
    { "ghostMemory", "Memory", 113, 368, 54, 52, 2, "Echo persistence and wear" },
    { "ghostTime", "Ghost Rotation", 18, 403, 84, 17, 4, "Ghost echo spacing" },
    { "outGain", "Output", 385, 375, 50, 49, 0, "" },
    { "oversample", "Oversampling", 231, 51, 40, 16, 4, "Reduces aliasing. Restart host audio to apply." },
    { "inGain", "Input gain", 316, 349, 25, 84, -1,
      "Input gain before processing. Double-click resets to 0 dB; Shift-drag for fine adjustment." },
    { "bypass", "Bypass", 446, 9, 39, 27, 3, "" },
    { "Undo", "Undo", 228, 9, 30, 27, -1, "" },
    { "Save preset", "Save preset", 258, 9, 30, 27, -1, "" },
    { "Choose preset", "Choose preset", 288, 9, 158, 27, -1, "" },
};
} // namespace

TEST (EditorWindow, OpensAtItsDefaultSizeWithTheFaceplateScaledToFit)
{
    EditorHarness h;
    EXPECT_EQ (h.editor->getWidth(), 594);
    EXPECT_EQ (h.editor->getHeight(), 548);

    // The smaller of 548 / 457 and 594 / 495 = 1.2.
    const float s = 548.0f / 457.0f;
    EXPECT_FLOAT_EQ (h.editor->getPanelScale(), s);
    EXPECT_EQ (h.panel().getBounds(), juce::Rectangle<int> (0, 0, 495, 457));
    EXPECT_TRUE (h.panel().getTransform() == juce::AffineTransform::scale (s));
}

TEST (EditorWindow, ResizesWithinItsLimitsAtTheFaceplatesAspect)
{
    EditorHarness h;
    EXPECT_TRUE (h.editor->isResizable());

    auto* constrainer = h.editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 594);
    EXPECT_EQ (constrainer->getMinimumHeight(), 548);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1188);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1097);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 495.0 / 457.0);

    struct Request
    {
        int w, h;
    };
    // Inside the range, beyond either limit, and off the aspect in both directions.
    for (const auto r : { Request { 800, 800 }, Request { 1000, 600 }, Request { 3000, 3000 }, Request { 100, 100 },
                          Request { 700, 2000 }, Request { 990, 914 } })
    {
        SCOPED_TRACE (juce::String (r.w) + "x" + juce::String (r.h));
        auto bounds = juce::Rectangle<int> (0, 0, r.w, r.h);
        constrainer->checkBounds (bounds, h.editor->getBounds(), { 0, 0, 10000, 10000 }, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 594);
        EXPECT_LE (bounds.getWidth(), 1188);
        EXPECT_GE (bounds.getHeight(), 548);
        EXPECT_LE (bounds.getHeight(), 1097);
        // Whole pixels keep the aspect to within one pixel of height.
        EXPECT_NEAR ((double) bounds.getWidth() / (495.0 / 457.0), (double) bounds.getHeight(), 1.0);
    }
}

TEST (EditorWindow, FaceplateScaleFollowsTheWindowSize)
{
    struct Case
    {
        int w, h;
        float scale;
    };
    // 2x exactly; the largest size, where 1188 / 495 = 2.4 is below 1097 / 457; and a window
    // wider than the aspect, where the height decides.
    const Case cases[] = { { 594, 548, 548.0f / 457.0f }, { 990, 914, 2.0f }, { 1188, 1097, 2.4f }, { 1000, 600, 600.0f / 457.0f } };

    EditorHarness h;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        h.editor->setSize (c.w, c.h);
        EXPECT_FLOAT_EQ (h.editor->getPanelScale(), c.scale);
        EXPECT_EQ (h.panel().getBounds(), juce::Rectangle<int> (0, 0, 495, 457));
        // The faceplate's far corner lands where the scale puts it.
        const auto corner = h.editor->getLocalPoint (&h.panel(), juce::Point<float> (495.0f, 457.0f));
        EXPECT_NEAR (corner.x, 495.0f * c.scale, 1.0e-3f);
        EXPECT_NEAR (corner.y, 457.0f * c.scale, 1.0e-3f);
    }
}

TEST (EditorWindow, FaceplateChildrenInOrderWithTheirPlacesTitlesAndTooltips)
{
    EditorHarness h;
    const auto& children = h.panel().getChildren();
    ASSERT_EQ ((size_t) children.size(), std::size (faceplateChildren));

    for (size_t i = 0; i < std::size (faceplateChildren); ++i)
    {
        const auto& e = faceplateChildren[i];
        SCOPED_TRACE (e.id);
        auto* child = children[(int) i];
        EXPECT_TRUE (child->isVisible());
        EXPECT_EQ (child->getTitle(), e.title);
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (e.x, e.y, e.w, e.h));

        auto* tip = dynamic_cast<juce::SettableTooltipClient*> (child);
        ASSERT_NE (tip, nullptr);
        EXPECT_EQ (tip->getTooltip(), e.tooltip);

        if (auto* control = dynamic_cast<TarnelControl*> (child))
        {
            EXPECT_EQ (control->getParameter().paramID, e.id);
            EXPECT_EQ (control->getKind(), e.kind);
            EXPECT_TRUE (control->getWantsKeyboardFocus());
        }
        else if (auto* action = dynamic_cast<TarnelAction*> (child))
        {
            EXPECT_TRUE (action->getWantsKeyboardFocus());
            EXPECT_EQ (action->firesOnPress(), juce::String (e.id) == "Choose preset");
        }
        else
        {
            EXPECT_NE (dynamic_cast<mordale::InputTrimControl*> (child), nullptr);
            EXPECT_EQ (child->getComponentID(), e.id);
        }
    }

    // The preset menu opens at the preset bar.
    EXPECT_EQ (h.access().presetMenuAction(), &h.access().action ("Choose preset"));
    // Nothing but the faceplate and the (hidden) tooltip window on the editor itself.
    EXPECT_EQ (h.panel().getParentComponent(), h.editor.get());
}

TEST (EditorWindow, WatchesTheContinuousControlsForAutomation)
{
    TarnelProcessor processor;
    auto* drive = processor.getPresetState().getParameter ("drive");
    drive->setValueNotifyingHost (0.75f);
    std::unique_ptr<TarnelEditor> editor (dynamic_cast<TarnelEditor*> (processor.createEditorIfNeeded()));
    TarnelEditorTestAccess access { *editor };

    // Knobs, the slide, the ring and the fader in control order; no switch and no stepped choice.
    const char* expected[] = { "drive", "mix", "bias", "tone", "character", "shape", "grooveDuration", "radius",
                               "cutter", "duck", "duckAttack", "duckRelease", "ghost", "air", "ghostMemory", "outGain" };
    const auto watched = access.watched();
    ASSERT_EQ (watched.size(), std::size (expected));
    for (size_t i = 0; i < watched.size(); ++i)
    {
        SCOPED_TRACE (expected[i]);
        EXPECT_EQ (watched[i].paramID, expected[i]);
        EXPECT_EQ (watched[i].rawValue, processor.getPresetState().getRawParameterValue (expected[i]));
        EXPECT_EQ (watched[i].lastValue, watched[i].rawValue->load());
    }
    // Raw values, in the parameter's own units: 0.75 of 0..48 dB.
    EXPECT_FLOAT_EQ (watched[0].lastValue, 36.0f);
}

TEST (EditorWindow, LooksMenusTooltipsAndTimerAsConstructed)
{
    EditorHarness h;
    auto a = h.access();

    EXPECT_EQ (&h.editor->getLookAndFeel(), &a.barComboLookAndFeel());
    // The children and their menus inherit the editor's look.
    EXPECT_EQ (&a.control ("oversample").getLookAndFeel(), &a.barComboLookAndFeel());
    EXPECT_EQ (a.barComboLookAndFeel().tickColour, juce::Colour (0xffc7a1f5));
    EXPECT_EQ (a.barComboLookAndFeel().highlightFill, juce::Colour (0xff393040));
    EXPECT_EQ (a.barComboLookAndFeel().tickedFill, juce::Colour (0xff2e2933));

    EXPECT_EQ (&a.tooltipWindow().getLookAndFeel(), &a.tooltipStyle());
    EXPECT_EQ (a.tooltipWindow().getParentComponent(), h.editor.get());

    EXPECT_TRUE (a.isTimerRunning());
    EXPECT_EQ (a.getTimerInterval(), 1000 / 60);
}

TEST (EditorWindow, StartsFromThePresetNameWithAnEmptyReadout)
{
    TarnelProcessor processor;
    processor.getPresetState().setPresetName ("Warm Tape", nullptr);
    std::unique_ptr<TarnelEditor> editor (dynamic_cast<TarnelEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getPanel().displayedPresetName, "Warm Tape");
    EXPECT_TRUE (editor->getPanel().readoutText.isEmpty());
    EXPECT_TRUE (editor->getPanel().readoutParameterId.isEmpty());
    EXPECT_FALSE (editor->getPanel().presetMenuOpen);
}

namespace
{
struct HitCase
{
    float x, y;
    const char* expected;   // parameter id of the control that takes the press, or "" for none
};

// Points inside the engage button's square and the ring's rectangle: only the round label and
// the right part of the ring band with its duration box take the mouse; the knobs beside the
// ring keep theirs.
const HitCase hitCases[] = {
    { 337.0f, 246.0f, "cut" },             // platter centre
    { 382.0f, 246.0f, "cut" },             // 45 from the centre, inside the ring's rectangle but off its band
    { 292.0f, 201.0f, "" },                // corner of the engage square, 63.6 from the centre
    { 337.0f, 201.0f, "cut" },             // 45 above the centre
    { 398.0f, 246.0f, "grooveDuration" },  // on the band, straight right of the centre
    { 395.0f, 270.0f, "grooveDuration" },  // on the band below it (radius 62.8)
    { 410.0f, 250.0f, "grooveDuration" },  // the duration box
    { 432.0f, 241.0f, "grooveDuration" },  // inside the box's far corner
    { 450.0f, 280.0f, "" },                // ring rectangle, neither band nor box
    { 410.0f, 275.0f, "" },                // below the box, off the band
    { 376.0f, 210.0f, "grooveDuration" },  // near the band's inner edge (radius 53.1)
    { 380.0f, 240.0f, "cut" },             // inside the ring's rectangle, short of the band, on the label
    { 420.0f, 215.0f, "radius" },          // radius knob over the ring's rectangle
    { 445.0f, 250.0f, "cutter" },          // damping knob over the ring's rectangle
};
} // namespace

TEST (EditorOnScreen, PressesReachOnlyTheShapedPartsOfEngageAndRing)
{
    EditorHarness h;
    h.openWindow();
    auto source = juce::Desktop::getInstance().getMainMouseSource();

    for (const auto& c : hitCases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        h.moveTo ({ c.x, c.y });
        auto* under = source.getComponentUnderMouse();
        auto* control = dynamic_cast<TarnelControl*> (under);
        if (*c.expected == 0)
            EXPECT_EQ (under, &h.panel());
        else
        {
            ASSERT_NE (control, nullptr);
            EXPECT_EQ (control->getParameter().paramID, c.expected);
        }
    }
}

TEST (EditorOnScreen, PressOutsideTheRingsShapedPartsChangesNothing)
{
    EditorHarness h;
    h.openWindow();
    h.settle();
    h.click ({ 450.0f, 280.0f });
    h.drag ({ 450.0f, 280.0f }, { 450.0f, 200.0f });
    EXPECT_TRUE (h.host.events.empty());
    EXPECT_FALSE (OpenMenu::find().isOpen());
}

TEST (EditorOnScreen, OpensAndClosesRepeatedlyEvenWithAMenuOpen)
{
    auto& desktop = juce::Desktop::getInstance();
    EditorHarness::pump (20);
    const int windowsBefore = desktop.getNumComponents();

    TarnelProcessor processor;
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        juce::Component::SafePointer<juce::Component> menuWindow;
        {
            std::unique_ptr<TarnelEditor> editor (dynamic_cast<TarnelEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (0);
            editor->setVisible (true);
            EditorHarness::pump (10);

            // Round 0 closes with nothing open, then a choice menu, the groove duration menu
            // and a value entry.
            TarnelEditorTestAccess access { *editor };
            if (round == 1)
                access.control ("scSource").showChoiceMenu();
            else if (round == 2)
                access.control ("grooveDuration").showChoiceMenu();
            else if (round == 3)
                access.control ("drive").showValueEntry();
            if (round == 1 || round == 2)
            {
                menuWindow = OpenMenu::find().window;
                ASSERT_NE (menuWindow, nullptr);
                ASSERT_TRUE (menuWindow->isShowing());
            }
        }
        // At once, before any message is handled: no menu is left drawing for a closed editor.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_TRUE (menuWindow == nullptr || ! menuWindow->isVisible());

        EditorHarness::pump (50);
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    // The processor goes on working, and a new editor still opens.
    std::unique_ptr<juce::AudioProcessorEditor> last (processor.createEditorIfNeeded());
    EXPECT_EQ (last->getWidth(), 594);
}

TEST (EditorOnScreen, ClosingDeletesOpenDialogs)
{
    juce::Component::SafePointer<juce::AlertWindow> first, second;
    {
        EditorHarness h;
        h.openWindow();
        auto* dialog = new juce::AlertWindow ("Preset", "message", juce::MessageBoxIconType::NoIcon, h.editor.get());
        dialog->addButton ("OK", 0);
        h.editor->addDialog (dialog);
        dialog->enterModalState (true, nullptr, true);
        first = dialog;

        auto* gone = new juce::AlertWindow ("Preset", "closed already", juce::MessageBoxIconType::NoIcon, h.editor.get());
        h.editor->addDialog (gone);
        delete gone;

        auto* another = new juce::AlertWindow ("Preset", "second", juce::MessageBoxIconType::NoIcon, h.editor.get());
        h.editor->addDialog (another);
        second = another;
        ASSERT_NE (first, nullptr);
    }
    EditorHarness::pump (50);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// A control's tooltip appears once the mouse has rested on it, laid out by the tooltip style
// (one balanced line, or two) inside the editor; a control or button without one shows none.
// Where the tip stands follows the system pointer, which these tests do not move, so the check is
// on its size, which only the text and the style decide.
TEST (EditorOnScreen, RestingOnAControlShowsItsTooltipInTheTooltipStyle)
{
    EditorHarness h;
    h.openWindow();
    auto& tip = h.access().tooltipWindow();

    struct Case
    {
        juce::Point<float> at;   // design point to rest on
        const char* tooltip;     // "" for none
    };
    const Case cases[] = {
        { h.centreOf ("bias"), "Saturation asymmetry" },
        { h.centreOf ("scSource"), "INT internal sidechain;\nEXT external sidechain." },
        { h.centreOf ("drive"), "" },
        { { 243.0f, 22.0f }, "" },   // the "Undo" button
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip);
        h.moveTo (c.at);
        // Longer than the delay and a tick of the tooltip window's timer, with room to spare.
        for (int waited = 0; waited < 1000 && ! tip.isVisible(); waited += 50)
            EditorHarness::pump (50);

        if (*c.tooltip == 0)
        {
            EXPECT_FALSE (tip.isVisible());
            continue;
        }
        ASSERT_TRUE (tip.isVisible());
        const auto laidOut = h.access().tooltipStyle().getTooltipBounds (c.tooltip, {}, { 0, 0, 2000, 2000 });
        EXPECT_EQ (tip.getWidth(), laidOut.getWidth());
        EXPECT_EQ (tip.getHeight(), laidOut.getHeight());
        EXPECT_TRUE (h.editor->getLocalBounds().contains (tip.getBounds()));

        // Leaving for the bare faceplate hides it again.
        h.moveTo ({ 200.0f, 150.0f });
        for (int waited = 0; waited < 1000 && tip.isVisible(); waited += 50)
            EditorHarness::pump (50);
        EXPECT_FALSE (tip.isVisible());
    }
}
