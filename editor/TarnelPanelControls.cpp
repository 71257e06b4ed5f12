/*
 * Draws the panel's titles, dividers, knobs, faders, switches and meters at fixed panel
 * coordinates. A parameter is read either normalised through normalisedValue or raw, then turned
 * into an angle, a thumb position or a lit choice. The order of the calls is the stacking order: a
 * well or picture comes first, then the lit path, the thumb and the text. The meters hand their
 * background to a layer and draw the level after it.
 */
#include "editor/TarnelPanel.h"

#include "engine/JuceCompat.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/SculptedTimeKnob.h"

#include <cmath>

namespace
{
// The large knob turns from -135 to +135 degrees, in radians as the frame strip was cut.
constexpr float driveAngleSpan = 4.710998f;
// Minus half the span, so that a value of 0.5 gives angle 0 and the pointer stands straight up.
constexpr float driveAngleStart = -2.355499f;

void drawLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float width, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, width);
}

// An unknown id reads as 0 with exists set to false, so a control can still be drawn at its start
// position. drawDriveKnob uses exists to leave out the arc, while drawShapeSlider ignores it.
float normalisedValue (TarnelProcessor& processor, const char* parameterId, bool& exists)
{
    auto* parameter = processor.getPresetState().getParameter (parameterId);
    exists = parameter != nullptr;
    return exists ? parameter->getValue() : 0.0f;
}

// A fader thumb: its shadow, the cap picture and the accent mark across it.
void drawThumb (juce::Graphics& g, const juce::Image& cap, juce::Rectangle<float> shadow, juce::Rectangle<float> capArea,
                juce::Line<float> mark, juce::Colour accent)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (shadow, 5.0f);
    {
        // Pictures are drawn with the opacity of the current colour, so without the reset the cap
        // would take on the 0.55 alpha of the shadow. The saved state keeps that change from
        // reaching the mark.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.drawImage (cap, capArea, juce::RectanglePlacement::stretchToFit);
    }
    g.setColour (accent.withAlpha (0.8f));
    g.drawLine (mark, 0.65f);
}

struct DuckKnob
{
    juce::Rectangle<int> bounds;
    const char* text;
    float fallback;
    const char* parameterId;
    const char* caption;
    juce::Rectangle<float> captionArea;
};

// The order matters: drawDuckKnob indexes this table and treats entry 0 as the one whose caption
// lights up.
const DuckKnob duckKnobs[] = {
    { { 366, 289, 36, 36 }, "0.5", 0.5f, ParameterIds::duck, "DUCK", { 365.0f, 326.0f, 37.0f, 10.0f } },
    { { 405, 289, 36, 36 }, "5", 0.2f, ParameterIds::duckAttack, "ATT", { 404.0f, 326.0f, 37.0f, 10.0f } },
    { { 444, 289, 36, 36 }, "150", 0.4f, ParameterIds::duckRelease, "REL", { 443.0f, 326.0f, 37.0f, 10.0f } },
};
} // namespace

void TarnelPanel::drawSectionTitles (juce::Graphics& g)
{
    drawSectionTitle (g, "SATURATE", 18.8f, 172.5f, false);
    drawSectionTitle (g, "GROOVE", 282.6f, 172.5f, true);
}

void TarnelPanel::drawGhostDivider (juce::Graphics& g)
{
    // A dark line with a faint light one just below it reads as an engraved groove. The offset of
    // 0.65 equals the dark line's width, which leaves a thin gap between the two; the other
    // dividers follow the same rule.
    drawLine (g, 18.8f, 342.0f, 476.2f, 342.0f, 0.65f, juce::Colour (0xff090b0c));
    drawLine (g, 18.8f, 342.65f, 476.2f, 342.65f, 0.35f, juce::Colours::white.withAlpha (0.07f));
    drawSectionTitle (g, "GHOST", 18.8f, 350.15f, false);
}

void TarnelPanel::drawRightDivider (juce::Graphics& g)
{
    drawLine (g, 308.0f, 351.0f, 308.0f, 432.0f, 0.7f, juce::Colour (0xff0a0c0d));
    drawLine (g, 308.7f, 351.0f, 308.7f, 432.0f, 0.4f, juce::Colours::white.withAlpha (0.07f));
}

void TarnelPanel::drawMiddleDivider (juce::Graphics& g)
{
    drawLine (g, 247.0f, 373.0f, 247.0f, 420.0f, 0.6f, juce::Colour (0xff101214));
    drawLine (g, 247.6f, 373.0f, 247.6f, 420.0f, 0.35f, juce::Colours::white.withAlpha (0.045f));
}

void TarnelPanel::drawFooter (juce::Graphics& g)
{
    drawShapeLayer (g, footerLayer);
}

