#include "editor/TarnelPanel.h"

#include "editor/BoxFilter.h"
#include "editor/SvgRecolour.h"
#include "engine/JuceCompat.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/SculptedTimeKnob.h"
#include "resources/FaceplateArtwork.h"

#include <ProductAssets.h>

#include <cmath>

namespace
{
constexpr std::uint64_t hashSeed = 0x14650fb0739d0383ull;
constexpr std::uint64_t hashPrime = 0x100000001b3ull;

void fold (std::uint64_t& h, std::uint64_t x) noexcept
{
    h = (h ^ x) * hashPrime;
}

juce::Image decodeImage (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

std::unique_ptr<juce::XmlElement> parseSvgText (const void* data, size_t size)
{
    return juce::XmlDocument::parse (juce::String::fromUTF8 (static_cast<const char*> (data), (int) size));
}

juce::Path outlineOfSvg (const void* data, size_t size)
{
    if (auto element = parseSvgText (data, size))
        if (auto drawable = juce::Drawable::createFromSVG (*element))
            return drawable->getOutlineAsPath();
    return {};
}

juce::Path letterOutlines (const char* const* letters, size_t count)
{
    juce::Path outline;
    for (size_t i = 0; i < count; ++i)
        outline.addPath (juce::Drawable::parseSVGPath (letters[i]));
    return outline;
}

// Where each small knob's body stands on the panel, after the translations some regions apply.
const juce::Rectangle<float> knobBodyBoxes[] = {
    { 157.0f, 279.0f, 43.0f, 43.0f },  { 145.0f, 180.0f, 43.0f, 43.0f }, { 196.0f, 200.0f, 43.0f, 43.0f },
    { 207.0f, 258.0f, 43.0f, 43.0f },  { 409.5f, 174.0f, 43.0f, 43.0f }, { 437.0f, 225.0f, 43.0f, 43.0f },
    { 366.0f, 289.0f, 36.0f, 36.0f },  { 405.0f, 289.0f, 36.0f, 36.0f }, { 444.0f, 289.0f, 36.0f, 36.0f },
    { 177.0f, 378.0f, 43.0f, 43.0f },  { 236.0f, 378.0f, 43.0f, 43.0f }, { 389.0f, 378.0f, 43.0f, 43.0f },
};

const juce::Point<float> driveKnobCentre { 82.0f, 246.0f };
constexpr float driveKnobBodySize = 43.907036f;
} // namespace

TarnelPanel::TarnelPanel (TarnelProcessor& p) :
    knobLook (accentColour),
    blueKnobLook (juce::Colour (0xff42b9ff)),
    processor (p)
{
    platter.surfaceImage = juce::SoftwareImageType().convert (
        decodeImage (ProductAssets::groove_surface_png, ProductAssets::groove_surface_pngSize));
    platter.lightingImage = juce::SoftwareImageType().convert (
        decodeImage (ProductAssets::groove_lighting_png, ProductAssets::groove_lighting_pngSize));
    platter.ringRadius = 70.0f;
    platter.ringImage = skin::renderLitRingImage (45.8f, 70.0f);

    proxySlider.setRange (0.0, 1.0, 0.0);
    proxySlider.textFromValueFunction = [this] (double) { return knobValueText; };

    backgroundTexture = decodeImage (ProductAssets::panel_charcoal_texture_png, ProductAssets::panel_charcoal_texture_pngSize);

    brandMark = makeBrandMark (ProductAssets::Tarnel_logo_svg, (size_t) ProductAssets::Tarnel_logo_svgSize,
                               decodeImage (ProductAssets::carved_gemstones_png, ProductAssets::carved_gemstones_pngSize),
                               backgroundTexture);

    footerPath = outlineOfSvg (ProductAssets::mordale_footer_svg, (size_t) ProductAssets::mordale_footer_svgSize);
    footerPath.scaleToFit (197.5f, 439.0f, 100.0f, 12.0f, true);
    const auto footerCentre = footerPath.getBounds().getCentre();
    footerPath.applyTransform (juce::AffineTransform::translation (247.5f - footerCentre.x, 445.0f - footerCentre.y));
    skin::renderShapeLayer (footerLayer, footerPath, backgroundTexture, { 0.0f, 0.0f, 495.0f, 457.0f }, 3, true);

    // The large knob's frames are made while the editor opens, not at its first paint.
    skin::graphite::SculptedTimeKnob::shared();

    {
        juce::GlyphArrangement engage;
        engage.addFittedText (juce_compat::makeFont (knobLook.monoRegular, 10.0f), "ENGAGE", 291.0f, 200.0f, 92.0f, 92.0f,
                              juce::Justification::centred, 1, 0.0f);
        engage.createPath (engagePath);
    }

    faderCapImage = skin::renderFaderCap();
    switchObjectImage = skin::renderPanelObject();

    switchTrack = recolourSvgGradients (ProductAssets::switch_track_svg, (size_t) ProductAssets::switch_track_svgSize);
    switchThumb = recolourSvgGradients (ProductAssets::switch_thumb_svg, (size_t) ProductAssets::switch_thumb_svgSize);

    sectionTitlePaths[0] = letterOutlines (FaceplateArtwork::saturateTitle, std::size (FaceplateArtwork::saturateTitle));
    sectionTitlePaths[1] = letterOutlines (FaceplateArtwork::grooveTitle, std::size (FaceplateArtwork::grooveTitle));
    sectionTitlePaths[2] = letterOutlines (FaceplateArtwork::ghostTitle, std::size (FaceplateArtwork::ghostTitle));

    presetBarLook.roundLeftCell = false;

    undoIconPath = outlineOfSvg (FaceplateArtwork::undoIconSvg, std::strlen (FaceplateArtwork::undoIconSvg));
    saveIconPath = outlineOfSvg (FaceplateArtwork::saveIconSvg, std::strlen (FaceplateArtwork::saveIconSvg));

    setSize (designWidth, designHeight);
}

TarnelPanel::~TarnelPanel() = default;

std::unique_ptr<BrandMark> TarnelPanel::makeBrandMark (const void* svgData, size_t svgSize, const juce::Image& gemSheet,
                                                       const juce::Image& texture)
{
    if (svgData == nullptr)
        return {};

    auto drawing = parseSvgText (svgData, svgSize);
    if (drawing == nullptr)
        return {};

    return std::make_unique<BrandMark> (*drawing, gemSheet, texture, juce::Rectangle<float> (0.0f, 0.0f, 495.0f, 457.0f),
                                        juce::Rectangle<float> (12.0f, 5.0f, 205.0f, 35.0f), 1.7f, 1, false, juce::Image(),
                                        juce::Rectangle<float>(), 3, true, juce::Colour (0xff8051b8));
}

float TarnelPanel::rawValue (const char* parameterId) const
{
    if (auto* value = processor.getPresetState().getRawParameterValue (parameterId))
        return value->load();
    return 0.0f;
}

juce::Rectangle<int> TarnelPanel::getGrownArea (juce::Rectangle<float> area) noexcept
{
    const int left = (int) std::floor (area.getX()), top = (int) std::floor (area.getY());
    const int right = (int) std::ceil (area.getRight()), bottom = (int) std::ceil (area.getBottom());
    return { left - 2, top - 2, juce::jmax (0, right - left + 4), juce::jmax (0, bottom - top + 4) };
}

bool TarnelPanel::isAreaDirty (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Under a scaling transform JUCE's clipRegionIntersects only compares with the bounds of the
    // whole clip, which for the refresh timer's seven rectangles is most of the faceplate.
    // Reducing a copy of the clip to the rectangle answers for the clip region itself.
    juce::Graphics::ScopedSaveState state (g);
    return g.reduceClipRegion (getGrownArea (area));
}

bool TarnelPanel::isChildPressed (const juce::String& title) const
{
    for (auto* child : getChildren())
        if (child->getTitle() == title)
            return child->isMouseButtonDown (false);
    return false;
}

const std::array<juce::Rectangle<int>, 7>& TarnelPanel::getLiveRegions()
{
    static const std::array<juce::Rectangle<int>, 7> regions { {
        { 8, 46, 479, 114 },
        { 287, 196, 100, 100 },
        { 380, 203, 27, 86 },
        { 14, 365, 92, 39 },
        { 343, 356, 19, 65 },
        { 454, 356, 19, 65 },
        { 286, 369, 23, 48 },
    } };
    return regions;
}

void TarnelPanel::drawBackgroundCache (juce::Graphics& g)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = (int) std::ceil ((float) getWidth() * s);
    const int h = (int) std::ceil ((float) getHeight() * s);
    if (w <= 0 || h <= 0)
        return;

