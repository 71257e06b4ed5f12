/*
 * Paints the record with its platter and the duration ring, after working out from the parameters
 * and the engine's reports what they should show. getGroovePosition picks the knob or the engine
 * as the source of the stylus position, and getTransportState reduces everything to one state,
 * which drawRecord turns into brightness and glow. drawRecord paints from back to front, beginning
 * with drawPlatter, which lays the turning surface between a still base and a still overlay.
 * drawDurationRing turns the timing choice into an angle for its handle and a step index for its
 * track.
 */
#include "editor/TarnelPanel.h"

#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <cmath>

namespace
{
namespace id = ParameterIds;

// Several shapes in drawRecord and the layer bounds in drawDurationRing are written as plain panel
// coordinates worked out from this point, so moving it means changing them too.
const juce::Point<float> recordCentre { 337.0f, 246.0f };

// The tone arm points up and to the right of the centre; across it runs the stylus's width.
const juce::Point<float> armDirection { std::sin (0.77f), -std::cos (0.77f) };
// armDirection turned a quarter clockwise. Both have length 1, so multiplying by a number moves
// exactly that many units.
const juce::Point<float> acrossArm { std::cos (0.77f), std::sin (0.77f) };

// Equals 43 - radiusPerPosition, and also 43 * 60 / 146, which gives the drawn groove the
// proportions behind the 146 and 86 in drawRecord.
constexpr float labelRadius = 17.671232f;
// Groove position 0 is the outer edge of the record (radius 43), position 1 the label's edge.
constexpr float radiusPerPosition = 25.328768f;
// Radii within this much count as the same: the engine reports the radius it used as a float.
constexpr float sameRadiusTolerance = 1.0e-7f;

// Angles run clockwise from straight up. The two ends lie 0.55 radians either side of 3 o'clock,
// and ringSweep must stay equal to their difference or the handle misses the end dots.
constexpr float ringRadius = 61.0f;
constexpr float ringTopAngle = 1.0207963f;
constexpr float ringBottomAngle = 2.1207964f;
constexpr float ringSweep = 1.1000001f;

// A choice's raw value is its index; a value that is not a number counts as the first choice.
int choiceIndex (float raw) noexcept
{
    // Infinities take this path too, not just NaN.
    if (! std::isfinite (raw))
        return 0;
    // Limiting first keeps the cast to int within range. 2.7 gives 2, and a negative value of -1
    // or below stays negative, which is why callers test for less than 1 and not for equality with
    // 0.
    return (int) std::trunc (juce::jlimit (-1.0e6f, 1.0e6f, raw));
}

juce::Point<float> pointOnRing (float radius, float angle) noexcept
{
    // y grows downwards, hence the minus sign: angle 0 is straight above the centre and a quarter
    // turn is to its right.
    return recordCentre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}

juce::Path centredArc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return arc;
}

void drawSegment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine ({ from, to }, width);
}

juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Looks through direct children and returns the first match, or nullptr. The title is the lookup
// key, so renaming a control's title silently ends its hover or press display.
const juce::Component* findChildTitled (const juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren())
        if (child->getTitle() == title)
            return child;
    return nullptr;
}
} // namespace

//==================================================================================================
// What the engine's groove state means for the display

float TarnelPanel::getGroovePosition() const
{
    if (rawValue (id::grooveModel) > 0.5f)
        return processor.groovePosition.load();

    // The original model shows the knob until the engine runs engaged at exactly that radius.
    const float radius = rawValue (id::radius);
    // While the engine still reports an earlier radius, its position belongs to that earlier
    // setting; showing the knob keeps the stylus from jumping back.
    if (rawValue (id::cut) < 0.5f || std::abs (radius - processor.grooveRadiusSeen.load()) > sameRadiusTolerance)
        return radius;
    return processor.groovePosition.load();
}

