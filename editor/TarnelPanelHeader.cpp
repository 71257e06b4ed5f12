/*
 * Paints the top of the panel: the header bar with brand artwork, version, undo, save, preset and
 * power controls, and below it the display. Both methods draw back to front in fixed panel
 * coordinates, so moving a call changes what covers what. drawDisplay reads the processor's
 * atomics afresh on each paint and turns them into the waveform band, the saturation curve and the
 * groove readouts.
 */
#include "editor/TarnelPanel.h"

#include "editor/HeaderReadings.h"
#include "engine/JuceCompat.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/Palette.h"

#include <array>
#include <cmath>

namespace
{
const juce::Rectangle<float> brandBox { 12.0f, 5.0f, 205.0f, 35.0f };

// The waveform's window on the display; its lines never leave it.
const juce::Rectangle<float> waveformArea { 20.0f, 72.0f, 455.0f, 55.0f };

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// JUCE measures arc angles clockwise from the top, so the arc runs from 36 to 324 degrees and
// leaves a 72 degree gap for the stem. Its centre is the middle of the power segment: 446 + 39 / 2
// = 465.5 and 9 + 27 / 2 = 22.5.
juce::Path powerSymbol()
{
    juce::Path symbol;
    symbol.addCentredArc (465.5f, 22.5f, 3.225f, 3.225f, 0.0f, 0.6283185f, 5.654867f, true);
    symbol.startNewSubPath (465.5f, 18.6945f);
    symbol.lineTo (465.5f, 21.9195f);
    return symbol;
}

} // namespace

void TarnelPanel::drawHeader (juce::Graphics& g)
{
    if (brandMark != nullptr && brandMark->picture.isValid())
    {
        const auto fit = brandMark->getFitTransform (brandBox);
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // A non-zero style has its outline as an image, drawn beneath the picture. Style 0 has its
        // outlines engraved as paths instead, after the picture and so on top of it.
        const bool outlineMade = brandMark->outlineStyle != 0;
        if (outlineMade)
            drawShapeLayer (g, brandMark->outlineLayer);

        if (const auto& effects = brandMark->effectsLayer; effects.image.isValid())
        {
            juce::Graphics::ScopedSaveState effectsState (g);
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // Eight image pixels make one panel unit: an image 800 pixels wide covers 100 units.
            // The move follows the scaling, so x and y are not scaled down.
            g.drawImageTransformed (effects.image, juce::AffineTransform::scale (0.125f).translated (effects.x, effects.y));
        }

        const auto origin = brandMark->pictureArea.getPosition();
        // The picture holds four pixels per unit. It is scaled, moved to its place in the artwork,
        // and only then fitted to the brand box.
        g.drawImageTransformed (brandMark->picture,
                                juce::AffineTransform::scale (0.25f).translated (origin.x, origin.y).followedBy (fit));

        if (! outlineMade)
            drawBrandEngraving (brandMark->linkOutline, brandMark->makerOutline, g, brandBox, brandMark->xOffset);
    }

    g.setFont (juce_compat::makeLegacyMetricsFont (knobLook.monoRegular, 8.25f));
    g.setColour (juce::Colour (0xff697276));
    g.drawText (juce::String ("v") + JucePlugin_VersionString, juce::Rectangle<float> (12.0f, 32.0f, 40.0f, 10.0f),
                juce::Justification::centredLeft, false);

    // The segments of the bar abut: 228 + 30 = 258, 258 + 30 = 288, 288 + 158 = 446. A change of
    // one width has to move all that follow, with their icons and symbols.
    quarn::drawBarBackground (g, { 228.0f, 9.0f, 30.0f, 27.0f }, 4.8f, true, false, isChildPressed ("Undo"));
    quarn::drawBarBackground (g, { 258.0f, 9.0f, 30.0f, 27.0f }, 4.8f, false, false, isChildPressed ("Save preset"));

    // Only a button held down lights its icon; hovering leaves it grey.
    const juce::Path* icons[] = { &undoIconPath, &saveIconPath };
    // Runs parallel to the icons array, and the strings must match those asked for above, or
    // background and icon would react to different buttons.
    const char* titles[] = { "Undo", "Save preset" };
    for (int i = 0; i < 2; ++i)
    {
        // A copy, because scaleToFit changes the path and the stored icon is used again at the
        // next paint.
        auto icon = *icons[i];
        icon.scaleToFit (236.0f + 30.0f * (float) i, 17.5f, 14.0f, 10.0f, true);
        g.setColour (isChildPressed (titles[i]) ? accentColour : Palette::textSecondary);
        g.fillPath (icon);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        // The combo box is drawn from the origin, so the origin is moved to the segment's corner.
        // The text box below is local too: 47 to 154 becomes 335 to 442 on the panel.
        g.addTransform (juce::AffineTransform::translation (288.0f, 9.0f));
        presetBarLook.drawComboBox (g, 158, 27, false, 0, 0, 0, 0, proxyComboBox);
        g.setFont (presetBarLook.getComboBoxFont (proxyComboBox));
        g.setColour (Palette::textSecondary);
        g.drawText (displayedPresetName, juce::Rectangle<float> (47.0f, 0.0f, 107.0f, 27.0f), juce::Justification::centredLeft, true);
    }

    if (presetMenuOpen)
    {
        // Painted over the left 38 units of the finished preset box, so it must come after it. The
        // chevron is centred there, at 288 + 19 = 307.
        quarn::drawBarBackground (g, { 288.0f, 9.0f, 38.0f, 27.0f }, 4.8f, false, false, true);
        juce::Path chevron;
        chevron.startNewSubPath (303.4f, 20.7f);
        chevron.lineTo (307.0f, 24.3f);
        chevron.lineTo (310.6f, 20.7f);
        g.setColour (accentColour);
        g.strokePath (chevron, roundStroke (1.34f));
    }

    quarn::drawBarBackground (g, { 446.0f, 9.0f, 39.0f, 27.0f }, 4.8f, false, true, false);
    const bool bypassed = rawValue (ParameterIds::bypass) > 0.5f;
    const auto symbol = powerSymbol();
    if (rawValue (ParameterIds::bypass) < 0.5f)
    {
        g.setColour (Palette::live.withAlpha (0.22f));
        g.strokePath (symbol, roundStroke (2.7f));
    }
    g.setColour (bypassed ? Palette::outline : Palette::live);
    g.strokePath (symbol, roundStroke (0.9f));
}

