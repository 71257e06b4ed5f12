/*
 * Draws the level meters and the band ladder, with the unlit artwork kept apart from the live
 * light. A meter is painted in its own design units, which meterFrame maps onto the target area.
 * drawMeterScale lays down the opaque housing, ticks and dark clip lamp, and drawLevelMeter puts
 * cells, held peaks and the lit lamp on top, so the scale has to be drawn first. The ladder
 * follows the same split in panel coordinates: drawLedGrid supplies the dark sockets and
 * drawLedLadder lights dots over them from bandLevels.
 */
#include "editor/TarnelPanel.h"

#include <cmath>

namespace
{
// Tied to the dB step in cellThreshold and the pitch in cellTop: 18 steps of 3.33 dB make the 60
// dB range, and 18 pitches of 3.022 make the 54.4 units scaleY spans. Change one and the cells
// drift from the tick marks.
constexpr int cellsPerColumn = 18;
// The top cell, drawn in amber: it lights from -60 + 17 * 3.33 = -3.33 dB, a linear level of about
// 0.68.
constexpr int hotCell = cellsPerColumn - 1;
constexpr float cellWidth = 5.35f, cellHeight = 2.1422224f;
constexpr float meterWidth = 16.8f, meterHeight = 59.0f;

// bandLevels is indexed by column, so it must hold at least ladderColumns entries.
constexpr int ladderColumns = 6, ladderDots = 11;

// The meter is designed in a box 16.8 wide, centred on x = 0, and 59 high from y = 0 down.
juce::AffineTransform meterFrame (juce::Rectangle<float> area) noexcept
{
    // Scaling comes before the move, so the design origin lands on the middle of the area's top
    // edge. An area 33.6 wide and 118 high doubles both axes; other proportions stretch the
    // drawing.
    return juce::AffineTransform::scale (area.getWidth() / meterWidth, area.getHeight() / meterHeight)
        .translated (area.getX() + area.getWidth() * 0.5f, area.getY());
}

// Channel 0 spans -5.9 to -0.55 and channel 1 spans 0.55 to 5.9, mirrored about x = 0.
float columnLeft (int channel) noexcept { return 6.45f * (float) channel - 5.9f; }
// Cells count upwards while y grows downwards: cell 0 starts at 54.62 and cell 17 at 3.24.
float cellTop (int cell) noexcept { return 57.64f - 3.0222223f * (float) (cell + 1); }

// The linear level at which a cell lights: the cells step by 3.33 dB from -60 dB.
float cellThreshold (int cell) noexcept
{
    return std::pow (10.0f, (-60.0f + 3.3333333f * (float) cell) / 20.0f);
}

// Height of a level in dB on the scale: 0 dB at 2.8, -60 dB at 57.2.
float scaleY (float db) noexcept
{
    // The clamp pins levels outside the range to the ends. -6 dB covers 0.9 of the range and lands
    // at 2.8 + 5.44 = 8.24.
    return 2.8f + 54.4f * (1.0f - juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f));
}

// Dot 0 is the bottom one at y = 420, dot 10 the top one at 378. Grid and lit dots both take their
// places from here, which keeps them on top of each other.
juce::Point<float> ladderDot (int column, int dot) noexcept
{
    return { 287.0f + 3.45f * (float) column, 420.0f - 4.2f * (float) dot };
}
} // namespace

//==================================================================================================
// Level meters

