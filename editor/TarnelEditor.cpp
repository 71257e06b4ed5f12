/*
 * Builds the plug-in window and drives it from a 60 Hz timer. The constructor lays transparent
 * controls and buttons over a faceplate panel in fixed design units, and resizing only changes the
 * panel's scale. Tick then polls the processor's atomics, writes readout, meter and animation
 * values into the panel's fields and repaints what changed. The readout has two sources: controls
 * report hovering and edits through updateReadout, while followChangedParameter picks up host
 * automation. Everything that can call back, such as timer, menus, dialogs and controls, has to be
 * stopped before the look-and-feels go.
 */
#include "editor/TarnelEditor.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterText.h"
#include "engine/TarnelProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace id = ParameterIds;

// One control's place in the table. Bounds are in unscaled faceplate units, relative to the panel,
// and kind holds a TarnelControl::Kind value.
struct ControlRow
{
    const char* parameterId;
    juce::Rectangle<int> bounds;
    int kind;
};

// Where each control lies on the faceplate. The bottom row is listed where it sits before the
// ghost section's 6-unit lift, which addControl applies.
const ControlRow controlRows[] = {
    { id::drive, { 34, 198, 96, 94 }, TarnelControl::knob },
    { id::mix, { 153, 276, 50, 49 }, TarnelControl::knob },
    { id::bias, { 141, 177, 50, 49 }, TarnelControl::knob },
    { id::tone, { 192, 197, 50, 49 }, TarnelControl::knob },
    { id::character, { 203, 255, 50, 49 }, TarnelControl::knob },
    { id::shape, { 41, 308, 78, 18 }, TarnelControl::horizontalSlide },
    { id::delta, { 152, 251, 37, 20 }, TarnelControl::toggle },
    { id::cut, { 290, 199, 94, 94 }, TarnelControl::toggle },
    { id::grooveDuration, { 374, 208, 78, 76 }, TarnelControl::grooveRing },
    { id::radius, { 406, 171, 50, 49 }, TarnelControl::knob },
    { id::cutter, { 433, 222, 51, 49 }, TarnelControl::knob },
    { id::scSource, { 278, 304, 88, 22 }, TarnelControl::toggle },
    { id::duck, { 363, 286, 42, 40 }, TarnelControl::knob },
    { id::duckAttack, { 402, 286, 42, 40 }, TarnelControl::knob },
    { id::duckRelease, { 441, 286, 42, 40 }, TarnelControl::knob },
    { id::ghost, { 173, 381, 50, 48 }, TarnelControl::knob },
    { id::air, { 232, 381, 50, 49 }, TarnelControl::knob },
    { id::ghostMemory, { 113, 374, 54, 52 }, TarnelControl::verticalFader },
    { id::ghostTime, { 18, 409, 84, 17 }, TarnelControl::steppedChoice },
    { id::outGain, { 385, 381, 50, 49 }, TarnelControl::knob },
    { id::oversample, { 231, 51, 40, 16 }, TarnelControl::steppedChoice },
};

const ControlRow bypassRow { id::bypass, { 446, 9, 39, 27 }, TarnelControl::toggle };

// Used exactly as given: the trim does not pass through addControl, so the bottom-row lift is not
// applied to it.
const juce::Rectangle<int> trimBounds { 316, 349, 25, 84 };

// Picks the rows that addControl moves up by 6 units; the ghost knob, listed at y 381, ends up at
// 375.
bool isLiftedBottomRow (const juce::String& parameterId)
{
    return parameterId == id::ghost || parameterId == id::air || parameterId == id::ghostMemory
           || parameterId == id::ghostTime || parameterId == id::outGain;
}

struct TooltipEntry
{
    const char* parameterId;
    const char* text;
};

