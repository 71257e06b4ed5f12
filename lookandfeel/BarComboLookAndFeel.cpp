/*
 * Draws the editor's combo boxes and the menus they open: a box is a button cell with a chevron on
 * the left and a text field on the right, and a menu is a flat panel of rows. JUCE calls these
 * methods as it lays out and paints, so they keep no state and agree through shared constants and
 * one font. getIdealPopupMenuItemSize measures the rows that drawPopupMenuItem later fills, and
 * drawComboBox paints the field in which positionComboBoxText places the label. A change to a
 * margin or the font on one side therefore has to be matched on the other.
 */
#include "lookandfeel/BarComboLookAndFeel.h"

#include "engine/JuceCompat.h"
#include "lookandfeel/Palette.h"

namespace quarn
{
namespace
{
// Also the face of the box's text field, so an open menu looks like a continuation of it.
const juce::Colour menuFace { 0xff1c2022 };
const juce::Colour menuOutline { 0xff50575b };
const juce::Colour separatorLine { 0xff3b4246 };

constexpr int itemHeight = 23;
constexpr int separatorHeight = 8;
constexpr int minimumMenuWidth = 160;
constexpr int maximumItemWidth = 360;
// The button cell takes this much of the box's left side. The chevron's x positions and the
// label's left edge are written as plain numbers that fit it, so they have to move with it.
constexpr float cellWidth = 38.0f;
// Thickness of the strip left at the top and bottom of the text field.
constexpr float rim = 0.6f;

juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

BarComboLookAndFeel::BarComboLookAndFeel() = default;

juce::Font BarComboLookAndFeel::getPopupMenuFont()
{
    // The kerning factor is a share of the font height: 0.035 of 10.5 adds about 0.37 of a pixel
    // between characters. Row widths are measured with this same font, so they follow a change
    // here.
    return juce_compat::makeFont (monoRegular, 10.5f).withExtraKerningFactor (0.035f);
}

juce::Font BarComboLookAndFeel::getComboBoxFont (juce::ComboBox&) { return getPopupMenuFont(); }

juce::Font BarComboLookAndFeel::getLabelFont (juce::Label&) { return getPopupMenuFont(); }

void BarComboLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Fills the whole rectangle, so the corners outside the rounded outline have the menu's colour
    // too.
    g.fillAll (menuFace);
    g.setColour (menuOutline);
    // The half-pixel inset puts the middle of the one-pixel line on the middle of the edge pixels,
    // which keeps it sharp.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
}

// Items keep their own height whatever the menu asks for, so every menu of the editor lines up.
void BarComboLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                     int& idealHeight)
{
    idealHeight = isSeparator ? separatorHeight : itemHeight;
    const int textWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text));
    // Of the 48, drawPopupMenuItem uses 31 to the left of the text and 10 to the right, which
    // leaves 7 spare. A text 100 wide asks for 148 and gets the minimum of 160, one of 200 gets
    // 248, and one of 400 is held at 360.
    idealWidth = juce::jlimit (minimumMenuWidth, maximumItemWidth, textWidth + 48);
}

void BarComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (separatorLine);
        g.drawHorizontalLine (area.getY() + area.getHeight() / 2, (float) (area.getX() + 10),
                              (float) (area.getRight() - 10));
        return;
    }

    if (isHighlighted || isTicked)
    {
        // Highlight wins over tick, so the row under the mouse stands out even when it is the
        // ticked one.
        g.setColour (isHighlighted ? highlightFill : tickedFill);
        g.fillRect (juce::Rectangle<int> (area.getX() + 2, area.getY(), juce::jmax (area.getWidth() - 4, 0),
                                          juce::jmax (area.getHeight(), 0)));
    }

    // The row has a margin of 10 on each side, then a column of up to 21 for the tick or icon,
    // then the text. A row 200 wide at x = 0 gives iw 180, cw 21, tx 31 and rw 159. The clamps
    // keep sizes from going negative in a very small row.
    const int iw = juce::jmax (area.getWidth() - 20, 0);
    const int ih = juce::jmax (area.getHeight(), 0);
    const int cw = juce::jmin (iw, 21);
    const int tx = area.getX() + cw + 10;
    int rw = iw - cw;

    // Tick and icon share one column, so a ticked item shows its tick instead of its icon.
    if (isTicked)
    {
        const float x = (float) (area.getX() + 10 + cw / 2);
        const float y = (float) (area.getY() + ih / 2);
        juce::Path tick;
        tick.startNewSubPath (x - 5.0f, y);
        tick.lineTo (x - 1.0f, y + 4.0f);
        tick.lineTo (x + 6.0f, y - 4.0f);
        g.setColour (tickColour);
        g.strokePath (tick, roundStroke (1.7f));
    }
    else if (icon != nullptr)
    {
        const juce::Rectangle<float> iconArea ((float) (area.getX() + 13), (float) (area.getY() + 3),
                                               (float) juce::jmax (cw - 6, 0), (float) juce::jmax (ih - 6, 0));
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, isActive ? 1.0f : 0.4f);
    }

    const auto colour =
        (textColour != nullptr ? *textColour : Palette::textSecondary).withMultipliedAlpha (isActive ? 1.0f : 0.4f);
    g.setColour (colour);
    g.setFont (getPopupMenuFont());

    if (hasSubMenu)
    {
        // The arrow and then the shortcut are cut from the right end of the text's space, each
        // lowering rw for what follows. In the 200-wide row the arrow takes 176 to 190 and a
        // shortcut 121 to 176, leaving 90 for the text.
        const int aw = juce::jmin (rw, 14);
        g.drawText (">", tx + rw - aw, area.getY(), aw, ih, juce::Justification::centred, true);
        rw -= aw;
    }

    if (shortcutKeyText.isNotEmpty())
    {
        const int sw = juce::jmin (rw, 55);
        g.drawText (shortcutKeyText, tx + rw - sw, area.getY(), sw, ih, juce::Justification::centredRight, true);
        rw -= sw;
    }

    // Drawn last, because rw is only now the width that is really left; text that does not fit
    // ends in an ellipsis.
    g.drawText (text, tx, area.getY(), rw, ih, juce::Justification::centredLeft, true);
}

juce::PopupMenu::Options BarComboLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (juce::jmax (minimumMenuWidth, box.getWidth()))
        .withMaximumNumColumns (1)
        .withStandardItemHeight (itemHeight);
}

// The pressed look follows the open menu rather than the mouse button, so the cell stays down for
// as long as the menu it opened is showing.
void BarComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const bool open = box.isPopupActive();
    drawBarBackground (g, { 0.0f, 0.0f, cellWidth, (float) height }, 4.8f, roundLeftCell, false, open);

    // The field gets what the cell leaves, so a box 200 wide has 162. fh is the height without the
    // two rims: 22.8 for a box 24 high.
    const float tw = juce::jmax ((float) width - cellWidth, 0.0f);
    const float fh = juce::jmax (juce::jmax ((float) height - rim, 0.0f) - rim, 0.0f);
    // A box no wider than the cell has no text field.
    if (tw > 0.0f)
    {
        // Painted over the full height first, so that the face drawn on top leaves it visible only
        // as the thin strips above and below.
        g.setColour (Palette::inset);
        g.fillRect (juce::Rectangle<float> (cellWidth, 0.0f, tw, (float) height));
        g.setColour (menuFace);
        g.fillRect (juce::Rectangle<float> (cellWidth, rim, tw, fh));
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        // Places a faint line just inside the bottom of the face: at height 24 the face ends at
        // 23.4 and the line is centred on 22.9.
        const float shadowY = rim + fh - 0.5f;
        g.drawLine (cellWidth, shadowY, cellWidth + tw, shadowY, rim);
        g.setColour (Palette::divider);
        g.fillRect (juce::Rectangle<float> (cellWidth + tw - 1.0f, rim, 1.0f, fh));
    }

    const float cy = (float) height / 2.0f;
    juce::Path chevron;
    // The point at x = 19 is the middle of the 38-wide cell, and the arms reach 3.6 to either
    // side.
    chevron.startNewSubPath (15.4f, cy - 1.8f);
    chevron.lineTo (19.0f, cy + 1.8f);
    chevron.lineTo (22.6f, cy - 1.8f);
    g.setColour (open ? Palette::accent : Palette::textSecondary);
    g.strokePath (chevron, roundStroke (1.34f));
}

void BarComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text starts 9 past the button cell and ends 4 before the right edge, clear of the
    // divider that drawComboBox paints there.
    label.setBounds (47, 0, box.getWidth() - 51, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

void BarComboLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box,
                                                               juce::Label& label)
{
    g.setColour (box.findColour (juce::ComboBox::textColourId, false));
    g.setFont (getComboBoxFont (box));
    // Takes the label's border off its bounds, so the placeholder stands where the label would
    // show a chosen item's text.
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getBounds());
    g.drawText (box.getTextWhenNothingSelected(), area, label.getJustificationType(), true);
}
} // namespace quarn
