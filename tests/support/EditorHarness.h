#pragma once

#include "editor/TarnelEditor.h"
#include "engine/TarnelProcessor.h"
#include "support/HostRecorder.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The one door the editor tests have into the editor's private parts.
struct TarnelEditorTestAccess
{
    TarnelEditor& e;

    juce::OwnedArray<TarnelControl>& controls() { return e.controls; }
    juce::OwnedArray<TarnelAction>& actions() { return e.actions; }
    mordale::InputTrimControl* inputTrim() { return e.inputTrim.get(); }
    TarnelAction* presetMenuAction() { return e.presetMenuAction; }
    juce::TooltipWindow& tooltipWindow() { return e.tooltipWindow; }
    quarn::BarComboLookAndFeel& barComboLookAndFeel() { return e.barComboLookAndFeel; }
    tarnel_ui::TooltipStyle& tooltipStyle() { return e.tooltipStyle; }
    bool isTimerRunning() const { return e.isTimerRunning(); }
    int getTimerInterval() const { return e.getTimerInterval(); }
    void stopTimer() { e.stopTimer(); }
    // One refresh, taking "now" from the editor's clock as the real timer does.
    void timerTick() { e.timerCallback(); }
    std::uint64_t lastStateHash() const { return e.lastStateHash; }
    const juce::String& followedParameterId() const { return e.followedParameterId; }

    struct Watched
    {
        const std::atomic<float>* rawValue;
        float lastValue;
        juce::String paramID;
    };

    std::vector<Watched> watched() const
    {
        std::vector<Watched> out;
        for (const auto& w : e.watchedParameters)
            out.push_back ({ w.rawValue, w.lastValue, w.paramID });
        return out;
    }

    // Makes a watched entry look stale, as if its parameter had moved since the last tick.
    void forgetWatchedValue (const juce::String& paramID)
    {
        for (auto& w : e.watchedParameters)
            if (w.paramID == paramID)
                w.lastValue = -1000.0f;
    }

    TarnelControl& control (const juce::String& paramID)
    {
        for (auto* c : e.controls)
            if (c->getParameter().paramID == paramID)
                return *c;
        throw std::runtime_error ("no control for " + paramID.toStdString());
    }

    TarnelAction& action (const juce::String& title)
    {
        for (auto* a : e.actions)
            if (a->getTitle() == title)
                return *a;
        throw std::runtime_error ("no action " + title.toStdString());
    }
};

// A processor with its editor open in a real desktop window. Mouse, wheel and keys go in through
// the window's peer at design coordinates of the faceplate mapped through the editor's scale,
// exactly as a user's input arrives; time advances by hand so that double-clicks happen only when
// a test asks for one.
struct EditorHarness
{
    TarnelProcessor processor;
    HostRecorder host;
    std::unique_ptr<TarnelEditor> editor;
    juce::int64 now = juce::Time::currentTimeMillis();

    EditorHarness()
    {
        editor.reset (dynamic_cast<TarnelEditor*> (processor.createEditorIfNeeded()));
        processor.addListener (&host);
    }

    ~EditorHarness()
    {
        editor.reset();
        pump (10);
        processor.removeListener (&host);
    }

    TarnelEditorTestAccess access() { return { *editor }; }
    TarnelPanel& panel() { return editor->getPanel(); }
    quarn::PresetState& state() { return processor.getPresetState(); }
    juce::UndoManager& undo() { return processor.getUndoManager(); }

    void openWindow()
    {
        parkPointer();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        pump (20);
        deliverWindowEvents();
    }

