/*
 * Paints the ghost window and the header's curve display, along with the recessed look they share.
 * drawDarkSection lays the base for drawDisplayFrame and drawHeaderPlate, shadow and rim included,
 * and both add their details over it. The ghost window is built as a sandwich: frame layer, live
 * text and ticks, then plate layer. The curve goes from its inputs through makeSaturationCurve
 * into stroked outlines held in curveOutlines; these are rebuilt when an input or the pixel scale
 * changes, while the colours are worked out on each draw.
 */
#include "editor/TarnelPanel.h"

#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
namespace id = ParameterIds;

const juce::Rectangle<float> ghostWindow { 18.0f, 375.0f, 84.0f, 31.0f };
// The ghost window grown by 3 on each side, which gives the layers room around its edge.
const juce::Rectangle<float> ghostGlass { 15.0f, 372.0f, 90.0f, 37.0f };
const juce::Rectangle<float> headerPlate { 10.0f, 48.0f, 475.0f, 110.0f };
const juce::Point<float> lowerRowOffset { 0.0f, TarnelPanel::lowerRowShift };

// The waveform's baseline and the plot area the grid frames.
constexpr float curveLeft = 20.0f, curveWidth = 455.0f, curveBaseline = 99.5f;
// 440 steps over a width of 455, a little more than one unit each. The fastest sine in
// makeSaturationCurve makes 109 cycles, so it gets about four points per cycle; far fewer points
// would turn it into a different pattern.
constexpr int curvePoints = 441;

juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

juce::Path roundedBox (juce::Rectangle<float> area, float corner)
{
    juce::Path box;
    box.addRoundedRectangle (area, corner);
    return box;
}

void drawSegment (juce::Graphics& g, float x1, float y1, float x2, float y2, float width, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, width);
}

float unitClamp (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

std::uint32_t bitsOf (float v) noexcept
{
    // Copying the bytes is the well-defined way to read a float's bits; a pointer cast would break
    // the aliasing rules.
    std::uint32_t b = 0;
    std::memcpy (&b, &v, sizeof (b));
    return b;
}

// The inputs as bits, so that a NaN or a signed zero is told apart like any other value.
std::array<std::uint32_t, 10> curveInputBits (const TarnelPanel::SaturationCurveInputs& in) noexcept
{
    // This is the key for the stored outlines, so each input that makeSaturationCurve reads must
    // appear here. A new input left out would leave an old curve on screen when it changes.
    return { bitsOf (in.drive), bitsOf (in.shape),    bitsOf (in.bias),   bitsOf (in.tone), bitsOf (in.air),
             bitsOf (in.character), bitsOf (in.position), bitsOf (in.cutter), bitsOf (in.mix), in.bypassed ? 1u : 0u };
}
} // namespace

//==================================================================================================
// The ghost window

