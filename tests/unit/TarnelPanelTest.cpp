// The faceplate's state hash: the one number the refresh compares to decide between a full
// repaint and the live regions only.
#include "support/EditorHarness.h"

#include <cmath>
#include <cstdint>

namespace
{
// The fold written out from its definition: FNV-1a style steps h = (h ^ x) * 0x100000001b3 from
// the seed 0x14650fb0739d0383, over the parameters at six decimals, the preset name, the menu
// flag, the readout parameter, the ducking flag, the groove duration text and each child's
// visibility, hover and press.
std::uint64_t referenceHash (EditorHarness& h)
{
    std::uint64_t hash = 0x14650fb0739d0383ull;
    auto step = [&hash] (std::uint64_t x) { hash = (hash ^ x) * 0x100000001b3ull; };

    for (auto* p : h.processor.getParameters())
    {
        // Ties to even, as the default rounding mode rounds.
        const double scaled = (double) (p->getValue() * 1.0e6f);
        double whole = std::floor (scaled);
        const double fraction = scaled - whole;
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod (whole, 2.0) != 0.0))
            whole += 1.0;
        step ((std::uint64_t) (std::int64_t) (std::int32_t) whole);
    }

    auto& panel = h.panel();
    step ((std::uint64_t) panel.displayedPresetName.hashCode64());
    step (panel.presetMenuOpen ? 1u : 0u);
    step ((std::uint64_t) panel.readoutParameterId.hashCode64());
    step (h.processor.duckReductionDb.load() > 0.1f ? 1u : 0u);

    const int duration = (int) h.state().getRawParameterValue ("grooveDuration")->load();
    const auto* shown = h.state().getParameter (duration > 0 ? "grooveDuration" : "side");
    step ((std::uint64_t) shown->getCurrentValueAsText().hashCode64());

    for (auto* child : panel.getChildren())
        step ((child->isVisible() ? 1u : 0u) + (child->isMouseOver (true) ? 2u : 0u) + (child->isMouseButtonDown (true) ? 4u : 0u));
    return hash;
}
} // namespace

TEST (StateHashOnScreen, FoldsWhatTheStaticPartsShow)
{
    EditorHarness h;
    h.openWindow();
    h.access().stopTimer();
    auto& panel = h.panel();

    EXPECT_EQ (panel.getStateHash(), referenceHash (h));
    auto last = panel.getStateHash();

    auto expectChanged = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        const auto now = panel.getStateHash();
        EXPECT_EQ (now, referenceHash (h));
        EXPECT_NE (now, last);
        last = now;
    };

    h.param ("drive").setValueNotifyingHost (0.3f);
    expectChanged ("a parameter");
    panel.displayedPresetName = "Warm";
    expectChanged ("the preset name");
    panel.presetMenuOpen = true;
    expectChanged ("the preset menu");
    panel.readoutParameterId = "mix";
    expectChanged ("the readout parameter");
    h.processor.duckReductionDb = 0.5f;
    expectChanged ("ducking");
    h.param ("grooveDuration").setValueNotifyingHost (0.0f);
    expectChanged ("saved timing shows the saved duration");
    h.param ("side").setValueNotifyingHost (1.0f);
    expectChanged ("the saved duration");
    h.moveTo (h.centreOf ("tone"));
    expectChanged ("hover");
    h.press (h.centreOf ("tone"));
    expectChanged ("press");
    h.release (h.centreOf ("tone"));
    expectChanged ("release");
    h.access().control ("drive").showValueEntry();
    expectChanged ("a value entry opens on top");

    // What the faceplate does not show does not count: the readout text and ducking under 0.1 dB.
    panel.readoutText = "anything";
    h.processor.duckReductionDb = 0.05f;
    EXPECT_EQ (panel.getStateHash(), referenceHash (h));
    h.processor.duckReductionDb = 0.0f;
    EXPECT_EQ (panel.getStateHash(), referenceHash (h));
}
