/*
 * Checks how the processor turns its parameters into a SaturatorSettings snapshot and hands it to
 * the saturators of both channels. A test sets parameters, then either prepares the processor or
 * pushes changed settings, and reads back the last snapshot and what each channel applied.
 * Oversampling differs from the other settings: it is taken over at preparation and stays fixed
 * until the next one. No audio is processed, since TarnelProcessorTestAccess reaches the private
 * steps directly.
 */
#include "support/ProcessorParameters.h"
#include "engine/ParameterIds.h"
#include "TarnelProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
// Reads the parameter in its own units, not normalised. Widening the float to double loses
// nothing, so the snapshot fields can be compared with it exactly.
double raw (TarnelProcessor& processor, const char* id)
{
    return (double) processor.getPresetState().getRawParameterValue (id)->load();
}

struct LatencyCase
{
    double sampleRate;
    // The index of the oversampling choice; the factor is two to this power, so 0 to 3 mean 1, 2,
    // 4 and 8.
    int choice;
    int latency;
};

std::ostream& operator<< (std::ostream& os, const LatencyCase& c)
{
    return os << c.sampleRate << " Hz, choice " << c.choice;
}

class PreparedOversampling : public ::testing::TestWithParam<LatencyCase> {};
} // namespace

TEST_P (PreparedOversampling, ReportsChannelZerosStageLatencyUntilPreparedAgain)
{
    const auto c = GetParam();
    TarnelProcessor processor;
    TarnelProcessorTestAccess access { processor };
    // Has to come before prepareToPlay, which is where the choice is read.
    setParameter (processor, ParameterIds::oversample, (float) c.choice);
    processor.prepareToPlay (c.sampleRate, 512);

    EXPECT_EQ (processor.getLatencySamples(), c.latency);
    EXPECT_EQ (access.lastSettings().oversamplingFactor, 1 << c.choice);
    for (int ch : { 0, 1 })
    {
        EXPECT_EQ (access.saturator (ch).getStageIndex(), c.choice);
        EXPECT_EQ (access.saturator (ch).getLatencySamples(), c.latency);
    }

    // The live parameter does not reach the audio until the next preparation.
    setParameter (processor, ParameterIds::oversample, (float) ((c.choice + 1) % 4));
    // The choice was moved on by one, with 3 wrapping to 0, so it differs from the prepared one in
    // each case. A push that read the live parameter would change the factor.
    access.pushSaturatorSettingsIfChanged();
    EXPECT_EQ (access.lastSettings().oversamplingFactor, 1 << c.choice);
    EXPECT_EQ (processor.getLatencySamples(), c.latency);
}

// Latency does not follow from the factor alone: at 44100 Hz choice 1 needs 56 samples but choices
// 2 and 3 need 52, while at 48000 Hz all three need 32. Choice 0 adds none.
INSTANTIATE_TEST_SUITE_P (Choices, PreparedOversampling,
                          ::testing::Values (LatencyCase { 48000.0, 0, 0 }, LatencyCase { 48000.0, 1, 32 },
                                             LatencyCase { 48000.0, 2, 32 }, LatencyCase { 48000.0, 3, 32 },
                                             LatencyCase { 44100.0, 0, 0 }, LatencyCase { 44100.0, 1, 56 },
                                             LatencyCase { 44100.0, 2, 52 }, LatencyCase { 44100.0, 3, 52 }));

TEST (ProcessorSaturatorSettings, SnapshotCarriesTheRawParameterValues)
{
    TarnelProcessor processor;
    TarnelProcessorTestAccess access { processor };
    namespace id = ParameterIds;
    // The values all differ from one another, so two fields mixed up in the snapshot cannot go
    // unnoticed.
    setParameter (processor, id::drive, 30.5f);
    setParameter (processor, id::bias, -0.25f);
    setParameter (processor, id::tone, 0.4f);
    setParameter (processor, id::mix, 0.3f);
    setParameter (processor, id::outGain, -6.0f);
    setParameter (processor, id::shape, 0.7f);
    setParameter (processor, id::character, 0.2f);
    setParameter (processor, id::cutter, 0.6f);
    setParameter (processor, id::air, 0.9f);
    setParameter (processor, id::grooveModel, 0.0f);
    setParameter (processor, id::radius, 0.853f);
    processor.prepareToPlay (48000.0, 256);

    const auto s = access.makeSaturatorSettings();
    EXPECT_EQ (s.drive, raw (processor, id::drive));
    EXPECT_NEAR (s.drive, 30.5, 1e-5);
    EXPECT_EQ (s.bias, raw (processor, id::bias));
    EXPECT_EQ (s.tone, raw (processor, id::tone));
    EXPECT_EQ (s.mix, raw (processor, id::mix));
    EXPECT_EQ (s.outGain, raw (processor, id::outGain));
    EXPECT_EQ (s.shape, raw (processor, id::shape));
    EXPECT_EQ (s.character, raw (processor, id::character));
    EXPECT_EQ (s.cutter, raw (processor, id::cutter));
    EXPECT_EQ (s.air, raw (processor, id::air));
    // The test leaves oversample alone, so this is the default: choice 2, factor 4.
    EXPECT_EQ (s.oversamplingFactor, 4);
    EXPECT_FALSE (s.cycleModel);
    // The Original model starts at the radius; the snapshot holds it to the nearest 0.001.
    EXPECT_DOUBLE_EQ (s.groovePosition, 0.853);
    EXPECT_TRUE (s == access.lastSettings());

    setParameter (processor, id::grooveModel, 1.0f);
    // The snapshot is built from the live parameters on each call, so the change shows without a
    // push or a preparation.
    EXPECT_TRUE (access.makeSaturatorSettings().cycleModel);
}

TEST (ProcessorSaturatorSettings, PushedSnapshotReachesBothChannels)
{
    TarnelProcessor processor;
    TarnelProcessorTestAccess access { processor };
    processor.prepareToPlay (44100.0, 256);
    // A copy, although lastSettings returns a reference: the push below overwrites the processor's
    // own snapshot, and a reference would then compare it with itself.
    const auto prepared = access.lastSettings();
    EXPECT_TRUE (access.saturator (0).getAppliedSettings() == prepared);
    EXPECT_TRUE (access.saturator (1).getAppliedSettings() == prepared);

    setParameter (processor, ParameterIds::drive, 40.0f);
    setParameter (processor, ParameterIds::air, 0.5f);
    access.pushSaturatorSettingsIfChanged();
    const auto pushed = access.lastSettings();
    EXPECT_FALSE (pushed == prepared);
    EXPECT_EQ (pushed.drive, raw (processor, ParameterIds::drive));
    for (int ch : { 0, 1 })
        EXPECT_TRUE (access.saturator (ch).getAppliedSettings() == pushed) << "channel " << ch;

    // Both channels went through the same change, so they hold the same level analysis.
    EXPECT_EQ (access.saturator (0).getMakeup().makeupTarget, access.saturator (1).getMakeup().makeupTarget);
    // No block has run since the push, so the makeup has its new target but has not yet moved
    // there.
    EXPECT_NE (access.saturator (0).getMakeup().makeupTarget, access.saturator (0).getMakeup().makeupCurrent);
}