int TarnelPanel::getDurationCode() const
{
    const int duration = choiceIndex (rawValue (id::grooveDuration));
    // Note values 1 to 8 become 10 to 17, clear of the saved sides 0 to 8. getTransportState
    // compares the result with the engine's grooveDurationIndex, so both must use the same
    // numbering.
    if (duration > 0)
        return duration + 9;
    return choiceIndex (rawValue (id::side));
}

juce::String TarnelPanel::grooveReadoutText() const
{
    // The same split as in getDurationCode: with no note value chosen, the text comes from the
    // side parameter. If the parameter is not found, the readout is empty.
    const bool savedTiming = choiceIndex (rawValue (id::grooveDuration)) < 1;
    if (auto* shown = processor.getPresetState().getParameter (savedTiming ? id::side : id::grooveDuration))
        return shown->getCurrentValueAsText();
    return {};
}

int TarnelPanel::getTransportState() const
{
    // The order of the tests sets the priority: bypass hides everything else, and a disengaged
    // record is idle wherever the stylus stands.
    if (rawValue (id::bypass) > 0.5f)
        return transportBypassed;
    if (rawValue (id::cut) < 0.5f)
        return transportIdle;
    // With grooveModel on, position 1 does not count as the end. With it off, a radius knob at 1
    // is enough, even before the engine has reported that radius.
    if (rawValue (id::grooveModel) <= 0.5f && getGroovePosition() >= 1.0f)
        return transportAtLabel;

    const bool sameRadius = std::abs (rawValue (id::radius) - processor.grooveRadiusSeen.load()) <= sameRadiusTolerance;
    // Running is shown once the engine confirms the current duration and radius. Just after either
    // changes, the state falls back to paused until the engine has caught up.
    if (audioRunning && processor.grooveEngaged.load() && processor.grooveDurationIndex.load() == getDurationCode()
        && sameRadius && processor.grooveRunning.load())
        return transportRunning;

    return transportPaused;
}

//==================================================================================================
// The record

