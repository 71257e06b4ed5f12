#pragma once

#include "lookandfeel/KnobFrameBank.h"
#include "lookandfeel/QuarnLookAndFeel.h"

#include <memory>

namespace skin
{
// The faceplate's small knobs: a pre-rendered graphite knob chosen from the shared 241-frame bank,
// with a glowing value arc in the instance's accent. It draws nothing else; labels and values are
// the faceplate's.
class GraphiteKnobLookAndFeel : public quarn::LookAndFeel
{
public:
    // The first instance in the process renders the shared frame bank and the knob shadow images.
    explicit GraphiteKnobLookAndFeel (juce::Colour accent);
    ~GraphiteKnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    const juce::Colour accent;
    const std::shared_ptr<const altered::knob::FrameBank> frameBank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphiteKnobLookAndFeel)
};
} // namespace skin