void TarnelPanel::drawGhostSection (juce::Graphics& g)
{
    const juce::Colour ink (0xffd8c5ef);
    const float ghost = rawValue (id::ghost);
    const float memory = rawValue (id::ghostMemory);
    // Decides between the period and OFF, and whether echoes are drawn. The MEM or ECHO label
    // depends on memory alone, so it shows either way.
    const bool on = ghost > 0.0f;

    displayFrameLayer.draw (g, ghostGlass, 1, [this] (juce::Graphics& layer) { drawDisplayFrame (layer, ghostWindow); },
                            lowerRowOffset);

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The ghost window reduced by 1, which keeps the text and ticks off the rim.
        g.reduceClipRegion (roundedBox ({ 19.0f, 376.0f, 82.0f, 29.0f }, 4.0f));

        const auto period = on ? juce::String (processor.ghostPeriodSeconds.load(), 2) + " s" : juce::String ("OFF");
        drawGlowPath (g, period, { 22.0f, 377.0f, 39.0f, 10.0f }, 9.0f, ink);
        drawGlowPath (g, memory > 0.0f ? "MEM" : "ECHO", { 68.0f, 377.0f, 29.0f, 10.0f }, 7.0f, ink.withMultipliedBrightness (0.82f));

        drawSegment (g, 27.0f, 395.0f, 93.0f, 395.0f, 0.35f, ink.withAlpha (0.14f));
        // The main hit has a fixed height of 6, against which the echoes are read. It is drawn
        // even when the ghost is off.
        drawTick (g, 33.0f, 6.0f, ink);

        if (on)
        {
            // The first echo follows the level; the later ones fade with the memory.
            const float a1 = 0.2f + 0.72f * ghost;
            drawTick (g, 56.0f, 2.0f + 2.0f * ghost, accentColour.withAlpha (a1));
            if (memory > 0.0f)
            {
                // Memory scales the second echo once and the third twice, so the third fades
                // faster. With ghost and memory both at 0.5, a1 is 0.56, the second alpha is about
                // 0.20 and the third about 0.07.
                drawTick (g, 73.0f, ghost + 2.0f, accentColour.withAlpha (0.72f * a1 * memory));
                drawTick (g, 89.0f, 1.5f + 0.5f * ghost, accentColour.withAlpha (0.52f * a1 * memory * memory));
            }

            // Six short dashes, from x = 38 to 50.5, lead from the main tick to the first echo.
            // Each x is computed from i, so rounding errors do not add up.
            for (int i = 0; 38.0f + 2.5f * (float) i < 52.0f; ++i)
            {
                const float x = 38.0f + 2.5f * (float) i;
                drawSegment (g, x, 393.0f, x + 0.8f, 393.0f, 0.35f, accentColour.withAlpha (0.28f));
            }
        }

        drawGlowPath (g, "MAIN  /  GHOST", { 22.0f, 398.0f, 76.0f, 6.0f }, 5.6f, ink.withMultipliedBrightness (0.62f));
    }

    // Comes last so that the plate lies over the text and ticks.
    sectionPlateLayer.draw (g, ghostGlass, 1, [this] (juce::Graphics& layer) { drawSectionPlate (layer, ghostWindow); },
                            lowerRowOffset);
}

// Draws a small pulse that rises to height at x and dips 1.2 below the baseline on its way back.
// It covers 4 to either side, so the tick at 89 ends exactly where the ghost window's line does,
// at 93.
void TarnelPanel::drawTick (juce::Graphics& g, float x, float height, juce::Colour colour)
{
    constexpr float baseline = 395.0f;
    juce::Path tick;
    tick.startNewSubPath (x - 4.0f, baseline);
    tick.lineTo (x - 1.7f, baseline - 0.5f);
    tick.lineTo (x, baseline - height);
    tick.lineTo (x + 1.4f, baseline + 1.2f);
    tick.lineTo (x + 3.0f, baseline);
    tick.lineTo (x + 4.0f, baseline);

    // Three strokes from wide and faint to narrow and full build a soft glow. Multiplying the
    // alpha, rather than setting it, lets a faded echo keep a glow in proportion.
    g.setColour (colour.withMultipliedAlpha (0.08f));
    g.strokePath (tick, juce::PathStrokeType (2.5f));
    g.setColour (colour.withMultipliedAlpha (0.16f));
    g.strokePath (tick, juce::PathStrokeType (1.4f));
    g.setColour (colour);
    g.strokePath (tick, juce::PathStrokeType (0.65f));
}

// The glow and the scan lines below use fixed coordinates, so area has to be the ghost window;
// another rectangle would move only the base and the clip.
void TarnelPanel::drawDisplayFrame (juce::Graphics& g, juce::Rectangle<float> area)
{
    drawDarkSection (g, area);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedBox (area.reduced (1.0f), 4.0f));

    // A radial gradient: the first point is its centre, near the middle of the window, and the
    // distance to the second, at the window's corner, is its radius.
    juce::ColourGradient glow (juce::Colour (0xff292331), 60.0f, 391.0f, juce::Colour (0xff101215), 18.0f, 375.0f, true);
    glow.addColour (0.55, juce::Colour (0xff1d1a24));
    g.setGradientFill (glow);
    g.fillRect (area);

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    for (int i = 0; 376.0f + 1.25f * (float) i < 405.0f; ++i)
    {
        const float y = 376.0f + 1.25f * (float) i;
        g.drawLine (19.0f, y, 101.0f, y, 0.2f);
    }
}