void TarnelPanel::drawLevelMeter (juce::Graphics& g, juce::Rectangle<float> area, const MeterState& meter, juce::Colour colour,
                                  int pass)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (meterFrame (area));

    // Pass 0 draws just the dark cells, pass 1 just the live parts, and another value draws both
    // in one go.
    if (pass != 1)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int cell = 0; cell < cellsPerColumn; ++cell)
            {
                const juce::Rectangle<float> box (columnLeft (channel), cellTop (cell), cellWidth, cellHeight);
                g.setColour (juce::Colour (cell == hotCell ? 0xff30261b : 0xff1b2a30));
                g.fillRoundedRectangle (box, 0.2f);
                g.setColour (juce::Colours::white.withAlpha (0.035f));
                g.fillRect (box.withHeight (0.25f));
            }
    }

    if (pass == 0)
        return;

    // Everything live lies in the housing and the lamp above it. Narrowing the clip to them first
    // keeps each of the many small fills below from working over the whole repaint area, which
    // the refresh's seven regions together make large.
    g.reduceClipRegion (juce::Rectangle<int> (-10, -6, 20, 67));

    // Both channels share one lamp, so the flag is gathered across the loop and the lamp is drawn
    // after it.
    bool clipped = false;
    for (int channel = 0; channel < 2; ++channel)
    {
        const float level = meter[(size_t) (channel * meterValuesPerChannel + meterLevel)];
        const float held = meter[(size_t) (channel * meterValuesPerChannel + meterHeld)];
        clipped = clipped || meter[(size_t) (channel * meterValuesPerChannel + meterClipTime)] > 0.0f;
        const float x0 = columnLeft (channel);

        for (int cell = 0; cell < cellsPerColumn; ++cell)
        {
            // Thresholds rise with the cell, so the lit cells form an unbroken bar from the
            // bottom: a level of 0.05 (-26 dB) lights cells 0 to 10. The negated test also leaves
            // the cells dark when the level is NaN.
            if (! (level >= cellThreshold (cell)))
                continue;

            const float y = cellTop (cell);
            const auto cc = cell == hotCell ? juce::Colour (0xffffbd66) : colour;
            // The halo reaches 0.38 past the cell on each side and goes first, so that the body
            // covers its middle.
            g.setColour (cc.withAlpha (0.09f));
            g.fillRoundedRectangle (x0 - 0.38f, y - 0.38f, 6.11f, 2.9022224f, 0.5f);

            juce::ColourGradient body (cc.darker (0.19f), 0.0f, y, cc.brighter (0.13f), 0.0f, y + cellHeight, false);
            body.addColour (0.4, cc.interpolatedWith (juce::Colours::white, 0.35f));
            g.setGradientFill (body);
            g.fillRoundedRectangle (x0, y, cellWidth, cellHeight, 0.2f);

            // This strip sits over the light stop at 40 % of the body's gradient.
            g.setColour (cc.interpolatedWith (juce::Colours::white, 0.65f).withAlpha (0.65f));
            g.fillRect (juce::Rectangle<float> (x0 + 0.35f, y + 0.7497779f, 4.65f, 0.27f));
        }

        // The held peak: a pale mark, red once it reaches full scale.
        if (held >= 0.001f)
        {
            // 0.001 is -60 dB, so the test above keeps zero away from the logarithm, and jmax only
            // absorbs rounding at the bottom of the scale.
            const float db = juce::jmax (20.0f * std::log10 (held), -60.0f);
            const float py = scaleY (db);
            g.setColour (colour.withAlpha (0.15f));
            g.fillRoundedRectangle (x0 - 0.4f, py - 0.6f, 6.15f, 1.2f, 0.3f);
            // scaleY stops at 0 dB, so a peak above full scale shows by its colour, not by its
            // height.
            g.setColour (juce::Colour (db < 0.0f ? 0xffd9f2ff : 0xffff7770));
            g.fillRect (juce::Rectangle<float> (x0, py - 0.19f, cellWidth, 0.38f));
        }
    }

    if (clipped)
    {
        // The glow extends 0.65 beyond the lamp. The second rectangle must match the dark lamp in
        // drawMeterScale, or the unlit one shows beside it.
        g.setColour (juce::Colour (0xffff6a5f).withAlpha (0.18f));
        g.fillRoundedRectangle (-3.65f, -4.05f, 7.3f, 2.7f, 0.7f);
        g.setColour (juce::Colour (0xffff8b7e));
        g.fillRoundedRectangle (-3.0f, -3.4f, 6.0f, 1.4f, 0.45f);
    }
}

