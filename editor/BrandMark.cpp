/*
 * Turns a brand drawing in SVG form into the layers the mark is painted from. Paths are gathered
 * by class into outlines measured in the drawing's own units, and a fit transform carries them
 * into the brand box. From these the constructor renders an engraved outline layer, an optional
 * effects layer and a picture of a gem cut from a sheet, which takes the place of the st2 letter.
 * The bounds must be known before the fit transform is asked for, and a missing input ends
 * construction early with the later layers unset.
 */
#include "editor/BrandMark.h"

#include "resources/FaceplateArtwork.h"

#include <cmath>

namespace
{
const char* const svgNamespace = "http://www.w3.org/2000/svg";

// A fresh document with the drawing's namespace and viewport, ready for copied paths.
std::unique_ptr<juce::XmlElement> makeEmptyDocument (const juce::XmlElement& drawing)
{
    auto svg = std::make_unique<juce::XmlElement> ("svg");
    svg->setAttribute ("xmlns", svgNamespace);
    svg->setAttribute ("viewBox", drawing.getStringAttribute ("viewBox"));
    return svg;
}

// An unreadable document gives an empty path, which the constructor takes as a reason to stop.
juce::Path outlineOf (const juce::XmlElement& svg)
{
    if (auto drawable = BrandMark::createDrawable (svg))
        return drawable->getOutlineAsPath();
    return {};
}

// Walks the tree depth first and copies each matching path flat into target. Only the path's own d
// and transform come along, not a transform on an enclosing group, so the drawing has to place its
// shapes on the paths themselves.
void collectClassPaths (const juce::XmlElement& element, const juce::String& className, const juce::String& letterPrefix,
                        const juce::XmlElement& drawing, juce::XmlElement& target, std::vector<BrandMark::Glyph>* glyphs)
{
    for (auto* child : element.getChildIterator())
    {
        const bool classless = ! child->hasAttribute ("class");
        // A path without a class attribute counts as st1, so a search for st1 finds both the
        // secondary texts and the plain letters, while st2 finds only paths marked so.
        const bool matches = child->hasTagNameIgnoringNamespace ("path")
                             && ((child->hasAttribute ("class") && child->getStringAttribute ("class") == className)
                                 || (className == "st1" && classless));

        if (matches)
        {
            // The letters sit lower than the secondary texts; the shift comes after the path's own transform.
            const bool isLetterOrGem = classless || child->getStringAttribute ("class") == "st2";
            const auto prefix = isLetterOrGem ? letterPrefix : juce::String();

            auto* path = target.createNewChildElement ("path");
            path->setAttribute ("d", child->getStringAttribute ("d"));
            path->setAttribute ("fill", "#ffffff");
            // SVG applies a transform list from right to left, so the shift written first acts
            // last and stays in drawing units, whatever scale the path's own transform has.
            path->setAttribute ("transform", prefix + child->getStringAttribute ("transform"));

            if (className == "st1" && glyphs != nullptr)
            {
                // Each glyph gets a document of its own so that its bounds can be measured apart
                // from the others.
                auto single = makeEmptyDocument (drawing);
                // The path already belongs to target and an element deletes its children, so this
                // document needs its own copy.
                single->addChildElement (new juce::XmlElement (*path));
                glyphs->push_back ({ outlineOf (*single), classless });
            }
        }

        collectClassPaths (*child, className, letterPrefix, drawing, target, glyphs);
    }
}
} // namespace

// Works on a copy, so the caller's drawing keeps its attributes.
std::unique_ptr<juce::Drawable> BrandMark::createDrawable (const juce::XmlElement& svg)
{
    // JUCE fits a viewBox into a default 512-unit viewport; without it the drawable keeps the
    // document's own coordinates, in which the mark's measurements are made.
    juce::XmlElement copy (svg);
    copy.removeAttribute ("viewBox");
    copy.removeAttribute ("width");
    copy.removeAttribute ("height");
    return juce::Drawable::createFromSVG (copy);
}