//==================================================================================================
// The header display's plate and curve

void TarnelPanel::drawHeaderPlate (juce::Graphics& g)
{
    drawDarkSection (g, headerPlate);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedBox (headerPlate, 5.0f));

    // Both ends share one colour and differ only in alpha, so the tint fades without changing hue.
    // It is at full strength down to y = 100 and weakens below that.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff211c2d).withAlpha (0.36f), 247.5f, 100.0f,
                                             juce::Colour (0xff211c2d).withAlpha (0.0f), 247.5f, 151.0f, false));
    g.fillRect (11.0f, 69.0f, 473.0f, 64.0f);

    for (int i = 0; i < 4; ++i)
    {
        // Four lines split the width into thirds, at x = 20, 171.7, 323.3 and 475. The outer two
        // mark the ends of the curve, since both use the same constants.
        const float x = curveLeft + curveWidth * (float) i / 3.0f;
        drawSegment (g, x, 72.0f, x, 127.0f, 0.5f, labelColour.withAlpha (0.075f));
    }
    drawSegment (g, curveLeft, curveBaseline, curveLeft + curveWidth, curveBaseline, 0.5f, labelColour.withAlpha (0.06f));
}

void TarnelPanel::drawSaturationCurve (juce::Graphics& g, const SaturationCurveInputs& in)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bits = curveInputBits (in);
    // Making the outlines is kept apart from filling them so that an unchanged curve skips it. The
    // scale is part of the test because it sets the precision of the stroke outline. Written as a
    // negated equality, the test also rebuilds if the scale is NaN.
    if (! curveOutlines.valid || curveOutlines.inputBits != bits || ! (curveOutlines.scale == scale))
    {
        const auto curve = makeSaturationCurve (in);
        // One width for each pass, widest first; the loop runs over passes, so the two must have
        // the same length.
        const float widths[] = { 6.0f, 3.0f, 1.35f, 0.6f };
        for (size_t i = 0; i < curveOutlines.passes.size(); ++i)
        {
            curveOutlines.passes[i].clear();
            roundedStroke (widths[i]).createStrokedPath (curveOutlines.passes[i], curve, {}, scale);
        }
        curveOutlines.inputBits = bits;
        curveOutlines.scale = scale;
        curveOutlines.valid = true;
    }

    const double d = unitClamp (in.drive / 48.0f);
    const double m = unitClamp (in.mix);
    const double c = juce::jlimit (-1.0f, 1.0f, in.character);
    // Brightness follows mix and drive: drive 24 gives d = 0.5, and with full mix the result is
    // 0.82. With no mix it stays at 0.324 or more, so the flat line is still visible. Bypass
    // overrides both with a dim 0.1.
    const float intensity = in.bypassed ? 0.1f : (float) ((0.45 + 0.55 * m) * (0.72 + 0.2 * d));
    // Positive tone moves light from the left end to the right: at tone 1 the left level is 0.61
    // and the right, before air and character, 0.91. The limits keep both ends visible and the
    // alpha valid.
    const float leftLevel = juce::jlimit (0.4f, 1.0f, 0.76f - 0.15f * in.tone);
    const float rightLevel = juce::jlimit (0.4f, 1.0f, 0.76f + 0.15f * in.tone + 0.09f * in.air + 0.05f * (float) c);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::Rectangle<int> (20, 72, 455, 55));

    // Filling the outlines is what strokePath does after making them.
    const juce::Colour glow (0xff94cded);
    const float alphas[] = { 0.045f, 0.085f, 0.21f };
    // The three wide outlines form the glow, and the narrowest is filled last so that the bright
    // core lies on top.
    for (size_t i = 0; i < 3; ++i)
    {
        g.setColour (glow.withAlpha (alphas[i] * intensity));
        g.fillPath (curveOutlines.passes[i]);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdaf2ff).withAlpha (leftLevel * intensity), curveLeft, curveBaseline,
                                             juce::Colour (0xffecf8ff).withAlpha (rightLevel * intensity),
                                             curveLeft + curveWidth, curveBaseline, false));
    g.fillPath (curveOutlines.passes[3]);
}

