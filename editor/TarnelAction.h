#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A transparent header button: the faceplate draws it (finding it by its title) and this only
// turns a press, a release inside or Return/Space into one call of its callback.
class TarnelAction : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    TarnelAction (const juce::String& title, std::function<void()> callback, bool fireOnPress);
    ~TarnelAction() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool firesOnPress() const noexcept { return fireOnPress; }

private:
    std::function<void()> callback;
    bool fireOnPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelAction)
};