// Maps an angle in radians to one of 241 frames at 1.5 degrees each. Angle 0 gives frame 120, and
// the drive knob's end stops give about 30 and 210.
int TarnelPanel::getKnobFrameIndex (double angle) noexcept
{
    // Folds the angle into -pi to pi, so whole extra turns do not matter. Both ends of that range
    // show the same direction, which is why the index runs from 0 to 240 inclusive.
    const double folded = std::remainder (angle, juce::MathConstants<double>::twoPi);
    const double index = std::nearbyint ((folded * 180.0 / juce::MathConstants<double>::pi + 180.0) / 360.0 * 240.0);
    // A non-finite angle gives NaN, which the comparisons send to the first frame.
    return index >= 240.0 ? 240 : index > 0.0 ? (int) index : 0;
}

void TarnelPanel::drawDriveKnob (juce::Graphics& g)
{
    bool exists = false;
    const float v = normalisedValue (processor, ParameterIds::drive, exists);
    const float angle = driveAngleSpan * v + driveAngleStart;

    // getKnobFrameIndex can return anything from 0 to 240, so a strip with another frame count is
    // not indexed at all. The arc and the label are drawn even when the picture is left out.
    if (auto knob = skin::graphite::SculptedTimeKnob::shared(); knob != nullptr && knob->frames.size() == 241)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        constexpr float side = 113.28015f;
        g.drawImage (knob->frames[(size_t) getKnobFrameIndex (angle)], { 82.0f - side * 0.5f, 246.0f - side * 0.5f, side, side },
                     juce::RectanglePlacement::stretchToFit);
    }

    if (exists && v > 0.0f)
    {
        juce::Path arc;
        // Arc angles run clockwise from twelve o'clock, as the knob angle does, so the same value
        // serves for both. At v = 0.5 the arc ends at the top.
        arc.addCentredArc (82.0f, 246.0f, 45.470676f, 45.470676f, 0.0f, driveAngleStart, angle, true);
        strokeGlowPath (g, arc);
    }

    drawKnobLabel (g, "DRIVE", 82.0f, 292.0f, 124.0f);
}

void TarnelPanel::drawShapeSlider (juce::Graphics& g)
{
    bool exists = false;
    const float v = normalisedValue (processor, ParameterIds::shape, exists);
    // The thumb centre travels from 46 to 114; at 0.5 it is at 80, right above the SHAPE label's
    // centre.
    const float x = 46.0f + 68.0f * v;

    drawInsetWell (g, { 41.0f, 313.0f, 78.0f, 8.0f });
    g.setColour (juce::Colour (0xff101214));
    g.fillRoundedRectangle ({ 43.0f, 315.0f, 74.0f, 4.0f }, 2.0f);

    juce::Path lit;
    lit.startNewSubPath (46.0f, 317.0f);
    lit.lineTo (x, 317.0f);
    strokeGlowPath (g, lit);

    // The shadow lies 0.6 to the right of the cap and 1.4 below it, as if lit from the upper left.
    // The mark stands upright here because the fader moves sideways.
    drawThumb (g, faderCapImage, { x - 7.5f + 0.6f, 311.9f, 15.0f, 13.0f }, { x - 7.5f, 310.5f, 15.0f, 13.0f },
               { x, 315.0f, x, 319.0f }, accentColour);

    drawSectionText (g, "SOFT", { 8.0f, 311.0f, 27.0f, 12.0f }, 10.0f, labelColour, juce::Justification::centredRight);
    drawSectionText (g, "HARD", { 125.0f, 311.0f, 28.0f, 12.0f }, 10.0f, labelColour, juce::Justification::centredLeft);
    drawKnobLabel (g, "SHAPE", 80.0f, 326.0f, 100.0f);
}

void TarnelPanel::drawDeltaSwitch (juce::Graphics& g)
{
    drawInsetWell (g, { 152.3f, 251.6f, 36.4f, 18.5f });

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2c2e), 252.8f, juce::Colour (0xff1b1d20), 268.4f));
    g.fillRoundedRectangle ({ 153.7f, 252.8f, 33.6f, 15.6f }, 7.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle ({ 154.0f, 253.1f, 33.0f, 15.0f }, 7.0f, 0.4f);

    // A faint copy in a slightly larger box goes underneath as a glow, so it has to come before
    // the sharp text.
    if (deltaOn)
        drawSectionText (g, "DELTA", { 153.4f, 252.5f, 34.2f, 16.2f }, 10.0f, accentColour.withAlpha (0.18f),
                         juce::Justification::centred);
    drawSectionText (g, "DELTA", { 153.7f, 252.8f, 33.6f, 15.6f }, 10.0f, deltaOn ? accentColour : labelColour,
                     juce::Justification::centred);
}

