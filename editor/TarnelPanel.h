#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lookandfeel/QuarnLookAndFeel.h"

#include <cstdint>

class TarnelProcessor;

// The faceplate: one component of fixed design size that draws the whole visible surface of the
// editor and holds the interactive children in its design coordinates. The editor writes the
// readout and preset-name state here; painting reads it.
class TarnelPanel : public juce::Component
{
public:
    static constexpr int designWidth = 495;
    static constexpr int designHeight = 457;

    explicit TarnelPanel (TarnelProcessor& processor);
    ~TarnelPanel() override;

    void paint (juce::Graphics& g) override;

    // A fold of everything the static parts of the faceplate show: parameter values, preset
    // name, menu state, readout parameter, ducking indicator, groove duration text and each
    // child's visibility, hover and press. Unchanged means only the live regions need painting.
    std::uint64_t getStateHash() const;

    // Its typefaces are the faces of the faceplate's texts.
    quarn::LookAndFeel knobLook;

    bool presetMenuOpen = false;
    TarnelProcessor& processor;
    juce::String displayedPresetName { "INIT" };
    juce::String readoutText;
    juce::String readoutParameterId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelPanel)
};
