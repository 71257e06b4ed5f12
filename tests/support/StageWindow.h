#pragma once

// A plain window on the virtual display for look-and-feel tests that need what only a window
// gives: real keyboard focus, and the mouse over a component as a user's would be. Nothing pumps
// messages after it opens, so no event of the display's own can change what a test set up.
#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

struct StageWindow
{
    juce::Component window;
    juce::int64 now = juce::Time::currentTimeMillis();
    const juce::Point<int> pointerAtStart = juce::Desktop::getMousePosition();

    StageWindow (int width, int height)
    {
        window.setBounds (40, 40, width, height);
        window.addToDesktop (0);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // The pointer goes back, so that it rests over no later test's window.
    ~StageWindow()
    {
        juce::Desktop::setMousePosition (pointerAtStart);
        window.removeFromDesktop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    void add (juce::Component& child, juce::Rectangle<int> bounds)
    {
        window.addAndMakeVisible (child);
        child.setBounds (bounds);
    }

    // The mouse moves, no button held, to a point of the window: the display's pointer, which is
    // where the framework asks whether the mouse is over a component, and the window's motion
    // event, which tells it which component is under the mouse.
    void moveMouseTo (juce::Point<int> p)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            throw std::runtime_error ("the stage has no window");
        juce::Desktop::setMousePosition (window.localPointToGlobal (p));
        now += 10;
        juce::ModifierKeys::currentModifiers = {};
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now);
    }

    static juce::Component* componentUnderMouse()
    {
        return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    }

    // The component as it paints itself now, with its children, one pixel per unit.
    static juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }
};