    // The system pointer stays wherever the last test on the display left it, and JUCE asks its
    // live position whether the mouse is over a component: it goes to a corner the window does
    // not cover, so that only the events a test sends point at anything.
    void parkPointer()
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        const juce::Point<int> corner (screen.getRight() - 1, screen.getBottom() - 1);
        if (! screen.isEmpty() && ! editor->getScreenBounds().contains (corner))
            juce::Desktop::setMousePosition (corner);
    }

    // Has JUCE handle every event the display has sent the window so far (its exposure and
    // focus, the pointer's crossings), waiting for the answer to a notice sent after them; left
    // alone, they may wait in the connection's queue until some later event wakes it, and land
    // in the middle of what a test counts.
    void deliverWindowEvents()
    {
        struct Arrival : juce::ComponentListener
        {
            bool arrived = false;
            void componentBroughtToFront (juce::Component&) override { arrived = true; }
        } arrival;

        editor->addComponentListener (&arrival);
        const auto window = (unsigned long) (juce::pointer_sized_uint) peer().getNativeHandle();
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        // A notice taken into the queue by one of JUCE's own requests waits like the others: a
        // fresh one now and then wakes the connection again.
        for (int k = 0; ! arrival.arrived && juce::Time::getMillisecondCounter() < deadline; ++k)
        {
            if (k % 10 == 0 && ! sendStackingNotice (window))
                break;
            pump (5);
        }
        editor->removeComponentListener (&arrival);
        EXPECT_TRUE (arrival.arrived) << "the window's events were not delivered";
    }

    // The window open, the refresh stopped (tests tick by hand), the undo history and the host's
    // log empty: ready for gestures whose every effect the test can count.
    void openForGestures()
    {
        openWindow();
        access().stopTimer();
        settle();
    }

    juce::ComponentPeer& peer()
    {
        auto* p = editor->getPeer();
        if (p == nullptr)
            throw std::runtime_error ("the editor has no window");
        return *p;
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::RangedAudioParameter& param (const char* id) { return *state().getParameter (id); }
    float value (const char* id) { return param (id).getValue(); }
    int indexOf (const char* id) { return param (id).getParameterIndex(); }

    // Sets a value as a host's automation would, then lets the state record it and starts the
    // test from an empty undo history and a clean host log.
    void setValue (const char* id, float normalised)
    {
        param (id).setValueNotifyingHost (normalised);
        settle();
    }

    void settle()
    {
        state().copyState();
        undo().clearUndoHistory();
        host.clear();
    }

    // What the parameter state's own timer does between gestures.
    void flush() { state().copyState(); }

    // From here on nothing records parameter changes into the undo history behind the test's
    // back: gestures come faster than any tick of the state's own timer would, however long the
    // test pumps messages in between.
    void stopStateTimer()
    {
        // The state keeps its timer as a private base; an old-style cast is the one way to it.
        ((juce::Timer*) &state())->stopTimer();
    }

    juce::Point<float> toPeer (juce::Point<float> design) const
    {
        // The peer sits at the editor's origin, and only the faceplate carries a transform.
        return design * editor->getPanelScale();
    }

    void mouse (juce::Point<float> design, juce::ModifierKeys mods)
    {
        now += 10;
        // The platform's window takes the keyboard modifiers from the event before handing it on;
        // mouse events read them from here.
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (design), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    }

    static juce::ModifierKeys withButton (juce::ModifierKeys mods, bool right)
    {
        return mods.withFlags (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    }

    // Separate presses never make a double-click.
    void startGesture() { now += 2000; }

    void moveTo (juce::Point<float> design, juce::ModifierKeys mods = {}) { mouse (design, mods); }

    // Moves the system's pointer there too: JUCE asks its live position whether the mouse is over
    // a component (isMouseOver), which events sent to the peer alone do not move.
    void pointTo (juce::Point<float> design)
    {
        juce::Desktop::setMousePosition (editor->localPointToGlobal (toPeer (design)).roundToInt());
        pump (20);
        // The crossing and motion of the pointer's jump are handled now, not at some later tick.
        deliverWindowEvents();
        moveTo (design);
    }

    void press (juce::Point<float> design, juce::ModifierKeys mods = {}, bool right = false)
    {
        startGesture();
        mouse (design, mods);
        mouse (design, withButton (mods, right));
    }

    void dragTo (juce::Point<float> design, juce::ModifierKeys mods = {}, bool right = false)
    {
        mouse (design, withButton (mods, right));
    }

    void release (juce::Point<float> design, juce::ModifierKeys mods = {}) { mouse (design, mods); }

    void click (juce::Point<float> design, juce::ModifierKeys mods = {}, bool right = false)
    {
        press (design, mods, right);
        release (design, mods);
    }

    // A press, a drag in even steps to the end point, and a release there.
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {}, int steps = 8)
    {
        press (from, mods);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps), mods);
        release (to, mods);
    }

    void doubleClick (juce::Point<float> design, juce::ModifierKeys mods = {})
    {
        click (design, mods);
        mouse (design, withButton (mods, false));
        mouse (design, mods);
    }

    void wheel (juce::Point<float> design, float deltaX, float deltaY)
    {
        startGesture();
        mouse (design, {});
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        now += 10;
        juce::ModifierKeys::currentModifiers = {};
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (design), now, details);
    }

    bool key (int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        juce::ModifierKeys::currentModifiers = mods;
        const bool used = peer().handleKeyPress (juce::KeyPress (keyCode, mods, character));
        juce::ModifierKeys::currentModifiers = {};
        // A text field answers Return and Escape through its own message.
        pump (20);
        return used;
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key ((int) c, {}, c);
    }

    // Design point at the middle of a control.
    juce::Point<float> centreOf (const juce::String& paramID)
    {
        return access().control (paramID).getBounds().toFloat().getCentre();
    }
};

// An open popup menu, read through its accessibility handlers as a screen reader reads it.
struct OpenMenu
{
    struct Item
    {
        juce::String title;
        bool ticked;
        bool pressable;
        juce::AccessibilityHandler* handler;
    };

    juce::Component* window = nullptr;
    std::vector<Item> items;

    static OpenMenu find()
    {
        OpenMenu menu;
        menu.window = juce::Component::getCurrentlyModalComponent();
        if (menu.window == nullptr)
            return menu;
        for (auto* child : menu.window->getChildren())
            if (auto* h = child->getAccessibilityHandler())
                menu.items.push_back ({ h->getTitle(), h->getCurrentState().isChecked(),
                                        h->getActions().contains (juce::AccessibilityActionType::press), h });
        return menu;
    }

    bool isOpen() const { return window != nullptr; }

    std::vector<juce::String> titles() const
    {
        std::vector<juce::String> out;
        for (const auto& i : items)
            out.push_back (i.title);
        return out;
    }

    std::vector<juce::String> tickedTitles() const
    {
        std::vector<juce::String> out;
        for (const auto& i : items)
            if (i.ticked)
                out.push_back (i.title);
        return out;
    }

    // Picks an item as a click would, then lets the menu's result arrive.
    bool choose (const juce::String& title) const
    {
        for (const auto& i : items)
            if (i.title == title && i.pressable)
            {
                i.handler->getActions().invoke (juce::AccessibilityActionType::press);
                EditorHarness::pump (50);
                return true;
            }
        return false;
    }

    static void dismiss()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EditorHarness::pump (50);
    }
};