void TarnelPanel::drawRecord (juce::Graphics& g)
{
    const auto c = recordCentre;
    const int state = getTransportState();
    const float p = getGroovePosition();
    const float radius = rawValue (id::radius);
    const bool sameRadius = std::abs (radius - processor.grooveRadiusSeen.load()) <= sameRadiusTolerance;

    // Where the run began: the rim with grooveModel on, the engine's own record if it is engaged
    // at this radius, and the knob otherwise.
    float start = radius;
    if (rawValue (id::grooveModel) > 0.5f)
        start = 0.0f;
    else if (processor.grooveEngaged.load() && sameRadius)
        start = processor.grooveStartPosition.load();

    const bool active = state == transportRunning || state == transportPaused || state == transportAtLabel;
    // Brighter towards the label, where the groove runs slower.
    const float q = juce::jlimit (0.0f, 1.0f, p);
    // The curve ChannelSaturator::setSettings uses for its groove amount when cycleModel is off.
    // It gives 0 at the rim, about 0.29 at q = 0.5 and 1 at the label, where 146 / 60 - 1 =
    // 1.4333.
    const float o = (146.0f / (146.0f - 86.0f * q) - 1.0f) / 1.4333333333333336f;
    // The stylus's distance from the centre: 43 at position 0, 30.3 at 0.5 and labelRadius at 1.
    const float u = 43.0f - radiusPerPosition * p;

    bool hovered = false;
    if (auto* engage = processor.getPresetState().getParameter (id::cut))
        if (auto* child = findChildTitled (*this, engage->getName (80)))
            hovered = child->isMouseOver (false);
    bool pressed = false;
    if (auto* child = findChildTitled (*this, "Engage"))
        pressed = child->isMouseButtonDown (false);

    drawPlatter (g, c, pressed, rotationAngle);

    // The band already played, from the rim in to the stylus.
    if (p > 0.0f && state != transportBypassed)
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path played;
        played.addEllipse (294.0f, 203.0f, 86.0f, 86.0f);
        played.addEllipse (c.x - u, c.y - u, 2.0f * u, 2.0f * u);
        // Even-odd filling of two nested circles leaves the ring between them. With p = 0.5 it
        // runs from radius 43 in to 30.3.
        played.setUsingNonZeroWinding (false);
        g.reduceClipRegion (played);

        const float a = (active ? 0.13f : 0.075f) * o + 0.03f;
        juce::ColourGradient band (accentColour.withAlpha (0.22f * a), 305.0f, 214.0f, accentColour.withAlpha (a), 364.0f, 281.0f, false);
        band.addColour (0.48, juce::Colour (0xffd8c0f0).withAlpha (0.75f * a));
        g.setGradientFill (band);
        g.fillPath (played);

        g.setColour (juce::Colour (0xffd6b9ed).withAlpha (0.12f * o + 0.06f));
        // The ring is still the clip here, so just the outer half of this line shows.
        g.drawEllipse (c.x - u, c.y - u, 2.0f * u, 2.0f * u, 0.5f);
    }

    // The label.
    g.setColour (juce::Colours::black.withAlpha (0.23f));
    // labelRadius around recordCentre written out: 337 - 17.67 = 319.33, and 35.34 is the
    // diameter.
    g.fillEllipse (319.32877f, 228.32877f, 35.342464f, 35.342464f);
    g.setColour (juce::Colours::black.withAlpha (0.62f));
    g.drawEllipse (319.32877f, 228.32877f, 35.342464f, 35.342464f, 0.9f);
    g.setColour (juce::Colour (0xffb7a2c9).withAlpha (0.2f));
    g.drawEllipse (319.52878f, 228.62877f, 35.342464f, 35.342464f, 0.45f);

    // The arm, from beyond the rim to the label.
    const auto armOuter = c + armDirection * 44.0f;
    const auto armInner = c + armDirection * labelRadius;
    drawSegment (g, armOuter, armInner, 1.15f, juce::Colours::black.withAlpha (0.65f));
    drawSegment (g, armOuter, armInner, 0.4f, juce::Colour (0xffb5a5c4).withAlpha (0.42f));

    // Where this run began, once the stylus has left it.
    if (active && p > start + 0.015f)
    {
        const auto s = c + armDirection * (43.0f - radiusPerPosition * start);
        drawSegment (g, s - acrossArm * 1.7f, s + acrossArm * 1.7f, 0.65f, juce::Colour (0xffb7adc5).withAlpha (0.58f));
    }

    // The stylus, glowing by how the groove moves.
    const auto stylus = c + armDirection * u;
    float glow = 0.08f;
    // Running glows from 0.55 at the rim to 1 at the label. Paused breathes between 0.15 and 0.29
    // every 3.2 seconds. Idle keeps the 0.08 set above.
    switch (state)
    {
        case transportRunning: glow = 0.45f * o + 0.55f; break;
        case transportPaused:
            glow = 0.15f + 0.14f * (0.5f + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * elapsedSeconds / 3.2));
            break;
        case transportAtLabel: glow = 0.26f; break;
        case transportBypassed: glow = 0.0f; break;
        default: break;
    }

    // A radial gradient's radius is the distance between its two points, here 5 * sqrt(2) = 7.07,
    // so the glow fades out at the edge of the circle of radius 7.
    g.setGradientFill (juce::ColourGradient (accentColour.withAlpha (0.19f * glow), stylus, accentColour.withAlpha (0.0f),
                                             stylus + juce::Point<float> (5.0f, 5.0f), true));
    g.fillEllipse (stylus.x - 7.0f, stylus.y - 7.0f, 14.0f, 14.0f);

    juce::Path body;
    body.addRoundedRectangle (stylus.x - 1.7f, stylus.y - 2.3f, 3.4f, 4.6f, 0.8f);
    // The arm's angle of 0.77 plus a quarter turn, which lays the body's longer side across the
    // arm.
    body.applyTransform (juce::AffineTransform::rotation (2.3407965f, stylus.x, stylus.y));
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillPath (body, juce::AffineTransform::translation (0.35f, 0.6f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa6a3ac), stylus - juce::Point<float> (2.0f, 2.0f),
                                             juce::Colour (0xff32313a), stylus + juce::Point<float> (2.0f, 2.0f), false));
    g.fillPath (body);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (body, juce::PathStrokeType (0.45f));

    const auto tip = c + armDirection * (u - 0.7f);
    drawSegment (g, tip - acrossArm * 1.1f, tip + acrossArm * 1.1f, 1.1f, accentColour.withAlpha (0.4f * glow + 0.45f));
    drawSegment (g, tip - acrossArm * 0.9f, tip + acrossArm * 0.9f, 0.45f,
                 juce::Colour (0xfff1e6ff).withAlpha (active ? 0.4f * glow + 0.52f : 0.56f));

    // "ENGAGE", engraved into the label.
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // A pale copy shifted down goes first, so a thin light edge remains below the letters once
    // they are filled.
    g.fillPath (engagePath, juce::AffineTransform::translation (0.1f, 0.24f));
    if (active)
    {
        g.setColour (accentColour.withAlpha (0.1f));
        g.strokePath (engagePath, juce::PathStrokeType (1.6f));
        g.setColour (juce::Colour (0xffc7a1f3));
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xffa9a0b3 : 0xff69636e));
    }
    g.fillPath (engagePath);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // Cuts a shadow into the letters: the rectangle with the shifted letters punched out by
        // even-odd filling is painted inside the original outline, leaving dark slivers along the
        // upper left edges.
        g.reduceClipRegion (engagePath);
        juce::Path shadow;
        shadow.addRectangle (engagePath.getBounds().expanded (2.0f));
        shadow.addPath (engagePath, juce::AffineTransform::translation (0.12f, 0.2f));
        shadow.setUsingNonZeroWinding (false);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (shadow);
    }
}

