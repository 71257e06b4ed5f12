#include "HostFixture.h"

namespace
{
struct TailCase
{
    int rotation; // "Ghost Rotation" choice: 33 1/3, 45, 78 rpm, 1 beat, 1 bar
    float ghost, memory;
    double expectedSeconds;
};

class GhostTailInHost : public HostFixture, public ::testing::WithParamInterface<TailCase> {};
} // namespace

// The host has no transport here, so the plug-in runs at 120 bpm in 4/4: a beat is 0.5 s and a
// bar 2 s. Repeats = ceil (ln 1e-5 / ln (0.72 memory)) + 1; the tail adds 0.1 s.
TEST_P (GhostTailInHost, IsWhatTheHostIsToldAfterPreparation)
{
    const auto c = GetParam();
    host.prepare (48000.0, 512);
    host.setNormalised (param ("ghostTime"), (float) c.rotation / 4.0f);
    host.setNormalised (param ("ghost"), c.ghost);
    host.setNormalised (param ("ghostMemory"), c.memory);
    flushParameters();
    host.prepare (48000.0, 512);

    // The host receives the tail in whole samples.
    EXPECT_NEAR (host.plugin().getTailLengthSeconds(), c.expectedSeconds, 1.0 / 48000.0 + 1e-6 * c.expectedSeconds);
}

INSTANTIATE_TEST_SUITE_P (Settings, GhostTailInHost,
                          ::testing::Values (TailCase { 0, 0.0f, 1.0f, 0.1 },               // no ghost
                                             TailCase { 0, 1.0f, 1.0f, 1.8 * 37 + 0.1 },    // 66.7 s
                                             TailCase { 4, 1.0f, 0.0f, 2.0 + 0.1 },         // one bar, once
                                             TailCase { 3, 0.5f, 0.5f, 0.5 * 13 + 0.1 },    // F 0.36
                                             TailCase { 2, 0.25f, 1.0f, 36923.0 / 48000.0 * 37 + 0.1 }));