    if (! (backgroundCacheScale == s) || backgroundCache.getWidth() != w || backgroundCache.getHeight() != h)
    {
        // The texture stretched over the whole faceplate, averaged down to this scale's pixels
        // once, so that each paint copies it instead of resampling the large picture. The texture
        // covers every pixel, so the cache needs no alpha channel and is copied rather than blended.
        backgroundCache = makeBoxFilteredCopy (backgroundTexture, w, h, (float) getWidth() * s, (float) getHeight() * s,
                                               juce::Image::RGB);
        if (! backgroundCache.isValid())
            backgroundCache = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());

        juce::Graphics cache (backgroundCache);
        cache.addTransform (juce::AffineTransform::scale (s));

        const auto& shadow = skin::getSharedKnobShadowImage (false);
        for (const auto& box : knobBodyBoxes)
        {
            juce::Graphics::ScopedSaveState state (cache);
            cache.setOpacity (1.0f);
            cache.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            const float d = (juce::jmin (box.getWidth(), box.getHeight()) * 0.5f - 3.8f) * 4.5f;
            const auto centre = box.getCentre();
            cache.drawImage (shadow, { centre.x - d * 0.5f, centre.y - d * 0.5f, d, d }, juce::RectanglePlacement::stretchToFit);
        }

        drawStaticKnob (cache, driveKnobCentre, driveKnobBodySize, true);
        backgroundCacheScale = s;
    }

    g.drawImageTransformed (backgroundCache, juce::AffineTransform::scale (1.0f / s), false);
}