const TooltipEntry tooltips[] = {
    { id::oversample, "Reduces aliasing. Restart host audio to apply." },
    { id::shape, "Shapes the saturation curve" },
    { id::bias, "Saturation asymmetry" },
    { id::tone, "High / low frequency focus" },
    { id::character, "Colors the harmonics" },
    { id::delta, "Auditions wet/dry difference" },
    { id::cut, "Starts groove movement" },
    { id::side, "Groove movement duration" },
    { id::grooveDuration, "One complete groove cycle, from 1/16 note to 8 bars." },
    { id::radius, "Groove depth and coloration" },
    { id::cutter, "Tame high-frequency peaks" },
    { id::scSource, "INT internal sidechain;\nEXT external sidechain." },
    { id::duck, "Sidechain treble reduction" },
    { id::ghost, "Adds worn echoes" },
    { id::ghostTime, "Ghost echo spacing" },
    { id::ghostMemory, "Echo persistence and wear" },
    { id::air, "Add upper harmonics" },
};

// Compares text, not pointers, and the first match wins. Parameters without an entry, such as
// drive or mix, get an empty string and so show no tooltip.
juce::String tooltipFor (const juce::String& parameterId)
{
    for (const auto& entry : tooltips)
        if (parameterId == entry.parameterId)
            return entry.text;
    return {};
}

constexpr double panelAspect = (double) TarnelPanel::designWidth / (double) TarnelPanel::designHeight;
} // namespace

TarnelEditor::TarnelEditor (TarnelProcessor& p)
    : juce::AudioProcessorEditor (p),
      tickClock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      lastTickMs (juce::Time::getMillisecondCounterHiRes()),
      processor (p),
      panel (p),
      tooltipWindow (this, 600)
{
    // Violet menus for the choice lists and the preset menu.
    barComboLookAndFeel.tickColour = juce::Colour (0xffc7a1f5);
    barComboLookAndFeel.highlightFill = juce::Colour (0xff393040);
    barComboLookAndFeel.tickedFill = juce::Colour (0xff2e2933);

    // Child components inherit this, and TarnelControl hands its inherited look to its popup
    // menus, which is how the choice lists get these colours.
    setLookAndFeel (&barComboLookAndFeel);
    tooltipWindow.setLookAndFeel (&tooltipStyle);

    addAndMakeVisible (panel);

    // Table order is also stacking order, later rows in front. The groove ring's box overlaps the
    // right edge of the cut button, which stays clickable there because the ring's hitTest refuses
    // points outside its band and box.
    for (const auto& row : controlRows)
        addControl (row.parameterId, row.bounds, row.kind);

    inputTrim = std::make_unique<mordale::InputTrimControl> (processor.getPresetState(),
                                                             juce_compat::makeFont (panel.knobLook.monoRegular, 6.5f));
    panel.addAndMakeVisible (*inputTrim);
    inputTrim->setBounds (trimBounds);

    addControl (bypassRow.parameterId, bypassRow.bounds, bypassRow.kind);

    addAction ("Undo", { 228, 9, 30, 27 }, [this] { undoButtonClicked(); }, false);
    addAction ("Save preset", { 258, 9, 30, 27 }, [this] { savePresetButtonClicked(); }, false);
    addAction ("Choose preset", { 288, 9, 158, 27 }, [this] { presetMenuButtonClicked(); }, true);
    // Takes whichever action was added last, so the preset button must stay the final addAction
    // call before this line.
    presetMenuAction = actions.getLast();

    panel.displayedPresetName = processor.getPresetState().getPresetName();
    panel.readoutText.clear();

    setResizable (true, false);
    setResizeLimits (defaultWidth, defaultHeight, maximumWidth, maximumHeight);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (panelAspect);
    // Triggers resized(), which gives the panel its bounds and scale. The timer starts after it,
    // so the first tick finds every control in place.
    setSize (defaultWidth, defaultHeight);
    startTimerHz (60);
}

// Teardown order matters: first whatever could still call in or draw, then the controls, then the
// editor's own look-and-feel.
TarnelEditor::~TarnelEditor()
{
    stopTimer();
    // An open choice or preset menu would otherwise go on drawing with look-and-feels that are
    // about to go.
    juce::PopupMenu::dismissAllActiveMenus();
    closeAllDialogs();
    tooltipWindow.setLookAndFeel (nullptr);
    // A control destroyed in mid-drag ends its gesture and flushes to the undo history, which
    // needs the processor's state; its callbacks also reach the panel. Clearing here does that
    // while both still exist.
    controls.clear();
    actions.clear();
    setLookAndFeel (nullptr);
}

