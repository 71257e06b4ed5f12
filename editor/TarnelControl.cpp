#include "editor/TarnelControl.h"
#include "editor/TarnelPanel.h"
#include "engine/JuceCompat.h"
#include "engine/NumberScan.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterText.h"

#include <cmath>
#include <limits>

namespace
{
namespace id = ParameterIds;

// The faceplate angle (radians clockwise from 12 o'clock) at which the ring's travel starts,
// and the angle it spans; the ring's 0..1 runs from below the 3 o'clock line to above it.
constexpr double ringStartAngle = 2.1207964;
constexpr double ringSpanAngle = 1.1;
constexpr float ringRadius = 61.0f;
constexpr float ringHalfBand = 9.0f;

// Relative drags: pixels of combined movement across the whole range.
constexpr float dragPixels = 200.0f;
constexpr float fineDragPixels = 2000.0f;

constexpr int entryWidth = 64;
constexpr int entryHeight = 18;

const juce::Colour entryBackground { 0xff1c2022 };
const juce::Colour entryText { 0xffe1d6ed };
const juce::Colour entrySelection { 0xff43325e };
const juce::Colour entrySelectedText { 0xfff2eafa };
const juce::Colour entryCaret { 0xffc7a1f5 };
const juce::Colour entryAccepted { 0xffa97cf0 };
const juce::Colour entryRefused { 0xffdf8888 };

float quietNaN()
{
    return std::numeric_limits<float>::quiet_NaN();
}
} // namespace

bool TarnelControl::isContinuousKind (int k) noexcept
{
    return k == knob || k == horizontalSlide || k == verticalFader || k == grooveRing;
}

TarnelControl::TarnelControl (juce::RangedAudioParameter& param,
                              juce::UndoManager* undoManager,
                              int controlKind,
                              std::function<void (bool)> ownerCallback)
    : parameter (&param),
      kind (controlKind),
      attachment (
          param,
          [this, ownerCallback] (float)
          {
              repaint();
              if (ownerCallback)
                  ownerCallback (false);
          },
          undoManager),
      onHover ([ownerCallback]
               {
                   if (ownerCallback)
                       ownerCallback (true);
               })
{
    valueEditor.setComponentID ("value-entry-" + param.paramID);
    valueEditor.setTitle (param.getName (80) + " value");
    valueEditor.setMultiLine (false, true);
    valueEditor.setPopupMenuEnabled (false);
    valueEditor.setFont (juce_compat::fontOfHeight (12.0f));
    valueEditor.setJustification (juce::Justification::centred);
    valueEditor.setBorder (juce::BorderSize<int> (1));
    valueEditor.setIndents (3, 1);
    valueEditor.setColour (juce::TextEditor::backgroundColourId, entryBackground);
    valueEditor.setColour (juce::TextEditor::textColourId, entryText);
    valueEditor.setColour (juce::TextEditor::highlightColourId, entrySelection);
    valueEditor.setColour (juce::TextEditor::highlightedTextColourId, entrySelectedText);
    valueEditor.setColour (juce::CaretComponent::caretColourId, entryCaret);
    valueEditor.onTextChange = [this] { valueEditorTextChanged(); };
    valueEditor.onReturnKey = [this] { valueEditorReturnPressed(); };
    valueEditor.onEscapeKey = [this] { valueEditorEscapePressed(); };
    valueEditor.onFocusLost = [this] { valueEditorFocusLost(); };

    setWantsKeyboardFocus (true);
    setTitle (param.getName (80));
}

TarnelControl::~TarnelControl()
{
    // The field loses focus while it is destroyed; by then there is nobody left to tell.
    valueEditor.onFocusLost = nullptr;
    endDragGesture();
}

bool TarnelControl::isDurationRing() const
{
    return kind == grooveRing && parameter->paramID == id::grooveDuration;
}

juce::Point<int> TarnelControl::toFaceplate (juce::Point<int> local) const
{
    return getPosition() + local;
}

// The state puts parameter changes into the undo history only when it flushes them, into
// whichever transaction is open by then: a gesture begun before that would take the previous
// gesture's changes into its own step, and leave the previous step empty.
void TarnelControl::flushToUndoHistory()
{
    if (recordPendingChanges)
        recordPendingChanges();
}

void TarnelControl::beginDragGesture()
{
    flushToUndoHistory();
    gestureActive = true;
    attachment.beginGesture();
}

void TarnelControl::endDragGesture()
{
    if (! gestureActive)
        return;
    gestureActive = false;
    attachment.endGesture();
    flushToUndoHistory();
}

void TarnelControl::setNormalisedValue (float v)
{
    // The ring never offers choice 0 ("Saved timing"); it is reached only from presets.
    const float lowest = isDurationRing() ? 0.125f : 0.0f;
    v = juce::jlimit (lowest, 1.0f, v);
    flushToUndoHistory();
    attachment.setValueAsCompleteGesture (parameter->convertFrom0to1 (v));
    flushToUndoHistory();
    onHover();
}

