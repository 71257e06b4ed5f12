/*
 * Draws the framework's dark controls with JUCE paths, the shared palette and embedded fonts. The
 * constructor makes the typefaces and fills JUCE's colour table; the drawing methods then build
 * their fonts from those faces at paint time. Most colours in those methods come directly from the
 * palette, so changing a table entry does not restyle these shapes; only the toggle's on colour
 * and the slider's value arc are looked up through the component. The bar cell painter is a free
 * function that needs no look-and-feel instance.
 */
#include "lookandfeel/QuarnLookAndFeel.h"

#include "engine/JuceCompat.h"
#include "lookandfeel/Palette.h"

#include <FrameworkFonts.h>

namespace quarn
{
namespace
{
juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// A stroke for chevrons, ticks and arcs: round ends so short strokes keep their weight.
juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

LookAndFeel::LookAndFeel() :
    monoRegular (makeTypeface (FrameworkFonts::GeistMonoRegular_ttf, FrameworkFonts::GeistMonoRegular_ttfSize)),
    monoMedium (makeTypeface (FrameworkFonts::GeistMonoMedium_ttf, FrameworkFonts::GeistMonoMedium_ttfSize)),
    semiBold (makeTypeface (FrameworkFonts::GeistSemiBold_ttf, FrameworkFonts::GeistSemiBold_ttfSize))
{
    // Only takes effect where this look-and-feel is the process-wide default, which a plug-in's
    // never is (instances share the process); the drawing code therefore names its faces itself.
    setDefaultSansSerifTypeface (monoRegular);

    // These entries serve components and stock drawing that look colours up by id. The combo box's
    // background, outline and arrow are painted below from the palette itself, so a change of
    // scheme has to be made in both places.
    setColour (juce::Label::textColourId, Palette::textSecondary);
    setColour (juce::Slider::textBoxTextColourId, Palette::textPrimary);
    setColour (juce::ComboBox::backgroundColourId, Palette::surface);
    setColour (juce::ComboBox::textColourId, Palette::textSecondary);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::ComboBox::arrowColourId, Palette::textSecondary);
    setColour (juce::PopupMenu::backgroundColourId, Palette::surface);
    setColour (juce::PopupMenu::textColourId, Palette::textPrimary);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::textOnAccent);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::surface);
    setColour (juce::TooltipWindow::textColourId, Palette::textPrimary);
    setColour (juce::AlertWindow::backgroundColourId, Palette::surface);
    setColour (juce::AlertWindow::textColourId, Palette::textPrimary);
    setColour (juce::AlertWindow::outlineColourId, Palette::outline);
    setColour (juce::TextEditor::backgroundColourId, Palette::inset);
    setColour (juce::TextEditor::textColourId, Palette::textPrimary);
    setColour (juce::TextEditor::outlineColourId, Palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    setColour (juce::TextButton::buttonColourId, Palette::surface);
    setColour (juce::TextButton::textColourOffId, Palette::textPrimary);
}