juce::Path BrandMark::buildClassOutline (const juce::XmlElement& drawing, const juce::String& className, float letterOffset,
                                         std::vector<Glyph>* glyphs)
{
    auto svg = makeEmptyDocument (drawing);
    const auto letterPrefix = "translate(0 " + juce::String (letterOffset) + ") ";
    collectClassPaths (drawing, className, letterPrefix, drawing, *svg, glyphs);
    return outlineOf (*svg);
}

// Takes bounds in drawing units, before the fit. Secondary texts from x 80 rightwards are left
// out, and so is anything that starts left of x 30 and too low: a shape at x 10 with its top at y
// 30 is engraved with the limit of 32 but not with 28.
bool BrandMark::isEngraved (juce::Rectangle<float> glyphBounds, bool isLetter, bool leftSecondaryTextsCount)
{
    if (! isLetter && glyphBounds.getX() >= 80.0f)
        return false;

    const float lowestTop = leftSecondaryTextsCount ? 28.0f : 32.0f;
    return ! (glyphBounds.getX() < 30.0f && glyphBounds.getY() > lowestTop);
}

// Cuts one of three side-by-side cells from the sheet, makes its dark background transparent and
// crops it to the visible gem. gemIndex must be 0 to 2.
juce::Image BrandMark::keyGem (const juce::Image& gemSheet, int gemIndex, juce::Image* keyedCell)
{
    if (! gemSheet.isValid())
        return {};

    const int cellWidth = gemSheet.getWidth() / 3;
    const int cellHeight = gemSheet.getHeight();
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};

    const int cellX = cellWidth * gemIndex;
    juce::Image keyed (juce::Image::ARGB, cellWidth, cellHeight, true, juce::SoftwareImageType());

    // An inside-out box: the first visible pixel sets all four sides, and if there is none, right
    // stays at -1 and the crop is refused below.
    int left = cellWidth, top = cellHeight, right = -1, bottom = -1;
    {
        const juce::Image::BitmapData source (gemSheet, cellX, 0, cellWidth, cellHeight);
        juce::Image::BitmapData target (keyed, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
            {
                const auto c = source.getPixelColour (x, y);
                const int brightest = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
                // Brightness up to 8 becomes clear and from 22 on opaque, with a ramp between. A
                // value of 15 gives exactly 0.5, so the crop box counts pixels from 16 upwards.
                const float alpha = juce::jlimit (0.0f, 1.0f, (float) (brightest - 8) / 14.0f);
                target.setPixelColour (x, y, c.withAlpha (alpha));

                if (alpha > 0.5f)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
            }
    }

    // The whole cell is handed out even when the crop below fails.
    if (keyedCell != nullptr)
        *keyedCell = keyed;

    if (right <= left || bottom <= top)
        return {};

    // A clipped image still refers to the full cell's pixels; the copy makes the crop independent
    // of it. The sides are inclusive, hence the + 1.
    return keyed.getClippedImage ({ left, top, right - left + 1, bottom - top + 1 }).createCopy();
}

// Scales evenly, aligned left and centred vertically: bounds of 200 x 40 in a box of 100 x 30
// become 100 x 20, with 5 units free above and below.
juce::AffineTransform BrandMark::getFitTransform (juce::Rectangle<float> box) const
{
    return juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid)
        .getTransformToFit (bounds, box);
}

