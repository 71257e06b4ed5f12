/*
 * Paints the well from back to front, rim, floor, shadow and then lip, with every corner derived
 * from half the shorter side.
 */
#include "editor/InsetWell.h"

void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float r = juce::jmin (w, h) * 0.5f;

    g.setColour (juce::Colour (0xff101212));
    g.fillRoundedRectangle (area, r);

    // The clamps give a well under 0.8 units across an empty floor instead of a negative size.
    const juce::Rectangle<float> inner (x + 0.4f, y + 0.4f, juce::jmax (w - 0.8f, 0.0f), juce::jmax (h - 0.8f, 0.0f));
    juce::Path innerShape;
    innerShape.addRoundedRectangle (inner, juce::jmax (r - 0.4f, 0.0f));
    g.setColour (juce::Colour (0xff191b1b));
    g.fillPath (innerShape);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (innerShape);

        // Widest offset first and faintest, so the shadow darkens towards the upper left edge.
        static constexpr float alphas[] = { 0.15f, 0.1f, 0.06f, 0.035f };
        for (int i = 3; i >= 0; --i)
        {
            // The shift down runs 1.6, 1.2, 0.8, 0.4, with 0.4 of that to the right; the bands
            // overlap, so their alphas build up at the edge.
            const float k = (float) (i + 1) * 0.4f;
            juce::Path shadow;
            shadow.addRectangle (x - 4.0f, y - 4.0f, w + 8.0f, h + 8.0f);
            shadow.addPath (innerShape, juce::AffineTransform::translation (0.4f * k, k));
            // Even-odd filling makes the shifted floor shape a hole in the larger rectangle, so
            // only what lies outside it darkens.
            shadow.setUsingNonZeroWinding (false);
            g.setColour (juce::Colours::black.withAlpha (alphas[i]));
            g.fillPath (shadow);
        }
    }

    juce::Path lip;
    lip.startNewSubPath (x + 0.3f * r, y + h - 0.3f * r);
    lip.quadraticTo (x + 0.4f * r, y + h, x + r, y + h);
    lip.lineTo (x + w - r, y + h);
    lip.quadraticTo (x + w - 0.4f * r, y + h, x + w - 0.3f * r, y + h - 0.3f * r);
    g.setColour (juce::Colours::white.withAlpha (0.11f));
    g.strokePath (lip, juce::PathStrokeType (0.35f));
}