void TarnelPanel::paint (juce::Graphics& g)
{
    cutEngaged = rawValue (ParameterIds::cut) > 0.5f;
    deltaOn = rawValue (ParameterIds::delta) > 0.5f;
    airValue = rawValue (ParameterIds::air);

    // Each painter draws only inside its area grown as for the dirty test, so it runs with the
    // clip narrowed to that: the same pixels, but every shape is then clipped against one or two
    // rectangles rather than all of the refresh timer's seven.
    const auto region = [&g] (juce::Rectangle<float> area, auto&& draw)
    {
        juce::Graphics::ScopedSaveState state (g);
        if (g.reduceClipRegion (getGrownArea (area)))
            draw();
    };

    // A region that holds a control draws in its own state at full opacity, maybe moved first.
    // Those that draw past their areas, or whose turned pictures JUCE would resample span by
    // span from other starts under a narrower clip, keep the whole clip.
    const auto control = [&g] (juce::Rectangle<float> area, juce::Point<float> translation, auto&& draw,
                               bool narrowClip = true)
    {
        juce::Graphics::ScopedSaveState state (g);
        if (! (narrowClip ? g.reduceClipRegion (getGrownArea (area)) : isAreaDirty (g, area)))
            return;
        g.setOpacity (1.0f);
        if (! translation.isOrigin())
            g.addTransform (juce::AffineTransform::translation (translation));
        draw();
    };
    const juce::Point<float> none;

    {
        juce::Graphics::ScopedSaveState outerState (g);

        // The texture comes with the knob bodies, from the background cache.
        drawBackgroundCache (g);

        region ({ 0.0f, 0.0f, 495.0f, 46.0f }, [&] { drawHeader (g); });
        region ({ 8.0f, 46.0f, 479.0f, 114.0f }, [&] { drawDisplay (g); });
        region ({ 0.0f, 165.0f, 495.0f, 24.0f }, [&] { drawSectionTitles (g); });
        region ({ 0.0f, 336.0f, 495.0f, 28.0f }, [&] { drawGhostDivider (g); });
        region ({ 304.0f, 348.0f, 8.0f, 88.0f }, [&] { drawRightDivider (g); });
        region ({ 243.0f, 370.0f, 8.0f, 54.0f }, [&] { drawMiddleDivider (g); });
        region ({ 190.0f, 432.0f, 115.0f, 25.0f }, [&] { drawFooter (g); });
    }

    control ({ 4.0f, 168.0f, 156.0f, 144.0f }, none, [&] { drawDriveKnob (g); });

    juce::String text;
    control ({ 140.0f, 262.0f, 77.0f, 72.0f }, none,
             [&] { drawKnob (g, { 157, 279, 43, 43 }, text = "100", 1.0f, "MIX", false); });
    control ({ 128.0f, 163.0f, 77.0f, 72.0f }, none,
             [&] { drawKnob (g, { 145, 180, 43, 43 }, text = "+0.10", 0.55f, "BIAS", false); });
    control ({ 179.0f, 183.0f, 77.0f, 72.0f }, none,
             [&] { drawKnob (g, { 196, 200, 43, 43 }, text = "0.00", 0.5f, "TONE", false); });
    control ({ 180.0f, 241.0f, 97.0f, 72.0f }, none,
             [&] { drawKnob (g, { 207, 258, 43, 43 }, text = "+0.40", 0.7f, "CHARACTER", false); });
    control ({ 4.0f, 298.0f, 156.0f, 36.0f }, none, [&] { drawShapeSlider (g); });
    control ({ 146.0f, 246.0f, 49.0f, 30.0f }, none, [&] { drawDeltaSwitch (g); });

    // The platter first, then the ring around it, over one rectangle.
    control ({ 268.0f, 178.0f, 186.0f, 136.0f }, none, [&] { drawRecord (g); }, false);
    control ({ 268.0f, 178.0f, 186.0f, 136.0f }, none, [&] { drawDurationRing (g); }, false);

    control ({ 392.0f, 157.0f, 79.0f, 72.0f }, { -0.5f, 0.0f },
             [&] { drawKnob (g, { 410, 174, 43, 43 }, text = "146", 0.0f, "RADIUS", false); });
    control ({ 420.0f, 205.0f, 77.0f, 77.0f }, { 0.0f, -3.0f },
             [&] { drawKnob (g, { 437, 228, 43, 43 }, text = "25", 0.25f, "DAMPING", false); });
    control ({ 274.0f, 300.0f, 96.0f, 38.0f }, none, [&] { drawSidechainSwitch (g); });
    control ({ 350.0f, 274.0f, 68.0f, 66.0f }, none, [&] { drawDuckKnob (g, 0); });
    control ({ 389.0f, 274.0f, 68.0f, 66.0f }, none, [&] { drawDuckKnob (g, 1); });
    control ({ 428.0f, 274.0f, 67.0f, 66.0f }, none, [&] { drawDuckKnob (g, 2); });

    {
        juce::Graphics::ScopedSaveState lowerRowState (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, lowerRowShift));

        region ({ 14.0f, 371.0f, 92.0f, 39.0f }, [&] { drawGhostSection (g); });
        control ({ 12.0f, 405.0f, 96.0f, 36.0f }, none, [&] { drawGhostTime (g); });
        control ({ 110.0f, 372.0f, 64.0f, 68.0f }, none, [&] { drawMemoryFader (g); });
        control ({ 160.0f, 367.0f, 82.0f, 72.0f }, { -5.0f, 0.0f },
                 [&] { drawKnob (g, { 182, 384, 43, 43 }, text = "-30", 0.5f, "GHOST dB", false); });
        region ({ 285.0f, 375.0f, 24.0f, 49.0f }, [&] { drawLedLadder (g); });
        control ({ 231.0f, 380.0f, 52.0f, 60.0f }, { -24.0f, 0.0f }, [&]
                 {
                     text = juce::String ((int) std::nearbyint (100.0f * airValue));
                     drawKnob (g, { 260, 384, 43, 43 }, text, airValue, "AIR %", false);
                 });
        // The meters' scales and captions reach past their areas; the meters narrow their own clips.
        control ({ 336.0f, 363.0f, 33.0f, 78.0f }, none, [&] { drawMeterRegion (g, true); }, false);
        control ({ 447.0f, 363.0f, 33.0f, 78.0f }, none, [&] { drawMeterRegion (g, false); }, false);
        control ({ 372.0f, 367.0f, 77.0f, 72.0f }, none,
                 [&] { drawKnob (g, { 389, 384, 43, 43 }, text = "0.0", 0.5f, "GAIN dB", true); });
    }
}

