/*
 * Supplies the panel's drawing building blocks: text, glows, knobs, titles, the choice box, the
 * source switch and the brand engraving. A knob's caption is first resolved to a parameter ID,
 * whose value then gives both the pointer position and the text. Glows and engravings are made by
 * layering: several strokes or fills of one path, where the order decides the look. Most helpers
 * leave the colour or font they set in the graphics context, so a caller has to set its own before
 * drawing on.
 */
#include "editor/TarnelPanel.h"

#include "engine/JuceCompat.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/CentreZero.h"
#include "lookandfeel/Palette.h"

#include <cmath>

namespace
{
juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// The inner shadow of an engraving: clipped to the shape, everything around the shape moved by
// `offset` is filled, so a dark band appears along the shape's upper left edges.
void fillInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, juce::Colour colour)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    juce::Path shadow;
    shadow.addRectangle (shape.getBounds().expanded (2.0f));
    shadow.addPath (shape, juce::AffineTransform::translation (offset));
    // Even-odd filling makes the moved shape a hole in the rectangle: a point inside both is
    // crossed twice and stays empty. With non-zero winding the hole could be filled, depending on
    // the direction of the paths, and the whole shape would darken.
    shadow.setUsingNonZeroWinding (false);
    g.setColour (colour);
    g.fillPath (shadow);
}

// The parameter a knob caption stands for.
const char* parameterOfLabel (const juce::String& label)
{
    // Captions are matched exactly, units included, and need not resemble the ID: DAMPING stands
    // for the cutter parameter. An unknown caption gives nullptr, and drawKnob then falls back to
    // its parameterId argument. The same captions are compared in getKnobValueText and drawKnob,
    // so a renamed one has to change there too.
    static constexpr const char* labels[][2] = {
        { "MIX", ParameterIds::mix },          { "BIAS", ParameterIds::bias },     { "TONE", ParameterIds::tone },
        { "CHARACTER", ParameterIds::character }, { "RADIUS", ParameterIds::radius }, { "DAMPING", ParameterIds::cutter },
        { "GHOST dB", ParameterIds::ghost },   { "AIR %", ParameterIds::air },     { "GAIN dB", ParameterIds::outGain },
    };
    for (const auto& entry : labels)
        if (label == entry[0])
            return entry[1];
    return nullptr;
}
} // namespace

//==================================================================================================
// Text

void TarnelPanel::drawSectionText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                                   juce::Colour colour, juce::Justification justification)
{
    g.setColour (colour);
    auto font = juce_compat::makeFont (knobLook.monoRegular, height);
    // The exact comparison works because drawKnobLabel passes the literal 10.0f; a computed height
    // slightly off would lose the wider letter spacing.
    if (height == 10.0f)
        font = font.withExtraKerningFactor (0.035f);
    g.setFont (font);
    g.drawText (text, area, justification, true);
}

void TarnelPanel::drawKnobLabel (juce::Graphics& g, const juce::String& text, float centreX, float top, float width)
{
    drawSectionText (g, text, { centreX - width * 0.5f, top, width, 10.0f }, 10.0f, labelColour, juce::Justification::centred);
}

const juce::Path& TarnelPanel::getTextPath (const juce::String& text, juce::Rectangle<float> area, float height)
{
    // The key holds everything that varies between outlines. Typeface and justification are fixed
    // below, so they are left out; if either became an argument it would have to join the key.
    const auto key = text + "|" + juce::String (area.getX()) + " " + juce::String (area.getY()) + " "
                     + juce::String (area.getWidth()) + " " + juce::String (area.getHeight()) + "|" + juce::String (height);

    if (auto found = textPathCache.find (key); found != textPathCache.end())
        return found->second;

    // Drops the whole cache rather than single entries. This ends the life of references returned
    // earlier, so a caller must finish with its outline before asking for another.
    if (textPathCache.size() > textPathCacheLimit)
        textPathCache.clear();

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce_compat::makeFont (knobLook.monoRegular, height), text, area.getX(), area.getY(),
                          area.getWidth(), area.getHeight(), juce::Justification::centred, 1, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return textPathCache.emplace (key, std::move (outline)).first->second;
}

void TarnelPanel::drawGlowPath (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                                juce::Colour colour)
{
    // The reference stays good through all three passes because nothing here calls getTextPath
    // again.
    const auto& outline = getTextPath (text, area, height);
    g.setColour (colour.withAlpha (0.055f));
    g.strokePath (outline, juce::PathStrokeType (1.4f));
    g.setColour (colour.withAlpha (0.1f));
    g.strokePath (outline, juce::PathStrokeType (0.6f));
    g.setColour (colour);
    g.fillPath (outline);
}

