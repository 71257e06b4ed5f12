#include "editor/TarnelPanel.h"
#include "engine/ParameterIds.h"
#include "engine/TarnelProcessor.h"
#include "lookandfeel/Palette.h"

#include <cmath>

namespace
{
constexpr std::uint64_t hashSeed = 0x14650fb0739d0383ull;
constexpr std::uint64_t hashPrime = 0x100000001b3ull;

void fold (std::uint64_t& h, std::uint64_t x) noexcept
{
    h = (h ^ x) * hashPrime;
}
} // namespace

TarnelPanel::TarnelPanel (TarnelProcessor& p)
    : processor (p)
{
    setSize (designWidth, designHeight);
}

TarnelPanel::~TarnelPanel() = default;

void TarnelPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::surface);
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

    auto& state = processor.getPresetState();
    const auto* duration = processor.getGrooveDurationParam();
    const bool savedTiming = duration == nullptr || (int) duration->load() <= 0;
    juce::String durationText;
    if (auto* shown = state.getParameter (savedTiming ? ParameterIds::side : ParameterIds::grooveDuration))
        durationText = shown->getCurrentValueAsText();
    fold (h, (std::uint64_t) durationText.hashCode64());

    for (auto* child : getChildren())
    {
        const std::uint64_t bits = (child->isVisible() ? 1u : 0u)
                                   + (child->isMouseOver (true) ? 2u : 0u)
                                   + (child->isMouseButtonDown (true) ? 4u : 0u);
        fold (h, bits);
    }

    return h;
}