void TarnelPanel::drawPlatter (juce::Graphics& g, juce::Point<float> centre, bool pressed, double angle)
{
    // Images take on the opacity of the current colour, so whatever the caller set last must not
    // fade the platter.
    g.setOpacity (1.0f);

    const float m = platter.ringRadius + 1.0f;
    platter.baseLayer.draw (g, { centre.x - m, centre.y - m, 2.0f * m, 2.0f * m }, 1,
                            [this, centre] (juce::Graphics& layer) { drawPlatterBase (layer, centre); });

    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path disc;
        disc.addEllipse (centre.x - 46.0f, centre.y - 46.0f, 92.0f, 92.0f);
        g.reduceClipRegion (disc);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The angle is wrapped in double before it becomes a float, so a large one still turns
        // smoothly: 1000 radians becomes 0.97. A non-finite angle draws the disc unturned.
        const double turn = std::isfinite (angle) ? std::fmod (angle, juce::MathConstants<double>::twoPi) : 0.0;
        g.addTransform (juce::AffineTransform::rotation ((float) turn, centre.x, centre.y));
        g.drawImage (platter.surfaceImage, { centre.x - 46.0f, centre.y - 46.0f, 92.0f, 92.0f }, juce::RectanglePlacement::stretchToFit);
    }

    // Drawn after the rotation has been undone, so light and shadow stay put while the surface
    // turns. The pressed look gets a key of its own because the picture differs.
    platter.overlayLayer.draw (g, { centre.x - 48.0f, centre.y - 48.0f, 96.0f, 96.0f }, pressed ? 2u : 1u,
                               [this, centre, pressed] (juce::Graphics& layer) { drawPlatterOverlay (layer, centre, pressed); });
}

