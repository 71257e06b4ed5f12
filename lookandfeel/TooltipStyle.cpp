/*
 * Re-flows a tooltip's text, sizes its box and paints it. wrapTooltipText picks the line break,
 * createLayout lays the result out, getTooltipBounds adds padding and places the box near the
 * pointer, and drawTooltip lays the text out again. No layout is kept between calls, so both must
 * be given the same text to agree.
 */
#include "lookandfeel/TooltipStyle.h"

#include <cmath>

namespace tarnel_ui
{
namespace
{
constexpr float textHeight = 12.0f;
constexpr float oneLineWidth = 190.0f;
constexpr float maximumLayoutWidth = 210.0f;
const juce::Colour textColour { 0xffc8cdcf };
const juce::Colour fill { 0xff222628 };
const juce::Colour outline { 0xff41474a };

float widthOf (const juce::StringArray& words, int start, int end)
{
    juce::String line;
    for (int i = start; i < end; ++i)
        line << (i > start ? " " : "") << words[i];
    return juce::Font (textHeight).getStringWidthFloat (line);
}
} // namespace

juce::String wrapTooltipText (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " \r\n\t", "");
    words.removeEmptyStrings();
    const auto joined = words.joinIntoString (" ");

    if (words.size() < 2)
        return joined;

    // A line feed in the text asks for two lines, so only a text without one may stay on one.
    if (!text.containsChar ('\n') && juce::Font (textHeight).getStringWidthFloat (joined) <= oneLineWidth)
        return joined;

    int best = 1;
    float bestDifference = std::numeric_limits<float>::max();
    // Tries each split that leaves a word on both sides, which the early return for fewer than two
    // words guarantees exists. The strict comparison keeps the earliest of equal splits: three
    // identical words become one above two.
    for (int i = 1; i < words.size(); ++i)
    {
        const float difference = std::abs (widthOf (words, 0, i) - widthOf (words, i, words.size()));
        if (difference < bestDifference)
        {
            bestDifference = difference;
            best = i;
        }
    }

    juce::StringArray first, second;
    first.addArray (words, 0, best);
    second.addArray (words, best);
    return first.joinIntoString (" ") + "\n" + second.joinIntoString (" ");
}

juce::TextLayout TooltipStyle::createLayout (const juce::String& text)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (wrapTooltipText (text), juce::Font (textHeight), textColour);

    juce::TextLayout layout;
    layout.createLayout (s, maximumLayoutWidth);
    return layout;
}

juce::Rectangle<int> TooltipStyle::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                     juce::Rectangle<int> parentArea)
{
    const auto layout = createLayout (tipText);
    // The 14 and 10 are twice the 7 and 5 inset in drawTooltip and must change with it. Rounding
    // up keeps the text from being squeezed: a layout 100.3 wide gives a box of 115, leaving 101.
    const int w = juce::jmin ((int) std::ceil (layout.getWidth()) + 14, parentArea.getWidth());
    const int h = juce::jmin ((int) std::ceil (layout.getHeight()) + 10, parentArea.getHeight());

    int x = juce::jmin (screenPos.x + 12, parentArea.getRight() - w);
    int y = juce::jmin (screenPos.y + 18, parentArea.getBottom() - h);
    // Takes effect when the pointer is far left of or above the area. As w and h never exceed the
    // area, this cannot push the box out on the opposite side.
    x = juce::jmax (x, parentArea.getX());
    y = juce::jmax (y, parentArea.getY());
    return { x, y, w, h };
}

void TooltipStyle::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0));
    g.setColour (fill);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 3.0f, 0.7f);

    createLayout (text).draw (g, juce::Rectangle<float> (7.0f, 5.0f, (float) width - 14.0f, (float) height - 10.0f));
}
} // namespace tarnel_ui