// The smaller of the two ratios, so the whole panel fits even if the window's shape is not exactly
// the design's.
float TarnelEditor::getPanelScale() const noexcept
{
    return juce::jmin ((float) getHeight() / (float) TarnelPanel::designHeight,
                       (float) getWidth() / (float) TarnelPanel::designWidth);
}

void TarnelEditor::resized()
{
    // The panel keeps its design size at every window size and only the transform scales it.
    // Control bounds, mouse positions and the ring's centre constants therefore all stay in the
    // same units.
    panel.setBounds (0, 0, TarnelPanel::designWidth, TarnelPanel::designHeight);
    panel.setTransform (juce::AffineTransform::scale (getPanelScale()));
}

void TarnelEditor::timerCallback()
{
    tick (tickClock ? tickClock() : juce::Time::getMillisecondCounterHiRes());
}

// Advances everything shown to the given time. Following comes before the readout refresh, so a
// newly followed parameter gets its text in the same tick, and the state hash is taken last so
// that it sees this tick's values.
void TarnelEditor::tick (double nowMs)
{
    panel.displayedPresetName = processor.getPresetState().getPresetName();

    // The follow hold counts in the 32-bit millisecond counter, the same clock as "now".
    followChangedParameter ((juce::uint32) std::llrint (std::floor (nowMs)));

    // Refreshed on every tick, because the text can also depend on the cycle model and so change
    // while the shown parameter stands still.
    if (auto* shown = processor.getPresetState().getParameter (panel.readoutParameterId))
        refreshReadoutText (*shown);

    const float dt = (float) ((nowMs - lastTickMs) * 0.001);
    lastTickMs = nowMs;
    // Animations and meters never jump by more than a tenth of a second, however late the tick.
    const float dtc = dt > 0.0f ? juce::jmin (dt, 0.1f) : 0.0f;

    // Audio counts as running until the block count has stood still for 0.35 s. Large buffers span
    // many ticks: 8192 samples at 44.1 kHz last about 0.19 s, which still passes as running.
    const int blockCount = processor.processedBlockCount.load();
    if (blockCount == lastBlockCount)
        secondsSinceBlockChange += dt;
    else
        secondsSinceBlockChange = 0.0f;
    lastBlockCount = blockCount;
    panel.audioRunning = secondsSinceBlockChange < 0.35f;

    panel.elapsedSeconds += dtc;
    advancePlatter (dtc);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // The exchange reads and clears the peak in one atomic step; with a separate load and
        // store, a peak written in between would be lost.
        advanceMeter (panel.inputMeter, channel, processor.inputPeaks[channel].exchange (0.0f), dtc);
        advanceMeter (panel.outputMeter, channel, processor.outputPeaks[channel].exchange (0.0f), dtc);
    }

    for (size_t band = 0; band < panel.bandLevels.size(); ++band)
        panel.bandLevels[band] = smoothBandLevel (panel.bandLevels[band], processor.bandActivity[band].exchange (0.0f), dtc);

    // A changed hash repaints the whole panel, otherwise only the live regions. Anything painted
    // outside those regions that the hash leaves out stays stale until something else repaints the
    // panel.
    const auto hash = panel.getStateHash();
    if (hash != lastStateHash)
    {
        lastStateHash = hash;
        panel.repaint();
    }
    else
    {
        for (const auto& region : TarnelPanel::getLiveRegions())
            panel.repaint (region);
    }
}