void TarnelPanel::drawGlowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool lit,
                                juce::Justification justification, const juce::Font& font, juce::Colour litColour,
                                juce::Colour unlitColour)
{
    juce::GlyphArrangement glyphs;
    // The height of the given font is replaced by 10, so only its other properties count. The last
    // argument, 1.0, forbids squeezing the text horizontally to make it fit.
    glyphs.addFittedText (font.withHeight (10.0f), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification, 1, 1.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    if (lit)
    {
        // The three halos overlap, so the glow is strongest next to the letters and fades
        // outwards. The fill comes last and covers the inner half of each stroke.
        drawGlowStroke (g, outline, litColour, 1.6f, 0.03f);
        drawGlowStroke (g, outline, litColour, 0.85f, 0.07f);
        drawGlowStroke (g, outline, litColour, 0.4f, 0.14f);
        g.setColour (litColour);
    }
    else
    {
        g.setColour (unlitColour);
    }
    g.fillPath (outline);
}

// Cool means blue above nine tenths of red. Red 0.9 with blue 0.5 fails, as 0.5 is below 0.81, and
// glows amber; a mid grey passes and keeps its own hue.
void TarnelPanel::drawGlowStroke (juce::Graphics& g, const juce::Path& outline, juce::Colour litColour, float width, float alpha)
{
    // A cool colour glows in its own hue; a warm one in the amber of the framework's accent.
    const auto glow = litColour.getFloatBlue() > 0.9f * litColour.getFloatRed() ? litColour : Palette::accent;
    g.setColour (glow.withAlpha (alpha));
    g.strokePath (outline, roundedStroke (width));
}

void TarnelPanel::strokeGlowPath (juce::Graphics& g, const juce::Path& path)
{
    // Listed from widest to narrowest, since each pass paints over the last. The two innermost
    // colours are fixed, so the core stays near white whatever the accent.
    const struct
    {
        float width;
        juce::Colour colour;
    } passes[] = {
        { 5.2f, accentColour.withAlpha (0.045f) }, { 3.5f, accentColour.withAlpha (0.095f) },
        { 2.1f, accentColour.withAlpha (0.24f) },  { 1.05f, accentColour },
        { 0.65f, juce::Colour (0xffeee1ff) },      { 0.28f, juce::Colour (0xffffffff) },
    };

    for (const auto& pass : passes)
    {
        g.setColour (pass.colour);
        g.strokePath (path, roundedStroke (pass.width));
    }
}

//==================================================================================================
// Knobs

juce::String TarnelPanel::getKnobValueText (const juce::String& label, const juce::String& parameterId, float v, bool cycleModel)
{
    // The caption decides first; the parameter ID matters only for knobs without one. For a radius
    // v of 0.25 the cycle model shows the percentage, otherwise 146 - 21.5 = 124.5 is rounded to
    // the even 124, while 0.75 gives 81.5 and so 82.
    if (label == "RADIUS")
    {
        if (cycleModel)
            return juce::String (v * 100.0f, 0) + "%";
        // Halves go to the even millimetre, as the default rounding mode does.
        return juce::String ((int) std::nearbyint (146.0f - 86.0f * v));
    }
    if (label == "MIX" || label == "DAMPING" || label == "AIR %")
        return juce::String (v * 100.0f, 0);
    // Only exactly 0 reads OFF. Above it the scale runs from just over -48 dB to -12 dB at 1, with
    // 0.5 giving -30.0.
    if (label == "GHOST dB")
        return v == 0.0f ? juce::String ("OFF") : juce::String (36.0f * v - 48.0f, 1);
    if (label == "GAIN dB")
        return juce::String (v, 1);
    if (label.isNotEmpty())
        return juce::String (v, 2);
    if (parameterId == ParameterIds::duck)
        return juce::String (v, 2);
    if (parameterId == ParameterIds::duckAttack)
        return v < 10.0f ? juce::String (v, 1) : juce::String (v, 0);
    return juce::String (v, 0);
}

// valueText works both ways: with neither a known caption nor an ID it is the text to show,
// otherwise it is overwritten with the parameter's text. fallbackPosition counts only in the first
// case.
void TarnelPanel::drawKnob (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String& valueText, float fallbackPosition,
                            const juce::String& label, bool useBlueLook, const juce::String& parameterId)
{
    juce::String id;
    if (auto* labelled = parameterOfLabel (label))
        id = labelled;
    else
        id = parameterId;

    float position = fallbackPosition;
    if (id.isEmpty())
    {
        knobValueText = valueText;
    }
    else
    {
        auto& state = processor.getPresetState();
        auto* parameter = state.getParameter (id);
        // The pointer needs the normalised 0 to 1 value, whereas the text below needs the raw
        // value in the parameter's own range. A parameter that is not found counts as 0 in both.
        position = parameter != nullptr ? parameter->getValue() : 0.0f;
        const auto* raw = state.getRawParameterValue (id);
        const float v = raw != nullptr ? raw->load() : 0.0f;

        valueText = getKnobValueText (label, id, v, rawValue (ParameterIds::grooveModel) > 0.5f);
        knobValueText = valueText;
    }

    const bool bipolar = id == ParameterIds::bias || id == ParameterIds::tone || id == ParameterIds::character;
    // Set for every knob, also when false, because all knobs share the one proxy slider and would
    // otherwise inherit the flag of the knob drawn before.
    proxySlider.getProperties().set (mordaleCentreZero, bipolar);

    auto& look = useBlueLook ? blueKnobLook : knobLook;
    // The sweep covers 270 degrees, clockwise from the top: position 0.5 falls on 2 pi, which
    // points straight up.
    look.drawRotarySlider (g, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), position,
                           juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, proxySlider);

    const float top = label == "MIX" ? 326.0f : (float) (bounds.getY() + bounds.getHeight() + 2);
    drawKnobLabel (g, label, (float) (bounds.getX() + bounds.getWidth() / 2), top, 90.0f);
}

