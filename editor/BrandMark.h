#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "lookandfeel/ImageToolkit.h"

#include <vector>

// The header's brand mark, built once from the wordmark drawing, the gem sheet and the panel
// texture: the product's letters engraved into the texture, one letter replaced by a carved gem
// with a soft halo, and the small connective word and maker's wordmark beside them. The header
// paint draws the finished images scaled; nothing here changes after construction.
//
// The wordmark drawing's paths carry the class "st1" (small secondary texts), "st2" (the one
// letter the gem replaces) or no class (the letters). Measurements are in the drawing's own
// user units, whatever viewport the document names.
//
// Only the faceplate's choices are built: a non-zero engraving style, the gem as the picture
// (the replacement picture arguments are not used) and the drop-shadow and halo layer when asked.
class BrandMark
{
public:
    BrandMark (const juce::XmlElement& drawing,
               const juce::Image& gemSheet,
               const juce::Image& texture,
               juce::Rectangle<float> textureArea,
               juce::Rectangle<float> brandBox,
               float letterOffset,
               int gemIndex,
               bool leftSecondaryTextsCount,
               const juce::Image& replacementPicture,
               juce::Rectangle<float> replacementArea,
               int engravingStyle,
               bool withEffects,
               juce::Colour haloColour);

    // One path of the drawing as its own outline; isLetter when the path has no class.
    struct Glyph
    {
        juce::Path outline;
        bool isLetter = false;
    };

    // The outline of every path of one class, each copied into a fresh white-filled document. The
    // "st1" pass also takes the paths without a class, and appends each path it takes to `glyphs`.
    // Letters and the gem letter are moved down by letterOffset, applied after their own transform.
    static juce::Path buildClassOutline (const juce::XmlElement& drawing, const juce::String& className,
                                         float letterOffset, std::vector<Glyph>* glyphs);

    // Whether a glyph with these bounds (drawing units) belongs to the engraved layer: secondary
    // texts right of x 80 and anything at the lower left (the version line) stay out.
    static bool isEngraved (juce::Rectangle<float> glyphBounds, bool isLetter, bool leftSecondaryTextsCount);

    // The gem of the sheet's cell `gemIndex` (three cells side by side) with its black background
    // keyed out, cropped to the pixels that are more than half opaque; null when none are.
    // `keyedCell`, when given, receives the whole keyed cell.
    static juce::Image keyGem (const juce::Image& gemSheet, int gemIndex, juce::Image* keyedCell = nullptr);

    // A drawable of an SVG element measured in the document's user units.
    static std::unique_ptr<juce::Drawable> createDrawable (const juce::XmlElement& svg);

    // The transform from drawing units into a box of the faceplate: left-aligned, vertically centred.
    juce::AffineTransform getFitTransform (juce::Rectangle<float> box) const;

    juce::Rectangle<float> bounds;
    juce::Rectangle<float> pictureArea;
    juce::Image picture;
    juce::Path linkOutline;
    juce::Path makerOutline;
    int outlineStyle = 0;
    skin::ShapeLayer outlineLayer;
    skin::ShapeLayer effectsLayer;
    float wordmarkRight = 0.0f;
    float xOffset = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandMark)
};