void TarnelEditor::advancePlatter (float dtc)
{
    // The platter spins up to 1.5 rpm while the groove runs and coasts down otherwise; the
    // ENGAGE glow comes on faster than it fades.
    const bool running = panel.getTransportState() == TarnelPanel::transportRunning;

    const float speedTarget = running ? platterSpeed : 0.0f;
    panel.rotationSpeed += easeFraction (dtc, running ? 0.65f : 0.45f) * (speedTarget - panel.rotationSpeed);
    // Easing only approaches zero, so without this cut-off the platter would creep on for a long
    // time after stopping.
    if (! running && panel.rotationSpeed < 0.0001f)
        panel.rotationSpeed = 0.0f;
    panel.rotationAngle += (double) panel.rotationSpeed * (double) dtc;

    const float fadeTarget = running ? 1.0f : 0.0f;
    panel.engageFade += easeFraction (dtc, running ? 0.16f : 0.45f) * (fadeTarget - panel.engageFade);
    // This applies while the glow rises too, but the first step at 60 Hz is about 0.099, well
    // above the threshold, so the glow still gets going.
    if (panel.engageFade < 0.001f)
        panel.engageFade = 0.0f;
}

// The share of the remaining distance to cover in this step: about 63% after one time constant,
// nothing after 0 s. Two half steps land where one full step does, so the motion does not depend
// on the tick rate.
float TarnelEditor::easeFraction (float seconds, float timeConstant) noexcept
{
    return 1.0f - std::exp (-seconds / timeConstant);
}

// Converts a fall in decibels to a gain factor: 24 dB/s over 0.25 s is 6 dB, a factor of about
// 0.5. From 100 dB on the result is plain zero.
float TarnelEditor::decayFactor (float dbPerSecond, float seconds) noexcept
{
    const float db = dbPerSecond * seconds;
    if (db >= 100.0f)
        return 0.0f;
    return std::pow (10.0f, -db / 20.0f);
}

// Moves one channel's four values forward by one step. They sit side by side in a flat array,
// channel after channel, and the references below write straight into it.
void TarnelEditor::advanceMeter (TarnelPanel::MeterState& meter, size_t channel, float peak, float dtc)
{
    auto* m = meter.data() + channel * TarnelPanel::meterValuesPerChannel;
    float& level = m[TarnelPanel::meterLevel];
    float& held = m[TarnelPanel::meterHeld];
    float& holdTime = m[TarnelPanel::meterHoldTime];
    float& clipTime = m[TarnelPanel::meterClipTime];

    const float d = std::isfinite (dtc) && dtc >= 0.0f ? juce::jmin (dtc, 60.0f) : 0.0f;
    // Non-finite peaks count as silence. An infinite level would never fall, since infinity times
    // a positive factor stays infinite.
    const float p = std::isfinite (peak) ? juce::jmax (peak, 0.0f) : 0.0f;

    level = juce::jmax (level * decayFactor (24.0f, d), p);

    // The held peak stays for a second, then falls at half the level's rate.
    if (p > 0.0f && p >= held)
    {
        held = p;
        // An equal peak restarts the hold as well. Requiring p above zero keeps silence from
        // restarting it on every tick once held has reached zero.
        holdTime = 1.0f;
    }
    else
    {
        const float left = holdTime;
        holdTime = juce::jmax (left - d, 0.0f);
        // Only the part of the step beyond the remaining hold decays: with 0.02 s left and a 0.05
        // s step, 0.03 s at 12 dB/s takes off 0.36 dB.
        held = juce::jmax (held * decayFactor (12.0f, juce::jmax (d - left, 0.0f)), p);
    }

    clipTime = p >= 1.0f ? 1.5f : juce::jmax (clipTime - d, 0.0f);

    if (level < 0.001f)
        level = 0.0f;
    if (held < 0.001f)
    {
        held = 0.0f;
        holdTime = 0.0f;
    }
}

float TarnelEditor::smoothBandLevel (float smoothed, float activity, float dtc)
{
    // In every 1/30 s the fraction R of the difference is covered: fast up, slow down.
    const float r = activity > smoothed ? 0.65f : 0.14f;
    // Scales the per-1/30 s fraction to the actual step. At 1/60 s a rise covers 1 - sqrt(0.35),
    // about 41% of the gap, and a fall about 7%.
    smoothed += (1.0f - std::pow (1.0f - r, 30.0f * dtc)) * (activity - smoothed);
    return smoothed < 0.002f ? 0.0f : smoothed;
}

