#include "editor/InputTrimControl.h"
#include "engine/ParameterIds.h"

namespace mordale
{
juce::Slider::SliderLayout InputTrimControl::Appearance::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 18, 23, 45 };
    layout.textBoxBounds = {};
    return layout;
}

InputTrimControl::InputTrimControl (quarn::PresetState& state, const juce::Font& font)
    : labelFont (font),
      presetState (state)
{
    setLookAndFeel (&appearance);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (-24.0, 12.0, 0.1);
    // A click alone must not move the cap to the mouse; only a drag changes the gain.
    setSliderSnapsToMousePosition (false);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // Velocity mode stays off; holding Shift swaps into it for fine adjustment.
    setVelocityModeParameters (0.15, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    setComponentID (ParameterIds::inGain);
    setName ("Input gain");
    setTitle ("Input gain");
    setWantsKeyboardFocus (true);
    setPopupMenuEnabled (false);
    setTooltip (tooltipText);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParameterIds::inGain, *this);
}

InputTrimControl::~InputTrimControl()
{
    attachment.reset();
    setLookAndFeel (nullptr);
}

void InputTrimControl::startedDragging()
{
    presetState.recordPendingChanges();
}

void InputTrimControl::stoppedDragging()
{
    presetState.recordPendingChanges();
}
} // namespace mordale