void TarnelPanel::drawDisplay (juce::Graphics& g)
{
    headerPlateLayer.draw (g, { 7.0f, 45.0f, 481.0f, 116.0f }, 1, [this] (juce::Graphics& lg) { drawHeaderPlate (lg); });

    const bool bypassed = rawValue (ParameterIds::bypass) > 0.5f;
    const auto* oversample = processor.getOversampleParam();
    const float rawOversample = oversample != nullptr ? oversample->load() : 0.0f;
    const bool prepared = processor.isPrepared();
    const int factor = header_readings::badgeFactor (prepared, processor.activeOversamplingFactor.load(), rawOversample);

    using J = juce::Justification;
    drawSectionText (g, "OS " + juce::String (factor) + "x", { 231.0f, 53.0f, 40.0f, 12.0f }, 8.5f, labelColour, J::centred);
    drawSectionText (g, "SATURATION", { 19.0f, 53.0f, 56.0f, 12.0f }, 8.5f, labelColour, J::centredLeft);
    drawSectionText (g, deltaOn ? "DELTA OUTPUT" : "OUTPUT", { 76.0f, 53.0f, 70.0f, 12.0f }, 8.5f, accentColour, J::centredLeft);
    drawSectionText (g, "SETTINGS", { 401.0f, 53.0f, 74.0f, 12.0f }, 8.5f, juce::Colour (0xffbfd9e8), J::centredRight);
    drawSectionText (g, bypassed ? "BYPASS" : juce::String::fromUTF8 ("\xe2\x80\xa2 LIVE"), { 146.0f, 53.0f, 48.0f, 12.0f }, 8.5f,
                     bypassed ? labelColour : juce::Colour (0xff4cbb6c), J::centredRight);

    // The rings hold the lowest and highest output of each display window; the slot at the write
    // index is the oldest. A column can mix windows of two blocks while the engine writes.
    {
        using header_readings::waveformColumns;
        // Read once, so that every column is counted from the same slot even if the engine moves
        // the index during the loop.
        const int w = processor.displayWriteIndex.load();
        juce::Path top, bottom, band;
        std::array<float, waveformColumns> bottoms {};
        for (int i = 0; i < waveformColumns; ++i)
        {
            // Start values far outside normal sample levels, so the first number replaces both.
            // With only NaN slots in a column they stay and reach waveformY as they are.
            float lo = 1.0e9f, hi = -1.0e9f;
            const auto slots = header_readings::columnSlots (i);
            for (int j = slots.first; j < slots.end; ++j)
            {
                const int k = header_readings::ringIndex (w, j);
                // Written as comparisons so that a NaN slot changes neither.
                if (const float v = processor.displayMinRing[(size_t) k].load(); v < lo)
                    lo = v;
                if (const float v = processor.displayMaxRing[(size_t) k].load(); v > hi)
                    hi = v;
            }
            const float x = 20.0f + (float) i;
            const float yTop = header_readings::waveformY (hi);
            bottoms[(size_t) i] = header_readings::waveformY (lo);
            if (i == 0)
            {
                top.startNewSubPath (x, yTop);
                bottom.startNewSubPath (x, bottoms[0]);
            }
            else
            {
                top.lineTo (x, yTop);
                bottom.lineTo (x, bottoms[(size_t) i]);
            }
        }
        // The band follows the top edge rightwards and the bottom edge back, which is why the
        // bottoms were kept. With three columns it visits t0, t1, t2, b2, b1, b0 and closes;
        // taking both edges left to right would make the outline cross itself.
        band = top;
        for (int i = waveformColumns - 1; i >= 0; --i)
            band.lineTo (20.0f + (float) i, bottoms[(size_t) i]);
        band.closeSubPath();

        juce::Graphics::ScopedSaveState state (g);
        // The widest stroke reaches 2.5 units past its line, so the clip is what keeps it inside
        // the window.
        g.reduceClipRegion (waveformArea.toNearestInt());
        g.setColour (accentColour.withAlpha (0.085f));
        g.fillPath (band);

        // Both edges form one path, so that a stroke paints overlapping stretches once and faint
        // colours do not add up where the edges meet. The strokes go from wide to narrow, building
        // a glow around a bright core.
        juce::Path lines (top);
        lines.addPath (bottom);
        g.setColour (juce::Colour (0xff8c5bcc).withAlpha (0.085f));
        g.strokePath (lines, roundStroke (5.0f));
        g.setColour (accentColour.withAlpha (0.24f));
        g.strokePath (lines, roundStroke (1.7f));
        g.setColour (juce::Colour (0xffc09af8).withAlpha (0.88f));
        g.strokePath (lines, roundStroke (0.65f));
        g.setColour (juce::Colour (0xffeedfff).withAlpha (0.35f));
        g.strokePath (lines, roundStroke (0.23f));
    }

    const float position = getGroovePosition();
    {
        SaturationCurveInputs inputs;
        inputs.drive = rawValue (ParameterIds::drive);
        inputs.shape = rawValue (ParameterIds::shape);
        inputs.bias = rawValue (ParameterIds::bias);
        inputs.tone = rawValue (ParameterIds::tone);
        inputs.air = rawValue (ParameterIds::air);
        inputs.character = rawValue (ParameterIds::character);
        inputs.position = position;
        inputs.cutter = rawValue (ParameterIds::cutter);
        inputs.mix = rawValue (ParameterIds::mix);
        inputs.bypassed = bypassed;
        drawSaturationCurve (g, inputs);
    }

    {
        juce::Path marks;
        // One L per corner, its arms turned inwards: for (475, 127) it runs from (470, 127) to the
        // corner and up to (475, 121). The 100 merely tells left from right and top from bottom.
        for (const float x : { 20.0f, 475.0f })
            for (const float y : { 72.0f, 127.0f })
            {
                marks.startNewSubPath (x < 100.0f ? x + 5.0f : x - 5.0f, y);
                marks.lineTo (x, y);
                marks.lineTo (x, y < 100.0f ? y + 6.0f : y - 6.0f);
            }
        g.setColour (accentColour.withAlpha (cutEngaged ? 0.45f : 0.18f));
        g.strokePath (marks, juce::PathStrokeType (0.7f));
    }

    g.setFont (juce_compat::makeFont (knobLook.monoRegular, 7.0f));
    g.setColour (labelColour);
    // A host may tell the processor a rate long before it prepares it (the VST3 wrapper starts at
    // 44.1 kHz): the scale shows the rate the engine actually runs at, and 0 until it runs.
    const double preparedRate = processor.isPrepared() ? processor.getSampleRate() : 0.0;
    for (int k = 0; k < 4; ++k)
    {
        // Places the labels at 20, 171.7, 323.3 and 475. The outer two are aligned inwards so
        // their text stays within the display's edges.
        const float x = 20.0f + 455.0f * (float) k / 3.0f;
        const auto label = header_readings::timeScaleLabel (k, preparedRate);
        if (k == 0)
            g.drawText (label, juce::Rectangle<float> (x, 127.0f, 64.0f, 12.0f), J::centredLeft, true);
        else if (k < 3)
            g.drawText (label, juce::Rectangle<float> (x - 32.0f, 127.0f, 64.0f, 12.0f), J::centred, true);
        else
            g.drawText (label, juce::Rectangle<float> (x - 64.0f, 127.0f, 64.0f, 12.0f), J::centredRight, true);
    }

    g.setColour (Palette::outline);
    g.drawLine (19.0f, 140.0f, 476.0f, 140.0f, 0.55f);
    g.setColour (accentColour.withAlpha (0.65f));
    g.drawLine (19.0f, 140.0f, 19.0f + 457.0f * processor.grooveProgress.load(), 140.0f, 0.75f);

    drawSectionText (g, grooveReadoutText(), { 19.0f, 142.0f, 46.0f, 14.0f }, 8.5f, accentColour, J::centredLeft);
    g.setColour (Palette::outline);
    g.drawLine (65.0f, 145.0f, 65.0f, 154.0f);

    // Position 0 is the outer radius of 146 mm and 1 the inner one of 60 mm. At 0.5 the radius is
    // 103.0 mm and the speed 103 * 51 / 146 = 36.0 cm/s. getKnobValueText uses the same radius
    // formula, so both must change together.
    const float radiusMm = 146.0f - 86.0f * position;
    drawSectionText (g, (cutEngaged ? "HEAD " : "RADIUS ") + juce::String (radiusMm, 1) + " mm", { 75.0f, 142.0f, 99.0f, 14.0f }, 8.5f,
                     valueColour, J::centredLeft);
    drawSectionText (g, juce::String (processor.displayBpm.load(), 1) + " BPM", { 180.0f, 142.0f, 99.0f, 14.0f }, 8.5f, labelColour,
                     J::centred);
    // The groove runs under the stylus at 51 cm/s at the outer radius, in proportion to the radius.
    drawSectionText (g, juce::String (radiusMm * 51.0f / 146.0f, 1) + " cm/s", { 279.0f, 142.0f, 59.0f, 14.0f }, 8.5f, labelColour,
                     J::centred);

    g.setFont (juce_compat::makeFont (knobLook.monoMedium, 10.0f));
    g.setColour (valueColour);
    g.drawText (readoutText, juce::Rectangle<float> (343.0f, 142.0f, 63.0f, 14.0f), J::centred, false);

    // Bypass, prepared state and raw oversampling reuse the values read above, so the status word
    // rests on the same readings as the badge and the bypass text.
    header_readings::EngineStatus status;
    status.bypassed = bypassed;
    status.prepared = prepared;
    status.rawOversample = rawOversample;
    status.activeFactor = processor.activeOversamplingFactor.load();
    status.ghostPeriodTooLong = processor.ghostPeriodTooLong.load();
    status.externalSidechain = rawValue (ParameterIds::scSource) > 0.5f;
    status.sidechainConnected = processor.sidechainConnected.load();
    status.transportState = getTransportState();
    const auto* model = processor.getGrooveModelParam();
    status.cycleModel = model != nullptr && model->load() > 0.5f;
    drawSectionText (g, header_readings::statusWord (status), { 411.0f, 142.0f, 65.0f, 14.0f }, 8.5f,
                     cutEngaged ? accentColour : labelColour, J::centredRight);
}