BrandMark::BrandMark (const juce::XmlElement& drawing,
                      const juce::Image& gemSheet,
                      const juce::Image& texture,
                      juce::Rectangle<float> textureArea,
                      juce::Rectangle<float> brandBox,
                      float letterOffset,
                      int gemIndex,
                      bool leftSecondaryTextsCount,
                      const juce::Image& /*replacementPicture*/,
                      juce::Rectangle<float> /*replacementArea*/,
                      int engravingStyle,
                      bool withEffects,
                      juce::Colour haloColour) :
    outlineStyle (engravingStyle)
{
    // Loaded before the checks, so these two outlines do not depend on the drawing or the gem
    // sheet.
    linkOutline = skin::loadSvgOutline (FaceplateArtwork::linkWordSvg, { 114.0f, 18.0f, 10.0f, 9.0f });
    makerOutline = skin::loadSvgOutline (FaceplateArtwork::makerWordmarkSvg, { 128.0f, 15.0f, 89.0f, 15.0f });

    auto whole = createDrawable (drawing);
    if (whole == nullptr || ! gemSheet.isValid())
        return;

    bounds = whole->getDrawableBounds();

    std::vector<Glyph> glyphs;
    const auto secondary = buildClassOutline (drawing, "st1", letterOffset, &glyphs);
    const auto gemLetter = buildClassOutline (drawing, "st2", letterOffset, nullptr);
    if (secondary.isEmpty() || gemLetter.isEmpty())
        return;

    const auto fit = getFitTransform (brandBox);
    const auto gemLetterBounds = gemLetter.getBounds();

    // The wordmark's extent starts from the gem letter and grows by every plain letter, and, if
    // they count, by secondary texts left of x 80 that are taller than 5 units.
    auto wordmark = gemLetterBounds;
    for (const auto& glyph : glyphs)
    {
        const auto b = glyph.outline.getBounds();
        if (glyph.isLetter || (leftSecondaryTextsCount && b.getX() < 80.0f && b.getHeight() > 5.0f))
            wordmark = wordmark.getUnion (b);
    }
    wordmarkRight = wordmark.transformedBy (fit).getRight();
    // How far the link and maker outlines shift with the wordmark's right edge: an edge at
    // 118.38667 moves them by 10, while gem 1 leaves them in place.
    xOffset = gemIndex == 1 ? 0.0f : wordmarkRight - 108.38667f;

    // A margin of 1.3 units on each side.
    pictureArea = { bounds.getX() - 1.3f, bounds.getY() - 1.3f, juce::jmax (bounds.getWidth() + 2.6f, 0.0f),
                    juce::jmax (bounds.getHeight() + 2.6f, 0.0f) };
    // Four pixels per drawing unit, rounded up: an area 102.6 wide needs 411 pixels. The scale of
    // the picture's transform below has to match.
    picture = juce::Image (juce::Image::ARGB, (int) std::ceil (4.0f * pictureArea.getWidth()),
                           (int) std::ceil (4.0f * pictureArea.getHeight()), true, juce::SoftwareImageType());

    if (outlineStyle != 0)
    {
        juce::Path engraved;
        // The choice is made on the unfitted bounds; the fit is applied only as the outline is
        // added.
        for (const auto& glyph : glyphs)
            if (isEngraved (glyph.outline.getBounds(), glyph.isLetter, leftSecondaryTextsCount))
                engraved.addPath (glyph.outline, fit);

        const auto toBrandBox = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                    .getTransformToFit ({ 12.0f, 5.0f, 205.0f, 35.0f }, brandBox);
        // The shift comes before the stretch and is scaled with it: in a brand box 410 wide, an
        // offset of 10 becomes 20.
        const auto smallOutlines = juce::AffineTransform::translation (xOffset, 0.0f).followedBy (toBrandBox);
        engraved.addPath (linkOutline, smallOutlines);
        engraved.addPath (makerOutline, smallOutlines);

        skin::renderShapeLayer (outlineLayer, engraved, texture, textureArea, outlineStyle, false);
    }

    const auto gem = keyGem (gemSheet, gemIndex);
    if (! gem.isValid())
        return;

    // This layer is placed in brand box coordinates, unlike the picture below, which stays in
    // drawing units.
    if (withEffects)
        skin::renderShapeLayerWithEffects (effectsLayer, gem, gemLetterBounds.transformedBy (fit), haloColour);

    juce::Graphics pictureGraphics (picture);
    // Moves the area's top left corner to pixel 0, 0 first and then scales, so the margin is kept
    // on all sides.
    pictureGraphics.addTransform (juce::AffineTransform::translation (-pictureArea.getX(), -pictureArea.getY()).scaled (4.0f));
    pictureGraphics.setOpacity (1.0f);
    pictureGraphics.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The gem is stretched to the letter's bounds without keeping its proportions, so it fills the
    // letter's place exactly.
    pictureGraphics.drawImage (gem, gemLetterBounds, juce::RectanglePlacement::stretchToFit, false);
}