void TarnelPanel::drawStaticKnob (juce::Graphics& g, juce::Point<float> centre, float size, bool useProfile2)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The image spans 4.5 times the knob size: size 20 gives a square of 90, reaching 45 to each
    // side of the centre.
    const float d = 4.5f * size;
    g.drawImage (skin::getSharedKnobShadowImage (useProfile2), { centre.x - d * 0.5f, centre.y - d * 0.5f, d, d },
                 juce::RectanglePlacement::stretchToFit);
}

void TarnelPanel::drawShapeLayer (juce::Graphics& g, const skin::ShapeLayer& layer)
{
    if (! layer.image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // Images take on the opacity of the current colour, so a translucent colour set earlier would
    // fade the layer without this.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (layer.image, juce::AffineTransform::scale (0.125f).translated (layer.x, layer.y), false);
}

//==================================================================================================
// Titles, choice box, switch and engraving

void TarnelPanel::drawSectionTitle (juce::Graphics& g, const juce::String& title, float x, float y, bool lit)
{
    const auto& source = title == "SATURATE" ? sectionTitlePaths[0] : title == "GROOVE" ? sectionTitlePaths[1] : sectionTitlePaths[2];
    const auto b = source.getBounds();
    // Catches an empty path, whose zero height would be a divisor below.
    if (b.getHeight() <= 0.0f)
        return;

    juce::Path outline (source);
    // Moves the title to the origin before scaling, so that its top left corner lands exactly on
    // (x, y). A source 21.4 high is halved to the height of 10.7, its width in proportion.
    outline.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY())
                                .scaled (10.7f / b.getHeight())
                                .translated (x, y));

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillPath (outline, juce::AffineTransform::translation (0.1f, 0.25f));
    g.setColour (lit ? accentColour.darker (0.25f) : juce::Colour (0xff6c7578));
    g.fillPath (outline);
    fillInnerShadow (g, outline, { 0.18f, 0.35f }, juce::Colours::black.withAlpha (0.75f));
}

void TarnelPanel::drawChoiceBox (juce::Graphics& g, float x, float y, float width, const juce::String& text)
{
    drawInsetWell (g, { x, y, width, 17.0f });
    drawSectionText (g, text, { x + 10.0f, y, width - 20.0f, 17.0f }, 8.5f, valueColour, juce::Justification::centred);

    juce::Path chevrons;
    const float left = x + 6.0f, right = x + width - 6.0f;
    chevrons.startNewSubPath (left + 1.5f, y + 6.0f);
    chevrons.lineTo (left - 1.5f, y + 8.5f);
    chevrons.lineTo (left + 1.5f, y + 11.0f);
    chevrons.startNewSubPath (right - 1.5f, y + 6.0f);
    chevrons.lineTo (right + 1.5f, y + 8.5f);
    chevrons.lineTo (right - 1.5f, y + 11.0f);
    g.setColour (labelColour);
    g.strokePath (chevrons, juce::PathStrokeType (0.75f));
}