void TarnelPanel::drawSidechainSwitch (juce::Graphics& g)
{
    if (switchThumb != nullptr)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Moves the origin so that the switch can be laid out from 0, 0. It ends at y = 326, where
        // the caption starts; the caption is drawn outside this block in panel coordinates.
        g.addTransform (juce::AffineTransform::translation (278.0f, 304.0f));

        const auto font = juce_compat::makeFont (knobLook.monoRegular, 10.0f).withExtraKerningFactor (0.035f);
        const auto* source = processor.getPresetState().getRawParameterValue (ParameterIds::scSource);
        // A missing parameter counts as internal. Otherwise raw values below 0.5 select INT and
        // the rest EXT.
        const bool internal = source == nullptr || source->load() < 0.5f;
        drawSourceSwitch (g, { 0.0f, 0.0f, 88.0f, 22.0f }, switchTrack.get(), switchThumb.get(), switchObjectImage,
                          internal ? 1.0f : 0.0f, internal, "INT", "EXT", font, accentColour, labelColour);
    }

    drawSectionText (g, "SIDECHAIN", { 278.0f, 326.0f, 88.0f, 10.0f }, 10.0f, labelColour, juce::Justification::centred);
}

// which indexes duckKnobs without a check, so it has to be 0, 1 or 2.
void TarnelPanel::drawDuckKnob (juce::Graphics& g, int which)
{
    const auto& knob = duckKnobs[which];
    juce::String text (knob.text);
    drawKnob (g, knob.bounds, text, knob.fallback, {}, false, knob.parameterId);

    // Only the first caption reports activity, and the 0.1 dB threshold keeps it from lighting on
    // a negligible reduction.
    const bool ducking = which == 0 && processor.duckReductionDb.load() > 0.1f;
    drawSectionText (g, knob.caption, knob.captionArea, 10.0f, ducking ? accentColour : labelColour, juce::Justification::centred);
}

void TarnelPanel::drawGhostTime (juce::Graphics& g)
{
    juce::String text;
    // Without the parameter the text stays empty and the box is still drawn.
    if (auto* parameter = processor.getPresetState().getParameter (ParameterIds::ghostTime))
        text = parameter->getCurrentValueAsText();

    drawChoiceBox (g, 18.0f, 409.0f, 84.0f, text);
    drawKnobLabel (g, "ROTATION", 60.0f, 429.0f, 85.0f);
}

void TarnelPanel::drawMemoryFader (juce::Graphics& g)
{
    const float m = rawValue (ParameterIds::ghostMemory);
    // Panel y grows downwards, so more memory means a smaller y: 0 gives 417, 0.5 gives 399 and 1
    // gives 381. The raw value is used directly as a fraction, both here and for the percentage.
    const float y = 417.0f - 36.0f * m;

    drawInsetWell (g, { 122.0f, 377.0f, 8.0f, 44.0f });
    g.setColour (juce::Colour (0xff101214));
    g.fillRoundedRectangle ({ 124.0f, 379.0f, 4.0f, 40.0f }, 2.0f);

    // At zero no lit path is stroked, so no glow shows at the foot of the track.
    if (m > 0.0f)
    {
        juce::Path lit;
        lit.startNewSubPath (126.0f, 417.0f);
        lit.lineTo (126.0f, y);
        strokeGlowPath (g, lit);
    }

    drawThumb (g, faderCapImage, { 119.1f, y - 6.5f + 1.4f, 15.0f, 13.0f }, { 118.5f, y - 6.5f, 15.0f, 13.0f },
               { 123.5f, y, 128.5f, y }, accentColour);

    drawSectionText (g, juce::String (100.0f * m, 0) + "%", { 136.0f, 393.0f, 29.0f, 12.0f }, 8.0f, valueColour,
                     juce::Justification::centred);
    drawKnobLabel (g, "MEMORY", 140.0f, 429.0f, 62.0f);
}

void TarnelPanel::drawMeterRegion (juce::Graphics& g, bool input)
{
    // x0 is the middle of the scale box: 344 + 16.8 / 2 = 352.4 for the input and 455 + 8.4 =
    // 463.4 for the output.
    const float x0 = input ? 352.4f : 463.4f;
    const juce::Rectangle<float> scaleBox (input ? 344.0f : 455.0f, 367.0f, 16.8f, 59.0f);
    auto& layer = input ? inputMeterLayer : outputMeterLayer;

    // The input region leaves about 24 free to the right of its box and the output region 24 to
    // the left. The callback captures locals by reference, so the layer must run it during this
    // call and not keep it for later.
    layer.draw (g, { input ? 341.0f : 431.0f, 358.0f, 44.0f, 70.0f }, 1,
                [&] (juce::Graphics& lg) { drawMeterBackground (lg, x0, scaleBox, input); }, { 0.0f, lowerRowShift });
    drawLevelMeter (g, scaleBox, input ? inputMeter : outputMeter, juce::Colour (0xff42b9ff), 1);
    drawKnobLabel (g, input ? "IN" : "OUT", x0, 429.0f, 90.0f);
}
