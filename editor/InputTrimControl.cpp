#include "editor/InputTrimControl.h"
#include "editor/InsetWell.h"
#include "engine/ParameterIds.h"
#include "lookandfeel/ImageToolkit.h"
#include "lookandfeel/Palette.h"

#include <cmath>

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
      capImage (skin::renderFaderCap()),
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
    // A plain drag runs the full range over the track's own length, so the cap stays under the
    // pointer; the framework's default of 250 pixels would leave it far behind on a fader this small.
    setMouseDragSensitivity ((int) trackLength);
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

juce::String InputTrimControl::valueText (float gainDb)
{
    return (gainDb > 0.0f ? "+" : "") + juce::String (gainDb, 1);
}

void InputTrimControl::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::translation (-originX, -originY));

    const float v = (float) getValue();
    const juce::Colour accent (0xff42b9ff);
    const float capY = capCentreY (v);
    constexpr float zeroY = 382.0f;

    drawInsetWell (g, { 324.5f, 363.0f, 6.0f, 53.0f });
    g.setColour (juce::Colour (0xff101214));
    g.fillRoundedRectangle ({ 325.9f, 365.0f, 3.2f, 49.0f }, 1.6f);

    // The bar grows from the 0 dB point toward the cap, up for gain and down for cut.
    if (std::abs (v) > 0.01f)
    {
        juce::Path bar;
        bar.startNewSubPath (327.5f, zeroY);
        bar.lineTo (327.5f, capY);
        g.setColour (accent.withAlpha (0.07f));
        g.strokePath (bar, juce::PathStrokeType (3.0f));
        g.setColour (accent.withAlpha (0.32f));
        g.strokePath (bar, juce::PathStrokeType (1.6f));
        g.setColour (accent.interpolatedWith (juce::Colours::white, 0.6f));
        g.strokePath (bar, juce::PathStrokeType (0.55f));
    }

    g.setColour (Palette::textSecondary.withAlpha (0.7f));
    g.drawLine (333.0f, zeroY, 335.0f, zeroY, 0.6f);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle ({ 323.0f, capY - 5.5f, 10.0f, 13.0f }, 3.0f);
    g.drawImage (capImage, { 322.5f, capY - 6.5f, 10.0f, 13.0f }, juce::RectanglePlacement::stretchToFit);
    g.setColour (accent.interpolatedWith (juce::Colours::white, 0.55f));
    g.drawLine (325.2f, capY, 329.8f, capY, 0.65f);

    g.setFont (labelFont.withHeight (6.5f));
    g.setColour (Palette::textSecondary);
    g.drawText ("dB", juce::Rectangle<float> (318.0f, 351.0f, 19.0f, 8.0f), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xffc3d4dc));
    g.drawText (valueText (v), juce::Rectangle<float> (318.0f, 423.0f, 19.0f, 9.0f), juce::Justification::centred, true);
}

bool InputTrimControl::keyPressed (const juce::KeyPress& key)
{
    // The slider steps on an arrow key without telling its listeners, so the attachment would
    // send the host no gesture and the change would join the previous gesture's undo step.
    const bool step = ! key.getModifiers().isAnyModifierKeyDown()
                      && (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey
                          || key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey);
    if (! step)
        return juce::Slider::keyPressed (key);

    const ScopedDragNotification gesture (*this);
    return juce::Slider::keyPressed (key);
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
