/*
 * Paints backgrounds that moving parts are drawn over: the meter scale with its unlit cells, a
 * section's recessed plate and the platter's ring and disc. Each method works from the position it
 * is given, though some heights are fixed panel coordinates.
 */
#include "editor/TarnelPanel.h"

#include "engine/JuceCompat.h"

void TarnelPanel::drawMeterBackground (juce::Graphics& g, float x0, juce::Rectangle<float> scaleBox, bool scaleOnRight)
{
    // Comes before the translation below, because scaleBox is not relative to x0.
    drawMeterScale (g, scaleBox, scaleOnRight, juce_compat::makeFont (knobLook.monoRegular, 5.9f));

    // The unlit cells; the lit ones are drawn over them at every paint.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (x0, 367.0f));
    for (int c = 0; c < 2; ++c)
    {
        const float x = 6.45f * (float) c - 5.9f;
        for (int s = 0; s < 18; ++s)
        {
            // Cells start at -60 and rise by 3.33 each, so only the top one, s = 17 at -3.33,
            // passes the threshold and gets the warm colour.
            const float level = 3.3333333f * (float) s - 60.0f;
            const float y = 57.2f - 3.0222223f * (float) (s + 1) + 0.44f;
            g.setColour (juce::Colour (level > -3.34f ? 0xff30261b : 0xff1b2a30));
            g.fillRoundedRectangle ({ x, y, 5.35f, 2.1422224f }, 0.2f);
            g.setColour (juce::Colours::white.withAlpha (0.035f));
            g.fillRect (juce::Rectangle<float> (x, y, 5.35f, 0.25f));
        }
    }
}

void TarnelPanel::drawSectionPlate (juce::Graphics& g, juce::Rectangle<float> box)
{
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path window;
        window.addRoundedRectangle (box.getX() + 1.0f, box.getY() + 1.0f, juce::jmax (box.getWidth() - 2.0f, 0.0f),
                                    juce::jmax (box.getHeight() - 2.0f, 0.0f), 4.0f);
        g.reduceClipRegion (window);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.025f), 18.0f, 375.0f,
                                                 juce::Colours::white.withAlpha (0.0f), 18.0f, 387.0f, false));
        g.fillRect (box);
    }

    // Drawn after the clip has ended, so that shadow and rim can reach the outer edge of the box,
    // one unit beyond the window.
    drawRecessShadow (g, box, 5.0f, 1.0f);
    drawRecessRim (g, box, 5.0f, juce::Colour (0xff505656));
}

void TarnelPanel::drawPlatterBase (juce::Graphics& g, juce::Point<float> centre)
{
    g.setOpacity (1.0f);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const float r = platter.ringRadius;
        g.drawImage (platter.ringImage, { centre.x - r, centre.y - r, 2.0f * r, 2.0f * r }, juce::RectanglePlacement::stretchToFit);
    }
    // Covers the middle of the ring image, so it has to follow it.
    g.setColour (juce::Colour (0xff09080c));
    g.fillEllipse (centre.x - 46.65f, centre.y - 46.65f, 93.3f, 93.3f);
}