void TarnelPanel::drawPlatterOverlay (juce::Graphics& g, juce::Point<float> centre, bool pressed)
{
    const float cx = centre.x, cy = centre.y;
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path disc;
        disc.addEllipse (cx - 46.0f, cy - 46.0f, 92.0f, 92.0f);
        g.reduceClipRegion (disc);

        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (platter.lightingImage, { cx - 46.0f, cy - 46.0f, 92.0f, 92.0f }, juce::RectanglePlacement::stretchToFit);

        // The rim's shadow on the disc, deepest at the top.
        for (int i = 0; i < 4; ++i)
        {
            // Four strokes step inwards from radius 46 to 45.55, growing narrower and darker.
            // Their centre sits 0.35 lower, which pushes the shadow into the disc at the top.
            const float r = 46.0f - 0.15f * (float) i;
            g.setColour (juce::Colours::black.withAlpha (0.1f + 0.045f * (float) i));
            g.strokePath (centredArc ({ cx, cy + 0.35f }, r, -1.5f, 1.45f), juce::PathStrokeType (1.4f - 0.22f * (float) i));
        }

        if (pressed)
        {
            g.setColour (juce::Colours::black.withAlpha (0.1f));
            g.fillEllipse (cx - 46.0f, cy - 46.0f, 92.0f, 92.0f);
        }
    }

    // The rim comes after the disc's clip is released, since its line reaches from radius 45.94 to
    // 46.42 and would lose its outer part.
    juce::ColourGradient rim (juce::Colour (0xff100d17), cx, cy - 46.0f, juce::Colour (0xff49335e), cx, cy + 46.0f, false);
    rim.addColour (0.55, juce::Colour (0xff21152e));
    g.setGradientFill (rim);
    g.drawEllipse (cx - 46.18f, cy - 46.18f, 92.36f, 92.36f, 0.48f);

    // Glints along the rim, brightest at the bottom of the disc.
    for (int j = 0; j <= 30; ++j)
    {
        // The 31 glints run from 1.75 to 4.54 radians, and e peaks near j = 15, close to the
        // bottom at pi. The sine of j varies them without random numbers, so redrawing gives the
        // same pattern.
        const float a = 1.75f + 0.093f * (float) j;
        const float e = juce::jmax (-std::cos (a), 0.0f);
        const float s = std::sin (2.17f * (float) j);
        const float h = 0.25f + 0.75f * s * s;
        g.setColour (juce::Colour (0xffb17acc).withAlpha (0.52f * e * h));
        g.strokePath (centredArc (centre, 46.18f, a, a + 0.012f + 0.023f * h), juce::PathStrokeType (0.36f));
    }
}

//==================================================================================================
// The duration ring

void TarnelPanel::drawDurationRing (juce::Graphics& g)
{
    // "Saved timing" shows the nine saved durations; otherwise the eight note values.
    const int duration = choiceIndex (rawValue (id::grooveDuration));
    // Both branches scale their choices to 0 to 1: side 4 of 0 to 8 gives 0.5, and note value 4
    // gives 3 / 7 = 0.43 with index 3.
    float fraction = 0.0f;
    int steps = 8, index = 0;
    if (duration <= 0)
    {
        const float side = rawValue (id::side);
        fraction = side * 0.125f;
        steps = 9;
        index = choiceIndex (side);
    }
    else
    {
        fraction = (float) (duration - 1) / 7.0f;
        index = duration - 1;
    }

    // Packs steps and index into one number, such as 9 * 64 + 4 = 580. The index stays well below
    // 64, so two different pictures do not share a key.
    durationTrackLayer.draw (g, { 378.0f, 178.0f, 34.0f, 136.0f }, (std::uint64_t) (steps * 64 + index),
                             [this, steps, index] (juce::Graphics& layer)
                             { drawDurationTrack (layer, recordCentre, ringRadius, ringTopAngle, ringBottomAngle, steps, index); });

    // Fraction 0 is the bottom end and larger fractions climb. Note value 4 gives 2.1208 - 1.1 *
    // 0.43 = 1.65, just below 3 o'clock.
    const float a = ringBottomAngle - ringSweep * fraction;
    const auto handle = pointOnRing (ringRadius, a);
    if (fraction > 0.0f)
        strokeGlowPath (g, centredArc (recordCentre, ringRadius, a, ringBottomAngle));

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The cap is drawn upright for 3 o'clock, a quarter turn, so only the difference from that
        // is applied.
        g.addTransform (juce::AffineTransform::rotation (a - juce::MathConstants<float>::halfPi, handle.x, handle.y));
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (handle.x - 5.2f, handle.y - 4.3f, 11.0f, 10.0f, 4.0f);
        // Without this the cap would inherit the shadow's alpha of 0.45.
        g.setOpacity (1.0f);
        g.drawImage (faderCapImage, { handle.x - 5.5f, handle.y - 5.0f, 11.0f, 10.0f }, juce::RectanglePlacement::stretchToFit);
        drawSegment (g, { handle.x, handle.y - 1.6f }, { handle.x, handle.y + 1.6f }, 0.55f, accentColour);
    }

    juce::String text;
    if (auto* shown = processor.getPresetState().getParameter (duration > 0 ? id::grooveDuration : id::side))
        text = shown->getCurrentValueAsText();
    // The lowest bit carries cutEngaged, because drawDurationLabel also picks its colours by it;
    // the same text needs a different key when engaged.
    const auto key = ((std::uint64_t) text.hashCode64() << 1) + (cutEngaged ? 1u : 0u);
    durationLabelLayer.draw (g, { 384.0f, 240.0f, 72.0f, 30.0f }, key,
                             [this, text] (juce::Graphics& layer) { drawDurationLabel (layer, text); });
}

