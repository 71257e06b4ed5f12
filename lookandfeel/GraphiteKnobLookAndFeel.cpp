#include "lookandfeel/GraphiteKnobLookAndFeel.h"

#include "lookandfeel/AmberGlow.h"
#include "lookandfeel/CentreZero.h"
#include "lookandfeel/ImageToolkit.h"
#include "lookandfeel/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skin
{
namespace
{
// Every instance in the process draws from one bank, kept until the module unloads.
std::shared_ptr<const altered::knob::FrameBank> sharedFrameBank()
{
    static const std::shared_ptr<const altered::knob::FrameBank> bank = altered::knob::makeSharedFrameBank();
    return bank;
}

struct GlowPass
{
    float width;
    juce::Colour colour;
};

// From the widest, faintest pass to the narrow white core.
std::array<GlowPass, 6> glowPasses (juce::Colour accent)
{
    const auto white = juce::Colours::white;
    if (accent == Palette::accent)
        return { { { 5.2f, AmberGlow::base.withAlpha (0.045f) },
                   { 3.5f, AmberGlow::base.withAlpha (0.095f) },
                   { 2.1f, AmberGlow::warm.withAlpha (0.24f) },
                   { 1.05f, AmberGlow::light.withAlpha (0.95f) },
                   { 0.65f, AmberGlow::core },
                   { 0.28f, white } } };

    return { { { 5.2f, accent.withAlpha (0.045f) },
               { 3.5f, accent.withAlpha (0.095f) },
               { 2.1f, accent.interpolatedWith (white, 0.18f).withAlpha (0.24f) },
               { 1.05f, accent.withAlpha (0.95f) },
               { 0.65f, accent.interpolatedWith (white, 0.8f).withAlpha (1.0f) },
               { 0.28f, white } } };
}
} // namespace

GraphiteKnobLookAndFeel::GraphiteKnobLookAndFeel (juce::Colour accentColour) :
    accent (accentColour), frameBank (sharedFrameBank())
{
    // Rendered now, while the faceplate is being built, rather than at its first paint.
    getSharedKnobShadowImage (false);
}

GraphiteKnobLookAndFeel::~GraphiteKnobLookAndFeel() = default;

void GraphiteKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto w = std::max (width - 6, 0), h = std::max (height - 6, 0);
    const auto cx = (float) x + 3.0f + (float) w / 2.0f;
    const auto cy = (float) y + 3.0f + (float) h / 2.0f;
    const auto m = (float) std::min (w, h) / 2.0f;
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // The frame spans 1.29 knob radii each way; the picture never shrinks below one knob unit.
    const auto side = std::max (m - 0.8f, 1.0f) * 2.0f * 1.29f;
    const auto& frame = frameBank->frames[(size_t) altered::knob::frameIndexForAngle ((double) angle)];
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (frame, { cx - side / 2.0f, cy - side / 2.0f, side, side }, juce::RectanglePlacement::stretchToFit,
                     false);
    }

    const bool centreZero = slider.getProperties().getWithDefault (mordaleCentreZero, false);
    const auto arcStart = centreZero ? rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) / 2.0f : rotaryStartAngle;
    const auto arcSize = centreZero ? std::abs (sliderPos - 0.5f) : sliderPos;
    // An arc to an angle that is not a number would never end.
    if (!(arcSize > 0.0001f) || !std::isfinite (angle))
        return;

    // Below this the arc's radius turns negative and it would be drawn mirrored through the centre.
    const auto radius = m - 1.2f;
    if (!(radius > 0.0f))
        return;

    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, std::min (arcStart, angle), std::max (arcStart, angle), true);

    const juce::Graphics::ScopedSaveState state (g);
    for (const auto& pass : glowPasses (accent))
    {
        g.setColour (pass.colour);
        g.strokePath (arc, { pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }
}
} // namespace skin