juce::Path TarnelPanel::makeSaturationCurve (const SaturationCurveInputs& in)
{
    // A sketch of what the settings do to a test tone, not a measurement: a burst under a
    // sine envelope, squashed by drive and shape, leant by bias and tone, roughened by air.
    const double d = unitClamp (in.drive / 48.0f);
    const double s = unitClamp (in.shape);
    const double m = unitClamp (in.mix);
    const double q = unitClamp (in.position);
    const double k = unitClamp (in.cutter);
    const double c = juce::jlimit (-1.0f, 1.0f, in.character);
    const double tone = in.tone, air = in.air, bias = in.bias;
    // Sets how hard the tone is pushed into tanh, from 0.7 with drive and shape at zero to 5.6
    // with both at full.
    const double gain = 0.7 + 2.4 * d + 2.5 * s;
    const double pi = juce::MathConstants<double>::pi;

    juce::Path curve;
    for (int i = 0; i < curvePoints; ++i)
    {
        const double t = (double) i / (double) (curvePoints - 1);
        const double u = 2.0 * t - 1.0;

        double v = 0.0;
        if (! in.bypassed)
        {
            const double env = std::sin (pi * t);
            // The power below 1 fattens the burst: an envelope of 0.5 becomes about 0.64. The
            // floor at zero matters because a negative base with a fractional exponent gives NaN.
            // At both ends w is practically zero, so the curve meets the baseline.
            const double w = std::pow (std::max (env, 0.0), 0.65);
            const double s24 = std::sin (24.0 * pi * t);
            const double s46 = std::sin (46.0 * pi * t + 0.7);
            const double sat = std::tanh (gain * (s24 + 0.28 * s46));
            // The arcsine of a sine is a triangle wave within plus or minus pi / 2, and the factor
            // scales it to plus or minus 1. It can then be blended evenly with sat, which has the
            // same bounds.
            const double tri = std::asin (s24) * 0.63661975;
            const double h1 = std::sin (218.0 * pi * t + 0.9);
            const double h2 = std::sin (142.0 * pi * t);

            // Shape fades from the squashed tone at 0 to the triangle at 1. With drive, position,
            // tone and cutter at zero the size factor is 0.15, a ripple of at most 0.45 after the
            // final factor of 3; full drive raises that to 8.85.
            const double body = ((1.0 - s) * sat + s * tri) * (1.0 + 0.35 * tone * u) * (0.15 + 2.8 * d + 0.65 * q) * (1.0 - 0.18 * k);
            const double biasPart = (1.0 + 0.25 * u) * 3.1 * bias * env;
            const double tilt = 2.6 * tone * u * env;
            // Fine ripple that grows towards the right, up to its full size at t = 1. Negative
            // character adds nothing here, and cutter takes away up to 60 percent.
            const double detail = (0.3 * h1 + h2) * (0.48 * air + 0.25 * std::max (c, 0.0)) * (1.0 - 0.6 * k) * (0.35 + 0.65 * t);
            // The limit keeps the line between y = 74.5 and 124.5, inside the clip of 72 to 127.
            // Positive values go down the screen: halfway across at full mix, a bias of 0.5 adds 3
            // * 1.55 = 4.65 downwards. Without mix the line is flat.
            v = juce::jlimit (-25.0, 25.0, 3.0 * m * w * (body + biasPart + tilt + detail));
        }

        const juce::Point<float> point (curveLeft + curveWidth * (float) i / (float) (curvePoints - 1), curveBaseline + (float) v);
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}

//==================================================================================================
// Recessed panels

void TarnelPanel::drawDarkSection (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto box = roundedBox (area, 5.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff141617), area.getY(), juce::Colour (0xff050707),
                                                       area.getBottom()));
    g.fillPath (box);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (box);

        g.setColour (juce::Colours::white.withAlpha (0.008f));
        for (int i = 0; area.getY() + 1.0f + 1.5f * (float) i < area.getBottom(); ++i)
            g.drawHorizontalLine ((int) std::floor (area.getY() + 1.0f + 1.5f * (float) i), area.getX(), area.getRight());

        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        juce::Path sheen;
        sheen.startNewSubPath (x + 0.35f * w, y);
        sheen.lineTo (x + 0.52f * w, y);
        sheen.lineTo (x + 0.3f * w, y + h);
        sheen.lineTo (x + 0.18f * w, y + h);
        sheen.closeSubPath();
        g.setColour (juce::Colours::white.withAlpha (0.018f));
        g.fillPath (sheen);
    }

    // Drawn after the clip is restored, since the shadow sets its own slightly smaller clip. The
    // rim follows so that the shadow does not darken it.
    drawRecessShadow (g, area, 5.0f, 1.0f);
    drawRecessRim (g, area, 5.0f, juce::Colour (0xff505656));
}