void TarnelPanel::drawMeterScale (juce::Graphics& g, juce::Rectangle<float> area, bool scaleOnRight, const juce::Font& font)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (meterFrame (area));

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (-8.85f, -0.05f, 18.1f, 60.3f, 1.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101212), -8.4f, 0.0f, juce::Colour (0xff464a49), 8.4f, 59.0f, false));
    g.fillRoundedRectangle (-8.4f, 0.0f, 16.8f, 59.0f, 1.3f);
    g.setColour (juce::Colour (0xff090c0d));
    g.fillRoundedRectangle (-7.8f, 0.6f, 15.6f, 57.8f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (-7.8f, 0.6f, 15.6f, 1.9f, 0.7f);
    // The clip lamp, dark until the live pass lights it.
    g.setColour (juce::Colour (0xff321c1b));
    g.fillRoundedRectangle (-3.0f, -3.4f, 6.0f, 1.4f, 0.45f);

    // Ticks and numbers lie outside the housing, which ends at 8.4: ticks run from 10 to 12.2 on
    // the right and from -12.2 to -10 on the left. With the caption, the drawing reaches about 32
    // units from the centre on that side.
    const float sx = scaleOnRight ? 10.0f : -10.0f;
    const float tickStart = scaleOnRight ? sx : sx - 2.2f;
    g.setFont (font.withHeight (5.9f));
    // Ticks and held peaks both go through scaleY, so a peak held at -12 dB sits at the height of
    // the -12 tick.
    for (const int db : { 0, -6, -12, -24, -36, -48, -60 })
    {
        const float y = scaleY ((float) db);
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.drawLine (tickStart, y - 0.15f, tickStart + 2.2f, y - 0.15f, 0.5f);
        g.setColour (juce::Colour (0xff535b5d));
        g.drawLine (tickStart, y + 0.25f, tickStart + 2.2f, y + 0.25f, 0.3f);

        g.setColour (juce::Colour (db == 0 ? 0xffbec5c5 : 0xff8d9698));
        if (scaleOnRight)
            g.drawText (juce::String (db), juce::Rectangle<float> (sx + 3.4f, y - 3.6f, 17.0f, 7.2f), juce::Justification::centredLeft, true);
        else
            g.drawText (juce::String (db), juce::Rectangle<float> (sx - 20.4f, y - 3.6f, 17.0f, 7.2f), juce::Justification::centredRight, true);
    }

    g.setFont (font.withHeight (5.3f));
    g.setColour (juce::Colour (0xff778184));
    const juce::Rectangle<float> caption (scaleOnRight ? sx + 2.5f : sx - 21.5f, -7.2f, 20.0f, 7.0f);
    g.drawText ("dBFS", caption, juce::Justification::centred, true);
}

//==================================================================================================
// Band ladder

void TarnelPanel::drawLedLadder (juce::Graphics& g)
{
    // drawLedGrid reads nothing that changes while the panel runs, hence the constant 1. Layers
    // whose picture depends on state, as in drawDurationRing, fold that state into this argument.
    ledGridLayer.draw (g, { 285.0f, 376.0f, 22.0f, 46.0f }, 1, [this] (juce::Graphics& layer) { drawLedGrid (layer); },
                       { 0.0f, lowerRowShift });

    // As for the meters: the dots' many small fills work over the ladder only.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::Rectangle<int> (284, 375, 24, 48));

    for (int column = 0; column < ladderColumns; ++column)
        for (int dot = 0; dot < ladderDots; ++dot)
        {
            // The top lit dot of a column shows the part of its step the level covers.
            const float e = juce::jmin (bandLevels[(size_t) column] * (float) ladderDots - (float) dot, 1.0f);
            // With a level of 0.5 the column reaches 5.5 dots: dots 0 to 4 get e = 1, dot 5 gets
            // 0.5 and dot 6 is skipped at -0.5.
            if (! (e > 0.0f))
                continue;

            const auto p = ladderDot (column, dot);
            const auto cc = accentColour.interpolatedWith (juce::Colour (0xffcfb4ed), (float) dot / 20.0f);

            g.setGradientFill (juce::ColourGradient (cc.withAlpha (0.055f * e), p, cc.withAlpha (0.0f), p.translated (1.05f, 0.0f), true));
            g.fillEllipse (p.x - 1.05f, p.y - 1.05f, 2.1f, 2.1f);
            g.setColour (cc.withAlpha (0.8f * e));
            g.fillEllipse (p.x - 0.4f, p.y - 0.4f, 0.8f, 0.8f);
            g.setColour (juce::Colour (0xffe8d8fa).withAlpha (0.52f * e));
            g.fillEllipse (p.x - 0.17f, p.y - 0.22f, 0.34f, 0.34f);
        }
}

void TarnelPanel::drawLedGrid (juce::Graphics& g)
{
    for (int column = 0; column < ladderColumns; ++column)
        for (int dot = 0; dot < ladderDots; ++dot)
        {
            const auto p = ladderDot (column, dot);
            // The socket's radius of 0.52 exceeds the lit dot's 0.4, so a dark edge remains around
            // a lit dot.
            g.setColour (juce::Colours::black.withAlpha (0.2f));
            g.fillEllipse (p.x - 0.52f, p.y - 0.52f, 1.04f, 1.04f);

            juce::Path rim;
            // Angles run clockwise from the top, so 2.0 to 4.1 radians covers the lower edge,
            // where the rim catches light.
            rim.addCentredArc (p.x, p.y, 0.49f, 0.49f, 0.0f, 2.0f, 4.1f, true);
            g.setColour (juce::Colours::white.withAlpha (0.035f));
            g.strokePath (rim, juce::PathStrokeType (0.12f));
        }
}