float TarnelControl::getDisplayValue() const
{
    if (isDurationRing())
    {
        if (valueProvider)
            return valueProvider();
        return juce::jmax (0.0f, (8.0f * parameter->getValue() - 1.0f) / 7.0f);
    }
    return parameter->getValue();
}

float TarnelControl::constrainValue (float x) const
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, x);
    if (isDurationRing())
        return (clamped * 7.0f + 1.0f) * 0.125f;
    return clamped;
}

void TarnelControl::dragTo (const juce::MouseEvent& event)
{
    const bool fine = event.mods.isShiftDown();
    const float sensitivity = fine ? fineDragPixels : dragPixels;
    float f = dragStartValue
              + (float) (event.getDistanceFromDragStartX() - event.getDistanceFromDragStartY()) / sensitivity;

    if (kind == horizontalSlide && ! fine)
    {
        // The slide's travel leaves 5 px at each end for the cap.
        f = (float) (event.x - 5) / (float) (getWidth() - 10);
    }
    else if (kind == verticalFader && ! fine)
    {
        // 36 px of travel starting 7 px below the top, the top end being the maximum.
        f = 1.0f - (float) (event.y - 7) / 36.0f;
    }
    else if (kind == grooveRing)
    {
        const auto p = toFaceplate (event.getPosition());
        const double theta = std::atan2 ((double) p.x - ringCentreX, ringCentreY - (double) p.y);
        f = (float) ((ringStartAngle - theta) / ringSpanAngle);
    }

    attachment.setValueAsPartOfGesture (parameter->convertFrom0to1 (constrainValue (f)));
    onHover();
}

void TarnelControl::mouseEnter (const juce::MouseEvent&)
{
    onHover();
}

void TarnelControl::mouseDown (const juce::MouseEvent& event)
{
    onHover();
    grabKeyboardFocus();

    if (event.mods.isPopupMenu())
    {
        showChoiceMenu();
        return;
    }

    if (kind == toggle)
    {
        setNormalisedValue (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        return;
    }

    if (kind == steppedChoice)
    {
        if (parameter->paramID == id::ghostTime)
        {
            // The arrows at either end step; the name between them opens the list.
            const int step = event.x < 12 ? -1 : event.x > getWidth() - 12 ? 1 : 0;
            if (step == 0)
                showChoiceMenu();
            else
                setNormalisedValue (parameter->getValue() + (float) step / (float) juce::jmax (parameter->getNumSteps() - 1, 1));
            return;
        }
        showChoiceMenu();
        return;
    }

    // Right of the ring's band sits the box that names the duration.
    if (kind == grooveRing && toFaceplate (event.getPosition()).x > 401)
    {
        showChoiceMenu();
        return;
    }

    dragStartValue = parameter->getValue();
    beginDragGesture();

    // Slide, fader and ring jump to the pressed point; a knob waits for movement.
    if (kind != knob)
        dragTo (event);
}

void TarnelControl::mouseDrag (const juce::MouseEvent& event)
{
    if (gestureActive)
        dragTo (event);
}

void TarnelControl::mouseUp (const juce::MouseEvent&)
{
    endDragGesture();
}

void TarnelControl::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;

    if (valueEditorOpen)
        closeValueEditor();

    endDragGesture();
    setNormalisedValue (parameter->getDefaultValue());
}

float TarnelControl::getStepSize() const
{
    if (isDurationRing())
        return 1.0f / 7.0f;
    if (parameter->isDiscrete())
        return 1.0f / (float) juce::jmax (parameter->getNumSteps() - 1, 1);
    return 0.01f;
}

void TarnelControl::stepBy (float direction)
{
    setNormalisedValue (constrainValue (getDisplayValue() + direction * getStepSize()));
}

void TarnelControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A side-scroll (touchpad, X11 buttons 6 and 7) carries only a horizontal delta; it counts
    // when it is the larger one, with the sign the framework's own sliders give it.
    const float amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (amount == 0.0f || std::isnan (amount))
        return;
    stepBy (amount > 0.0f ? 1.0f : -1.0f);
}

bool TarnelControl::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        if (kind == toggle)
            setNormalisedValue (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        else
            showChoiceMenu();
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        stepBy (1.0f);
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        stepBy (-1.0f);
        return true;
    }

    return false;
}

bool TarnelControl::hitTest (int x, int y)
{
    const auto p = toFaceplate ({ x, y }).toFloat();
    const float dx = p.x - ringCentreX;
    const float dy = p.y - ringCentreY;

    // The engage button is the round platter label, not its bounding square.
    if (parameter->paramID == id::cut)
        return dx * dx + dy * dy <= 46.0f * 46.0f;

    // Only the right part of the ring band and the duration box take the mouse, so that the
    // platter and the knobs beside the ring stay reachable.
    if (kind == grooveRing)
    {
        const float r = std::sqrt (dx * dx + dy * dy);
        return (std::abs (r - ringRadius) < ringHalfBand && p.x > 370.0f)
               || (p.x > 400.0f && p.x < 433.0f && p.y > 240.1f && p.y < 270.1f);
    }

    return true;
}