// Hands the readout to a parameter that moved without the mouse. It only sets the parameter id;
// tick fills in the text right afterwards.
void TarnelEditor::followChangedParameter (juce::uint32 nowMs)
{
    WatchedParameter* changed[2] = {};
    int numChanged = 0;
    for (auto& watched : watchedParameters)
    {
        const float value = watched.rawValue->load();
        // A NaN never equals anything, so it counts as a change.
        if (value == watched.lastValue)
            continue;
        // Stored before any of the early returns below, so changes ignored now, such as a preset
        // load or a drag, do not turn up as automation on a later tick.
        watched.lastValue = value;
        if (numChanged < 2)
            changed[numChanged] = &watched;
        // Counts past the two that are kept, so that a bulk change can be recognised. The loop
        // must run to its end to bring every lastValue up to date.
        ++numChanged;
    }

    // Many parameters at once is a preset, an undo or a state restore, not automation; and a
    // held mouse button means the user is operating something.
    if (numChanged == 0 || numChanged > 2 || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    // Hovering or using a control has taken the readout since.
    if (followedParameterId.isNotEmpty() && panel.readoutParameterId != followedParameterId)
        followedParameterId.clear();

    const WatchedParameter* taken = nullptr;
    for (int i = 0; i < numChanged; ++i)
        if (followedParameterId.isNotEmpty() && changed[i]->paramID == followedParameterId)
            taken = changed[i];

    if (taken == nullptr)
    {
        // The hold runs from the moment of takeover and is not extended by later changes. If A
        // took the readout at 1000 ms, B moving alone is ignored until 1300 ms; when both move in
        // the same tick, A keeps it even after that.
        if (followedParameterId.isNotEmpty() && nowMs < followHoldUntilMs)
            return;
        followHoldUntilMs = nowMs + 300;
        taken = changed[0];
    }

    followedParameterId = taken->paramID;
    panel.readoutParameterId = taken->paramID;
}

// Creates one control, wires it to the readout and undo history, and places it on the panel. An
// unknown parameter id asserts in debug builds and is skipped in release builds.
void TarnelEditor::addControl (const juce::String& parameterId, juce::Rectangle<int> bounds, int kind)
{
    auto& state = processor.getPresetState();
    auto* parameter = state.getParameter (parameterId);
    jassert (parameter != nullptr);
    if (parameter == nullptr)
        return;

    auto* control = controls.add (new TarnelControl (*parameter, &processor.getUndoManager(), kind,
                                                     [this, parameter, kind] (bool takeOver)
                                                     { updateReadout (*parameter, kind, takeOver); }));

    if (isLiftedBottomRow (parameterId))
        bounds.translate (0, -6);

    // Every control gets the same providers, but only the groove duration ring asks for the first
    // two; the cycle model is read when a value entry opens.
    control->valueProvider = [this] { return grooveRingValue(); };
    control->textProvider = [this] { return grooveReadoutText(); };
    control->cycleModelProvider = [this] { return isCycleModel(); };
    control->recordPendingChanges = [&state] { state.recordPendingChanges(); };

    panel.addAndMakeVisible (control);
    control->setBounds (bounds);
    control->setTooltip (tooltipFor (parameterId));

    if (TarnelControl::isContinuousKind (kind))
        if (auto* raw = state.getRawParameterValue (parameterId))
            watchedParameters.push_back ({ raw, raw->load(), parameterId });
}

void TarnelEditor::addAction (const juce::String& text, juce::Rectangle<int> bounds, std::function<void()> callback, bool fireOnPress)
{
    auto* action = actions.add (new TarnelAction (text, std::move (callback), fireOnPress));
    panel.addAndMakeVisible (action);
    action->setBounds (bounds);
}

// Returns the plain, not normalised, value. An unknown id gives 0, which callers cannot tell from
// a real 0.
float TarnelEditor::rawValueOf (const char* parameterId) const
{
    if (auto* raw = processor.getPresetState().getRawParameterValue (parameterId))
        return raw->load();
    return 0.0f;
}

// Spreads choices 1 to 8 evenly over 0..1, so choice 3 sits at 2/7. TarnelControl::constrainValue
// is the inverse, turning 2/7 back into 3/8, the normalised value of choice 3.
float TarnelEditor::grooveRingValue() const
{
    const int duration = (int) rawValueOf (id::grooveDuration);
    if (duration > 0)
        return (float) (duration - 1) / 7.0f;
    // "Saved timing" shows the saved duration's place on the ring.
    return rawValueOf (id::side) * 0.125f;
}

juce::String TarnelEditor::grooveReadoutText() const
{
    return panel.grooveReadoutText();
}

bool TarnelEditor::isCycleModel() const
{
    return rawValueOf (id::grooveModel) > 0.5f;
}

// Hovering and editing arrive with takeOver set and may claim the readout; a mere value change
// arrives without it and only refreshes the text if that parameter is already shown. Switches and
// stepped choices never claim it.
void TarnelEditor::updateReadout (juce::RangedAudioParameter& parameter, int kind, bool takeOver)
{
    if (takeOver && TarnelControl::isContinuousKind (kind))
        panel.readoutParameterId = parameter.paramID;

    if (panel.readoutParameterId == parameter.paramID)
        refreshReadoutText (parameter);

    // The control paints nothing itself, so the panel has to redraw the new value.
    panel.repaint();
}

void TarnelEditor::refreshReadoutText (juce::RangedAudioParameter& parameter)
{
    if (parameter.paramID == id::grooveDuration)
        panel.readoutText = grooveReadoutText();
    else if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr)
        panel.readoutText = formatParameterValue (parameter.paramID, parameter.convertFrom0to1 (parameter.getValue()), true,
                                                  isCycleModel());
    else
        panel.readoutText = parameter.getCurrentValueAsText();
}

