#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/InputTrimControl.h"
#include "editor/TarnelAction.h"
#include "editor/TarnelControl.h"
#include "editor/TarnelPanel.h"
#include "lookandfeel/BarComboLookAndFeel.h"
#include "lookandfeel/TooltipStyle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TarnelProcessor;
class PresetActionCapture;

// The plug-in's window: the faceplate at its design size, scaled to the window, with every
// interactive child laid over it, the look-and-feels of the editor and its tooltips, a fixed
// aspect ratio for host resizing and the 60 Hz refresh.
class TarnelEditor : public juce::AudioProcessorEditor,
                     private juce::Timer
{
public:
    explicit TarnelEditor (TarnelProcessor& processor);
    ~TarnelEditor() override;

    void resized() override;

    static constexpr int defaultWidth = 594;
    static constexpr int defaultHeight = 548;
    static constexpr int maximumWidth = 1188;
    static constexpr int maximumHeight = 1097;

    // The scale the faceplate is drawn at for the editor's current size.
    float getPanelScale() const noexcept;

    // Preset actions; the preset menu, the save dialog and the message dialog live with the
    // preset code.
    void showPresetMenu();
    void showSavePresetDialog();
    void showMessage (juce::Component* associatedComponent, const juce::String& message);

    // The preset menu's answer, handed to what the menu captured when it opened.
    void presetMenuItemChosen (int itemId, PresetActionCapture& capture);

    // Dialogs the editor opened that may still be showing; none outlives the editor.
    void addDialog (juce::AlertWindow* dialog);
    void closeAllDialogs();

    // Where the readout parameter and the preset bar live.
    TarnelPanel& getPanel() noexcept { return panel; }

    // The refresh takes "now" from here, so that a test can drive it by hand.
    std::function<double()> tickClock;

private:
    friend struct TarnelEditorTestAccess;
    // The menu's and the save dialog's results act on the processor, the faceplate and the
    // watched values.
    friend class PresetActionCapture;

    struct WatchedParameter
    {
        std::atomic<float>* rawValue = nullptr;
        float lastValue = 0.0f;
        juce::String paramID;
    };

    // Closes every dialog still listed when it goes, even if the editor's own close was missed.
    struct DialogList
    {
        std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows;
        ~DialogList() { closeAll(); }
        void closeAll();
    };

    void timerCallback() override;
    // One refresh at the time "now" (milliseconds of the high-resolution counter).
    void tick (double nowMs);

    // Lets the readout follow one or two parameters that change by themselves (automation).
    void followChangedParameter (juce::uint32 nowMs);
    void advancePlatter (float seconds);
    static void advanceMeter (TarnelPanel::MeterState& meter, size_t channel, float peak, float seconds);
    static float smoothBandLevel (float smoothed, float activity, float seconds);
    static float easeFraction (float seconds, float timeConstant) noexcept;
    // The gain of a fall at this rate over this time; nothing is left of a fall of 100 dB.
    static float decayFactor (float dbPerSecond, float seconds) noexcept;

    // Radians per second of the turning platter: 1.5 rpm.
    static constexpr float platterSpeed = 0.15707964f;

    void addControl (const juce::String& parameterId, juce::Rectangle<int> bounds, int kind);
    void addAction (const juce::String& text, juce::Rectangle<int> bounds, std::function<void()> callback, bool fireOnPress);

    void updateReadout (juce::RangedAudioParameter& parameter, int kind, bool takeOver);
    void refreshReadoutText (juce::RangedAudioParameter& parameter);
    void rememberWatchedValues();

    float grooveRingValue() const;
    juce::String grooveReadoutText() const;
    bool isCycleModel() const;
    float rawValueOf (const char* parameterId) const;

    void undoButtonClicked();
    void savePresetButtonClicked();
    void presetMenuButtonClicked();

    double lastTickMs = 0.0;
    int lastBlockCount = 0;
    float secondsSinceBlockChange = 1.0f;
    std::uint64_t lastStateHash = 0;
    std::vector<WatchedParameter> watchedParameters;
    juce::String followedParameterId;
    juce::uint32 followHoldUntilMs = 0;
    DialogList openDialogs;
    TarnelProcessor& processor;
    quarn::BarComboLookAndFeel barComboLookAndFeel;
    TarnelPanel panel;
    tarnel_ui::TooltipStyle tooltipStyle;
    juce::TooltipWindow tooltipWindow;
    std::unique_ptr<mordale::InputTrimControl> inputTrim;
    juce::OwnedArray<TarnelControl> controls;
    juce::OwnedArray<TarnelAction> actions;
    TarnelAction* presetMenuAction = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelEditor)
};