void TarnelControl::showChoiceMenu()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr)
    {
        // A switch has nothing to choose from and nothing worth typing.
        if (kind != toggle)
            showValueEntry();
        return;
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    const int current = choice->getIndex();
    const bool durationRing = isDurationRing();
    if (durationRing && current == 0 && textProvider)
        menu.addSectionHeader ("Saved: " + textProvider());

    const auto& names = choice->choices;
    for (int i = durationRing ? 1 : 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == current);

    const int numChoices = names.size();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<TarnelControl> (this), numChoices] (int result)
                        {
                            if (safeThis == nullptr || result == 0)
                                return;
                            if (dynamic_cast<juce::AudioParameterChoice*> (safeThis->parameter) == nullptr)
                                return;
                            safeThis->setNormalisedValue ((float) (result - 1) / (float) juce::jmax (numChoices - 1, 1));
                        });
}

void TarnelControl::showValueEntry()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    endDragGesture();

    valueEditorCycleModel = cycleModelProvider && cycleModelProvider();
    valueEditorOpen = true;

    if (auto* panel = dynamic_cast<TarnelPanel*> (parent))
        valueEditor.setFont (juce_compat::makeFont (panel->knobLook.monoRegular, 10.5f));

    parent->addAndMakeVisible (valueEditor);

    const int cx = getX() + getWidth() / 2;
    const int cy = getY() + getHeight() / 2;
    valueEditor.setBounds (juce::Rectangle<int> (cx - entryWidth / 2, cy - entryHeight / 2, entryWidth, entryHeight)
                               .constrainedWithin (parent->getLocalBounds()));

    juce::String text;
    if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
        text = formatParameterValue (parameter->paramID, parameter->convertFrom0to1 (parameter->getValue()), false, valueEditorCycleModel);
    else
        text = parameter->getCurrentValueAsText();
    valueEditor.setText (text, false);
    valueEditorTextChanged();

    valueEditor.toFront (true);
    valueEditor.grabKeyboardFocus();
    valueEditor.selectAll();
}

void TarnelControl::valueEditorTextChanged()
{
    const bool acceptable = std::isfinite (parseValueText (*parameter, valueEditor.getText(), valueEditorCycleModel));
    const auto outline = acceptable ? entryAccepted : entryRefused;
    valueEditor.setColour (juce::TextEditor::outlineColourId, outline);
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, outline);
}

void TarnelControl::closeValueEditor()
{
    // Cleared first: hiding the field moves the focus, and the focus-loss handler checks it.
    valueEditorOpen = false;
    valueEditor.setVisible (false);
}

void TarnelControl::valueEditorReturnPressed()
{
    const float v = parseValueText (*parameter, valueEditor.getText(), valueEditorCycleModel);
    if (! std::isfinite (v))
        return;

    setNormalisedValue (v);

    if (valueEditorOpen)
    {
        closeValueEditor();
        if (isShowing())
            grabKeyboardFocus();
    }
}

void TarnelControl::valueEditorEscapePressed()
{
    if (! valueEditorOpen)
        return;
    closeValueEditor();
    if (isShowing())
        grabKeyboardFocus();
}

void TarnelControl::valueEditorFocusLost()
{
    if (valueEditorOpen)
        closeValueEditor();
}

float TarnelControl::parseValueText (const juce::RangedAudioParameter& param, const juce::String& rawText, bool cycle)
{
    const auto text = rawText.trim();
    const auto& paramId = param.paramID;

    // Choices are picked by name only: a number would be an index the user never sees.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&param))
    {
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].equalsIgnoreCase (text))
                return param.convertTo0to1 ((float) i);
        return quietNaN();
    }

    if (paramId == id::ghost && text.equalsIgnoreCase ("off"))
        return 0.0f;

    const auto scanned = quarn::scanNumber (text);
    const auto v = (float) scanned.value;
    if (! std::isfinite (v))
        return quietNaN();

    auto unitOk = [&scanned] (const juce::String& unit)
    { return scanned.valid && (scanned.rest.isEmpty() || scanned.rest == unit); };

    if (paramId == id::mix || paramId == id::air || paramId == id::cutter || paramId == id::ghostMemory
        || (paramId == id::radius && cycle))
        return unitOk ("%") ? param.convertTo0to1 (v / 100.0f) : quietNaN();

    // The readout shows the groove radius in millimetres across the record, outer edge first.
    if (paramId == id::radius)
        return unitOk ("mm") ? param.convertTo0to1 ((146.0f - v) / 86.0f) : quietNaN();

    if (paramId == id::ghost)
    {
        if (! unitOk ("db"))
            return quietNaN();
        if (v <= -48.0f)
            return 0.0f;
        return param.convertTo0to1 ((v + 48.0f) / 36.0f);
    }

    return unitOk (getParameterUnitSuffix (paramId).toLowerCase()) ? param.convertTo0to1 (v) : quietNaN();
}
