#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/PresetState.h"

#include <memory>

namespace mordale
{
// The input gain fader beside the input meter: the one child of the faceplate that is a real
// slider and paints itself.
class InputTrimControl : public juce::Slider
{
public:
    // Fixes where the track lies inside the component, whatever its size, so the drag travel
    // matches the drawn well.
    class Appearance : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    InputTrimControl (quarn::PresetState& state, const juce::Font& font);
    ~InputTrimControl() override;

    static constexpr const char* tooltipText =
        "Input gain before processing. Double-click resets to 0 dB; Shift-drag for fine adjustment.";

private:
    // A drag, a wheel notch and a reset each open their own undo transaction; the parameter state
    // records changes into the history only when flushed, so the trim flushes it before a gesture
    // begins and after its last change. The slider calls these before telling its attachment.
    void startedDragging() override;
    void stoppedDragging() override;

    Appearance appearance;
    juce::Font labelFont;
    juce::Image capImage;
    quarn::PresetState& presetState;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputTrimControl)
};
} // namespace mordale