void TarnelPanel::drawDurationTrack (juce::Graphics& g, juce::Point<float> centre, float radius, float start, float end,
                                     int steps, int index)
{
    const auto arc = centredArc (centre, radius, start, end);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.strokePath (arc, roundedStroke (4.8f), juce::AffineTransform::translation (0.15f, 0.45f));
    g.setColour (juce::Colour (0xff080a0c));
    g.strokePath (arc, roundedStroke (4.6f));
    g.setColour (juce::Colour (0xff191b1d));
    g.strokePath (arc, roundedStroke (3.2f));

    // One dot per choice just outside the track; the first choice sits at the bottom end.
    for (int i = 0; i < steps; ++i)
    {
        // Uses the same even spacing as the handle's fraction, so the handle lands on the dot of
        // the chosen step. The jmax avoids dividing by zero for a single step.
        const float theta = end - (end - start) * (float) i / (float) juce::jmax (steps - 1, 1);
        // The widest stroke ends at 61 + 2.4 = 63.4, so dots at 65 clear a track of radius 61.
        const auto dot = centre + juce::Point<float> (std::sin (theta), -std::cos (theta)) * 65.0f;
        g.setColour (labelColour.withAlpha (i == index ? 0.55f : 0.25f));
        g.fillEllipse (dot.x - 0.4f, dot.y - 0.4f, 0.8f, 0.8f);
    }
}

void TarnelPanel::drawDurationLabel (juce::Graphics& g, const juce::String& text)
{
    const auto& outline = getTextPath (text, { 395.725f, 243.6f, 46.0f, 11.0f }, 10.0f);
    const float k = cutEngaged ? 1.0f : 0.45f;
    // A wide faint stroke, then a narrower stronger one, build the glow under the filled text. k
    // dims both to 45 % while disengaged.
    g.setColour (accentColour.withAlpha (k * 0.025f));
    g.strokePath (outline, roundedStroke (1.4f));
    g.setColour (accentColour.withAlpha (k * 0.055f));
    g.strokePath (outline, roundedStroke (0.7f));
    g.setColour (cutEngaged ? accentColour.interpolatedWith (juce::Colour (0xffeee1ff), 0.4f)
                            : accentColour.withMultipliedBrightness (0.85f));
    g.fillPath (outline);

    drawSectionText (g, "DURATION", { 387.7f, 254.6f, 64.0f, 12.0f }, 10.0f, labelColour, juce::Justification::centred);
}