void TarnelPanel::drawSourceSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Drawable* /*track*/,
                                    const juce::Drawable* thumb, const juce::Image& knobImage, float position, bool internal,
                                    const juce::String& leftText, const juce::String& rightText, const juce::Font& font,
                                    juce::Colour litColour, juce::Colour unlitColour)
{
    const float x = bounds.getX(), y = bounds.getY(), W = bounds.getWidth(), H = bounds.getHeight();

    // The track takes 55% of the width up to a limit: a width of 100 gives 55, while 120 would
    // give 66 and is held at 56.16, with a height of 18.
    const float tw = juce::jmin (0.55f * W, 56.16f), th = tw / 3.12f;
    const float tx = x + W * 0.5f - tw * 0.5f, ty = y + H * 0.5f - th * 0.5f;
    drawInsetWell (g, { tx, ty, tw, th });

    const float s = tw / 46.8f;
    // The other sizes are in units of a 46.8 wide track, scaled by s. At position 0 the knob
    // starts at 24.3, on the right; at 1 it has moved 22.1 units left, to 2.2.
    const float shift = -position * 0.472222f * tw;
    const float kx = tx + 24.3f * s + shift, ky = ty + 1.8f * s, kw = 20.2f * s, kh = 11.4f * s;

    g.setColour (juce::Colours::black.withAlpha (0.055f));
    // The largest rectangle comes first, and the three faint fills add up to a shadow that is
    // darkest close to the knob.
    for (int n = 3; n >= 1; --n)
    {
        const float e = 0.28f * (float) n * s;
        g.fillRoundedRectangle ({ kx - e + 0.2f * s, ky - e + 0.75f * s, kw + 2.0f * e, kh + 2.0f * e }, 5.7f * s);
    }

    if (thumb != nullptr)
        thumb->drawWithin (g, { tx + shift, ty, tw, th }, juce::RectanglePlacement::stretchToFit, 1.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path knobShape;
        knobShape.addRoundedRectangle (kx + 0.25f * s, ky + 0.25f * s, kw - 0.5f * s, kh - 0.5f * s, 5.45f * s);
        // Keeps the image's corners outside the rounded knob from showing. The clip ends with this
        // block, before the texts are drawn.
        g.reduceClipRegion (knobShape);
        g.setOpacity (1.0f);
        g.drawImage (knobImage, { kx, ky, kw, kh }, juce::RectanglePlacement::stretchToFit);
    }

    drawGlowText (g, leftText, { 0.8f, 0.0f, tx - 4.0f, H }, internal, juce::Justification::centredRight, font, litColour, unlitColour);
    drawGlowText (g, rightText, { tx + tw + 3.2f, 0.0f, W - (tx + tw) - 4.0f, H }, ! internal, juce::Justification::centredLeft,
                  font, litColour, unlitColour);
}

void TarnelPanel::drawBrandEngraving (const juce::Path& linkOutline, const juce::Path& makerOutline, juce::Graphics& g,
                                      juce::Rectangle<float> target, float xOffset)
{
    juce::Graphics::ScopedSaveState state (g);
    // The outlines are drawn in the space of this source rectangle, stretched to the target, and
    // shifted by xOffset last, so the offset is in target units.
    g.addTransform (juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                        .getTransformToFit ({ 12.0f, 5.0f, 205.0f, 35.0f }, target)
                        .translated (xOffset, 0.0f));

    for (const auto* path : { &linkOutline, &makerOutline })
    {
        const auto b = path->getBounds();
        g.setColour (juce::Colours::white.withAlpha (0.24f));
        g.fillPath (*path, juce::AffineTransform::translation (0.192f, 0.48f));
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff485155), b.getY(), juce::Colour (0xff697276), b.getBottom()));
        g.fillPath (*path);

        // Declared inside the loop so that the clip ends with each path; otherwise the second
        // outline would show only where it overlaps the first.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (*path);
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        // Three even-odd shadows at growing offsets, up to (0.504, 0.864), overlap at the upper
        // left edges, so the shade is deepest at the rim and softens inwards.
        for (int n = 3; n >= 1; --n)
        {
            juce::Path shadow;
            shadow.addRectangle (b.expanded (2.0f));
            shadow.addPath (*path, juce::AffineTransform::translation (0.168f * (float) n, 0.288f * (float) n));
            shadow.setUsingNonZeroWinding (false);
            g.fillPath (shadow);
        }
    }
}
