#pragma once

#include "lookandfeel/QuarnLookAndFeel.h"

namespace quarn
{
// Combo boxes as a segmented bar (a button cell with a chevron, then a text field) and every popup
// menu of the editor: a flat dark panel, 23-pixel items, a tinted highlight and a tick column.
// Owners may retune the public colours and the cell's left end right after construction.
class BarComboLookAndFeel : public LookAndFeel
{
public:
    BarComboLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    juce::Colour tickColour { 0xffe8b35e };
    juce::Colour highlightFill { 0xff39362f };
    juce::Colour tickedFill { 0xff292a27 };
    bool roundLeftCell = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarComboLookAndFeel)
};
} // namespace quarn
