#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnel_ui
{
// Tooltips as a small dark rounded box of at most two balanced lines, in JUCE's default font.
class TooltipStyle : public juce::LookAndFeel_V4
{
public:
    TooltipStyle() = default;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // The one layout both measuring and drawing use, so that the box always fits its text.
    static juce::TextLayout createLayout (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipStyle)
};

// The text re-flowed onto one line when short, else onto two lines of about equal width.
juce::String wrapTooltipText (const juce::String& text);
} // namespace tarnel_ui
