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

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Where the component stands on the faceplate; paint draws in faceplate coordinates.
    static constexpr float originX = 316.0f, originY = 349.0f;

    // The cap's centre height on the faceplate for a gain in dB: 412 at -24 dB, 382 at 0 dB,
    // 367 at +12 dB. The track is this many units long.
    static constexpr float trackLength = 45.0f;
    static float capCentreY (float gainDb) noexcept { return 412.0f - (gainDb + 24.0f) / 36.0f * trackLength; }

    // The value text under the fader: a plus sign above 0 dB, one decimal place.
    static juce::String valueText (float gainDb);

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