// Shades the top and both sides but not the bottom, as if light fell from above into a hollow.
// Depth scales how far the bands reach: at 1 the top one is 8 tall and the side ones 4 wide. The
// jmax calls keep sizes from going negative for a tiny area or a negative depth.
void TarnelPanel::drawRecessShadow (juce::Graphics& g, juce::Rectangle<float> area, float corner, float depth)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto black = juce::Colours::black;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedBox ({ x + 0.6f, y + 0.6f, juce::jmax (w - 1.2f, 0.0f), juce::jmax (h - 1.2f, 0.0f) }, corner - 0.4f));

    const float band = juce::jmax (8.0f * depth, 0.0f), side = juce::jmax (4.0f * depth, 0.0f);

    juce::ColourGradient top (black.withAlpha (0.9f), x, y + 0.8f * depth, black.withAlpha (0.0f), x, y + 8.0f * depth, false);
    top.addColour (0.18, black.withAlpha (0.72f));
    top.addColour (0.55, black.withAlpha (0.24f));
    g.setGradientFill (top);
    g.fillRect (x, y, juce::jmax (w, 0.0f), band);

    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.48f), x + 0.7f * depth, y, black.withAlpha (0.0f), x + 4.0f * depth, y, false));
    g.fillRect (x, y, side, juce::jmax (h, 0.0f));

    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.4f), x + w - 0.7f * depth, y, black.withAlpha (0.0f),
                                             x + w - 4.0f * depth, y, false));
    g.fillRect (x + w - 4.0f * depth, y, side, juce::jmax (h, 0.0f));
}

void TarnelPanel::drawRecessRim (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour tint)
{
    // Half the stroke width, so the outline of width 1 stays wholly inside area.
    const auto inset = area.reduced (0.5f);
    const float c = juce::jmax (corner - 0.2f, 0.1f);

    juce::ColourGradient rim (juce::Colours::black.withAlpha (0.88f), inset.getX(), inset.getY(), tint.withAlpha (0.35f),
                              inset.getX(), inset.getBottom(), false);
    // Repeats the end colour at 35 percent, so the dark upper edge turns into the tint early and
    // the rim stays even from there down.
    rim.addColour (0.35, tint.withAlpha (0.35f));
    g.setGradientFill (rim);
    g.drawRoundedRectangle (inset, c, 1.0f);

    drawRimHighlight (g, inset, c, 0.045f, 1.8f);
    drawRimHighlight (g, inset, c, 0.17f, 0.75f);
}

// Strokes the whole outline, but the gradient is clear above its start, so light shows only along
// the bottom edge. With a corner of 4.8 it begins about 4.1 above the bottom. The corner must be
// above zero or both ends of the gradient would coincide, which the caller's minimum of 0.1 rules
// out.
void TarnelPanel::drawRimHighlight (juce::Graphics& g, juce::Rectangle<float> insetArea, float corner, float alpha, float width)
{
    const auto white = juce::Colours::white;
    juce::ColourGradient light (white.withAlpha (0.0f), insetArea.getX(), insetArea.getBottom() - 0.85f * corner,
                                white.withAlpha (alpha), insetArea.getX(), insetArea.getBottom(), false);
    light.addColour (0.35, white.withAlpha (0.12f * alpha));
    light.addColour (0.7, white.withAlpha (0.55f * alpha));
    g.setGradientFill (light);
    g.drawRoundedRectangle (insetArea, corner, width);
}
