#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quarn
{
// The framework's base look: the embedded Geist faces, the dark palette scheme, and the framework's
// own toggle buttons, combo boxes, label fonts and rotary sliders. Every instance makes its own
// typefaces, so instances never depend on one another's lifetime.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Typeface::Ptr monoRegular;
    juce::Typeface::Ptr monoMedium;
    juce::Typeface::Ptr semiBold;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

// One cell of a segmented bar: dark rim, graded face, highlight and shadow lines, and a divider
// where a square right end meets the next cell. Shared by the bar combo box and the faceplate's
// header buttons.
void drawBarBackground (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize, bool roundLeft,
                        bool roundRight, bool pressed);
} // namespace quarn