std::uint64_t TarnelPanel::getStateHash() const
{
    std::uint64_t h = hashSeed;

    // Six decimals of every normalised value; the product is rounded half to even, as the
    // default floating-point rounding mode does.
    for (auto* parameter : processor.getParameters())
    {
        const float scaled = parameter->getValue() * 1.0e6f;
        const auto rounded = (std::int32_t) std::nearbyint (scaled);
        fold (h, (std::uint64_t) (std::int64_t) rounded);
    }

    fold (h, (std::uint64_t) displayedPresetName.hashCode64());
    fold (h, presetMenuOpen ? 1u : 0u);
    fold (h, (std::uint64_t) readoutParameterId.hashCode64());
    fold (h, processor.duckReductionDb.load() > 0.1f ? 1u : 0u);

    // Choice 0 is "Saved timing"; a value that is not a number counts as that first choice, as
    // everywhere the faceplate reads a choice, and is never cast to an integer.
    const bool savedTiming = ! (rawValue (ParameterIds::grooveDuration) >= 1.0f);
    juce::String durationText;
    if (auto* shown = processor.getPresetState().getParameter (savedTiming ? ParameterIds::side : ParameterIds::grooveDuration))
        durationText = shown->getCurrentValueAsText();
    fold (h, (std::uint64_t) durationText.hashCode64());

    for (auto* child : getChildren())
    {
        const std::uint64_t bits = (child->isVisible() ? 1u : 0u) + (child->isMouseOver (true) ? 2u : 0u)
                                   + (child->isMouseButtonDown (true) ? 4u : 0u);
        fold (h, bits);
    }

    return h;
}
