#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A transparent hit area over the part of the faceplate that shows one parameter. The faceplate
// paints the appearance; this turns the mouse, the wheel, keys, menus and typed values into
// parameter gestures, each one undoable step, and tells its owner when the readout should
// follow it.
class TarnelControl : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        knob = 0,
        horizontalSlide = 1,
        verticalFader = 2,
        toggle = 3,
        steppedChoice = 4,
        grooveRing = 5
    };

    // Knobs, the slide, the fader and the ring take over the readout and are watched for
    // automation; switches and stepped choices do neither.
    static bool isContinuousKind (int kind) noexcept;

    TarnelControl (juce::RangedAudioParameter& parameter,
                   juce::UndoManager* undoManager,
                   int kind,
                   std::function<void (bool takeOver)> ownerCallback);
    ~TarnelControl() override;

    std::function<float()> valueProvider;
    std::function<juce::String()> textProvider;
    std::function<bool()> cycleModelProvider;
    // Records the parameter state's pending changes into the undo history. Called right before a
    // gesture begins its transaction and right after its last change, so that two gestures made
    // faster than the state records changes by itself stay two undo steps.
    std::function<void()> recordPendingChanges;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override {}
    bool keyPressed (const juce::KeyPress& key) override;

    // Sets the parameter as one complete gesture (nothing is sent when the value is unchanged).
    void setNormalisedValue (float normalised);
    // The value in the control's own 0..1 space, and back to the parameter's normalised value.
    float getDisplayValue() const;
    float constrainValue (float displayValue) const;

    void showChoiceMenu();
    void showValueEntry();

    // The normalised value a typed text stands for, or a quiet NaN when the text is refused.
    static float parseValueText (const juce::RangedAudioParameter& parameter, const juce::String& text, bool cycle);

    juce::RangedAudioParameter& getParameter() const noexcept { return *parameter; }
    int getKind() const noexcept { return kind; }
    bool isGestureActive() const noexcept { return gestureActive; }
    bool isValueEntryOpen() const noexcept { return valueEditorOpen; }
    juce::TextEditor& getValueEditor() noexcept { return valueEditor; }

    // Where the groove ring turns and what its handle travels.
    static constexpr float ringCentreX = 337.0f;
    static constexpr float ringCentreY = 246.0f;

private:
    void dragTo (const juce::MouseEvent& event);
    float getStepSize() const;
    void stepBy (float direction);
    bool isDurationRing() const;
    juce::Point<int> toFaceplate (juce::Point<int> local) const;
    void flushToUndoHistory();
    void beginDragGesture();
    void endDragGesture();

    void valueEditorTextChanged();
    void valueEditorReturnPressed();
    void valueEditorEscapePressed();
    void valueEditorFocusLost();
    void closeValueEditor();

    juce::TextEditor valueEditor;
    bool valueEditorOpen = false;
    bool valueEditorCycleModel = false;
    juce::RangedAudioParameter* parameter = nullptr;
    int kind = knob;
    juce::ParameterAttachment attachment;
    std::function<void()> onHover;
    float dragStartValue = 0.0f;
    bool gestureActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnelControl)
};