// The typefaces go in reverse order of their making, before the base.
LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                    bool)
{
    auto b = button.getLocalBounds().toFloat().translated (0.5f, 0.5f);
    b.setSize (juce::jmax (b.getWidth() - 1.0f, 0.0f), juce::jmax (b.getHeight() - 1.0f, 0.0f));

    const bool on = button.getToggleState();
    // A colour set on the button itself wins. The constructor gives this id no value, so otherwise
    // the base class's colour shows.
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId, false);
    // Half the height turns the rectangle into a pill: a 40 x 18 button gives a 39 x 17 shape with
    // corner 8.5.
    const float corner = b.getHeight() / 2.0f;

    g.setColour (on ? onColour : Palette::surface);
    g.fillRoundedRectangle (b, corner);

    // When on, the outline matches the fill, so hovering shows only on a button that is off.
    g.setColour (on ? onColour : (shouldDrawButtonAsHighlighted ? Palette::textSecondary : Palette::outline));
    g.drawRoundedRectangle (b, corner, 1.0f);

    g.setColour (on ? Palette::textOnAccent : Palette::textSecondary);
    // The text follows the height up to 10: a 12 px high button gets 0.62 x 11 = 6.82, an 18 px
    // one would get 10.54 and is held at 10.
    g.setFont (juce_compat::makeFont (monoMedium, juce::jmin (0.62f * b.getHeight(), 10.0f)));
    g.drawText (button.getButtonText(), b, juce::Justification::centred, true);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0));
    const float corner = r.getHeight() / 2.0f;

    g.setColour (Palette::surface);
    g.fillRoundedRectangle (r, corner);

    // Children count as well, because the label covers much of the box and the hover outline would
    // otherwise drop out over the text.
    g.setColour (box.isMouseOver (true) ? Palette::textSecondary : Palette::outline);
    g.drawRoundedRectangle (r, corner, 1.0f);

    // The chevron is centred 11 px from the right edge and reaches 3 px either way, so its left
    // tip is at width - 14, just where positionComboBoxText ends the label. Move one and the other
    // must follow.
    const float cx = (float) width - 11.0f;
    const float cy = (float) height / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.0f, cy - 1.6f);
    chevron.lineTo (cx, cy + 1.9f);
    chevron.lineTo (cx + 3.0f, cy - 1.6f);
    g.setColour (Palette::textSecondary);
    g.strokePath (chevron, roundStroke (1.3f));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce_compat::makeFont (monoRegular, 9.5f); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // From 8 to width - 14: in a box 90 wide the label ends at 76 and the chevron runs from 76 to
    // 82.
    label.setBounds (8, 0, box.getWidth() - 22, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Only the height of the label's own font survives; its face and style give way to the regular
    // mono face.
    return juce_compat::makeFont (monoRegular, label.getFont().getHeight());
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A margin of 3 px is kept on each side, and the shorter side sets the radius, so the knob
    // stays round in an oblong slider.
    const float w = (float) juce::jmax (width - 6, 0);
    const float h = (float) juce::jmax (height - 6, 0);
    const float r = juce::jmin (w, h) / 2.0f;
    const float cx = (float) x + 3.0f + w / 2.0f;
    const float cy = (float) y + 3.0f + h / 2.0f;

    // The ring is 12% of the radius but at least 2.2 px wide. Its centre line sits half a width
    // inside r, so the stroke's outer edge lands on r. A 46 px square slider gives r = 20, lw =
    // 2.4 and ra = 18.8.
    const float lw = juce::jmax (0.12f * r, 2.2f);
    const float ra = r - lw / 2.0f;

    // The minimum line width outgrows a tiny slider: a negative radius would draw the arcs
    // mirrored through the centre, so they are left out until they have room.
    if (ra <= 0.0f)
        return;

    juce::Path track;
    track.addCentredArc (cx, cy, ra, ra, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::knobTrack);
    g.strokePath (track, roundStroke (lw));

    juce::Path value;
    // The position runs from 0 to 1 and scales the sweep, so 0.5 ends the arc midway between the
    // two angles.
    value.addCentredArc (cx, cy, ra, ra, 0.0f, rotaryStartAngle,
                         rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle), true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId, false));
    g.strokePath (value, roundStroke (lw));

    // The ring's inner edge is at ra - 0.5 lw, so 0.9 lw leaves a gap of 0.4 lw around the disc.
    // With a shorter side of 9 to 12 px the arcs fit but the disc does not, and drawing stops here
    // without a value text.
    const float rd = ra - 0.9f * lw;
    if (rd <= 0.0f)
        return;

    const juce::Rectangle<float> disc (cx - rd, cy - rd, 2.0f * rd, 2.0f * rd);
    // Radial, with the light colour up and left of the centre. The two points lie about 1.64 rd
    // apart, which is also the distance from the light point to the far edge of the disc, so the
    // darkest tone is reached right at that edge.
    g.setGradientFill (juce::ColourGradient (Palette::barTop.brighter (0.12f), cx - 0.4f * rd, cy - 0.5f * rd,
                                             Palette::knobFace.darker (0.25f), cx + 0.6f * rd, cy + 0.8f * rd, true));
    g.fillEllipse (disc);
    g.setColour (Palette::knobOutline);
    g.drawEllipse (disc, 1.0f);

    g.setColour (Palette::textPrimary);
    // Between the limits the text grows with the disc: rd = 20 gives 11.
    g.setFont (juce_compat::makeFont (monoRegular, juce::jlimit (9.0f, 13.0f, 0.55f * rd)));
    g.drawText (slider.getTextFromValue (slider.getValue()), disc, juce::Justification::centred, true);
}