// Makes the current values the baseline for followChangedParameter, which screens out only changes
// of more than two parameters; undoing a single knob move would otherwise pass for automation.
void TarnelEditor::rememberWatchedValues()
{
    for (auto& watched : watchedParameters)
        watched.lastValue = watched.rawValue->load();
}

void TarnelEditor::undoButtonClicked()
{
    auto& state = processor.getPresetState();
    {
        // Held across both the flush and the undo, so no other holder of this lock can slip a
        // change in between them.
        const juce::ScopedLock sl (state.stateLock);
        // The state records parameter changes into the undo history only when it flushes them;
        // without this, an undo right after a gesture would revert the step before it, and the
        // gesture would land afterwards as a new step.
        state.recordPendingChanges();
        processor.getUndoManager().undo();
    }

    // The restored values are the user's own doing, not automation for the readout to follow.
    rememberWatchedValues();
}

void TarnelEditor::savePresetButtonClicked()
{
    showSavePresetDialog();
}

void TarnelEditor::presetMenuButtonClicked()
{
    showPresetMenu();
}

void TarnelEditor::addDialog (juce::AlertWindow* dialog)
{
    auto& windows = openDialogs.windows;
    // Entries turn null when their dialog is deleted elsewhere; dropping them here keeps the list
    // from growing with each dialog opened.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());
    windows.emplace_back (dialog);
}

void TarnelEditor::closeAllDialogs()
{
    openDialogs.closeAll();
}

void TarnelEditor::DialogList::closeAll()
{
    for (auto& window : windows)
    {
        if (window == nullptr)
            continue;
        // The list must not gain or lose entries during this loop, since that would invalidate the
        // iteration; deleted windows just leave a null entry until the final clear.
        window->exitModalState (0);
        // Ending the modal state may already have deleted it.
        if (window != nullptr)
            delete window.getComponent();
    }
    windows.clear();
}

// The engine knows nothing of the editor; its one way in is defined here.
juce::AudioProcessorEditor* TarnelProcessor::createEditor()
{
    // The caller takes ownership of the returned editor.
    return new TarnelEditor (*this);
}
