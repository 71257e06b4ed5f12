#include "editor/TarnelAction.h"

TarnelAction::TarnelAction (const juce::String& title, std::function<void()> cb, bool onPress)
    : callback (std::move (cb)), fireOnPress (onPress)
{
    setTitle (title);
    setTooltip ({});
    setWantsKeyboardFocus (true);
}

TarnelAction::~TarnelAction()
{
    callback = nullptr;
}

// Neither handler looks at the button: the preset bar opens its menu on a right press too.
void TarnelAction::mouseDown (const juce::MouseEvent&)
{
    if (fireOnPress && callback)
        callback();
}

void TarnelAction::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off the button and released outside is a change of mind.
    if (! fireOnPress && getLocalBounds().contains (event.getPosition()) && callback)
        callback();
}

bool TarnelAction::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        if (callback)
            callback();
        return true;
    }
    return false;
}