void drawBarBackground (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize, bool roundLeft,
                        bool roundRight, bool pressed)
{
    constexpr float rim = 0.6f;

    // The whole cell is filled with the rim colour first; the face laid over it leaves the rim
    // showing.
    juce::Path outer;
    outer.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                               cornerSize, roundLeft, roundRight, roundLeft, roundRight);
    g.setColour (Palette::inset);
    g.fillPath (outer);

    // The face gives up the rim at top and bottom, but at the sides only where the end is round.
    // Square ends run to the cell's edge so that neighbours join. A cell 100 x 24 at the origin,
    // round on the left only, gets a face from x = 0.6, 99.4 wide and 22.8 high.
    const float ft = bounds.getY() + rim;
    const float fh = juce::jmax (juce::jmax (bounds.getHeight() - rim, 0.0f) - rim, 0.0f);
    float fx = bounds.getX();
    float fw = bounds.getWidth();
    if (roundLeft)
    {
        // Taking no more than the width that is left keeps fw from going negative in a very narrow
        // cell.
        const float step = juce::jmin (fw, rim);
        fx += step;
        fw -= step;
    }
    if (roundRight)
        fw -= juce::jmin (fw, rim);

    // A gradient over no height has no direction; an empty face is simply not drawn.
    if (fh > 0.0f && fw > 0.0f)
    {
        juce::ColourGradient face =
            pressed ? juce::ColourGradient::vertical (Palette::barPressedTop, ft, Palette::barPressedBottom, ft + fh)
                    : juce::ColourGradient::vertical (Palette::barTop, ft, Palette::surface, ft + fh);
        if (!pressed)
            face.addColour (0.5, Palette::barMiddle);

        // Reducing the radius by the rim keeps the face's corners concentric with the outer ones,
        // so the rim is equally wide around the curve.
        const float faceCorner = juce::jmax (cornerSize - rim, 0.0f);
        juce::Path facePath;
        facePath.addRoundedRectangle (fx, ft, fw, fh, faceCorner, faceCorner, roundLeft, roundRight, roundLeft,
                                      roundRight);
        g.setGradientFill (face);
        g.fillPath (facePath);
    }

    // The highlight and shadow lines stop short of round corners, where they would stick out past
    // the curve, and run the full length to a square end.
    const float lineLeft = fx + (roundLeft ? cornerSize : 0.0f);
    const float lineRight = fx + fw - (roundRight ? cornerSize : 0.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawLine (lineLeft, ft + 0.5f, lineRight, ft + 0.5f, rim);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawLine (lineLeft, ft + fh - 0.5f, lineRight, ft + fh - 0.5f, rim);

    // Drawn after the face and its lines so that the divider covers their ends in the last pixel
    // column.
    if (!roundRight)
    {
        g.setColour (Palette::divider);
        g.fillRect (juce::Rectangle<float> (bounds.getRight() - 1.0f, ft, 1.0f, fh));
    }
    // A square left end gets a faint light column, which falls beside the previous cell's dark
    // divider when the cells touch.
    if (!roundLeft)
    {
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillRect (juce::Rectangle<float> (bounds.getX(), ft, 1.0f, fh));
    }
}
} // namespace quarn
