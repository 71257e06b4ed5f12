/*
 * Dims gradients by editing the SVG text before it is parsed, so a stop changes only if it is
 * spelled exactly as the search text, capitals and spacing included.
 */
#include "editor/SvgRecolour.h"

juce::String recolourSvgGradientText (juce::String svgText)
{
    static constexpr const char* replacements[][2] = {
        { "020202", "010101" }, { "090909", "040404" }, { "141414", "090909" }, { "252525", "111111" },
        { "3B3B3B", "1C1C1C" }, { "575757", "292929" }, { "777777", "383838" }, { "9D9D9D", "4A4A4A" },
        { "C8C8C8", "5E5E5E" }, { "F6F6F6", "747474" }, { "FFFFFF", "787878" },
    };

    // Order matters: 141414 becomes 090909 after the 090909 pass has run; in reverse order it
    // would sink on to 040404.
    for (const auto& pair : replacements)
        svgText = svgText.replace (juce::String ("stop-color:#") + pair[0], juce::String ("stop-color:#") + pair[1], false);

    return svgText;
}

std::unique_ptr<juce::Drawable> recolourSvgGradients (const void* data, size_t size)
{
    if (data == nullptr)
        return {};

    const auto text = recolourSvgGradientText (juce::String::fromUTF8 (static_cast<const char*> (data), (int) size));
    if (auto element = juce::XmlDocument::parse (text))
        return juce::Drawable::createFromSVG (*element);
    return {};
}
