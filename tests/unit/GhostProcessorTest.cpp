#include "support/ProcessorParameters.h"
#include "TarnelProcessorTestAccess.h"

#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
struct FixedPlayHead : juce::AudioPlayHead
{
    double bpm = 120.0;
    int numerator = 4, denominator = 4;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        return info;
    }
};

struct Transport
{
    double bpm;
    int numerator, denominator;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// What preparation makes of the rotation choice, the host's tempo and the ghost controls: the
// period published for the editor, the 24 s flag, and the tail reported to the host.

struct PrepareCase
{
    std::optional<Transport> transport; // none: no play head (120 bpm, 4/4)
    float ghostTime, ghost, memory;
    double fs;
    double periodSeconds; // the period in samples over the rate, worked out by hand
    bool tooLong;
    double tailSeconds;
};

class GhostPrepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P (GhostPrepare, PublishesThePeriodAndReportsTheTail)
{
    const auto c = GetParam();
    TarnelProcessor processor;
    FixedPlayHead playHead;
    if (c.transport)
    {
        playHead.bpm = c.transport->bpm;
        playHead.numerator = c.transport->numerator;
        playHead.denominator = c.transport->denominator;
        processor.setPlayHead (&playHead);
    }
    setParameter (processor, ParameterIds::ghostTime, c.ghostTime);
    setParameter (processor, ParameterIds::ghost, c.ghost);
    setParameter (processor, ParameterIds::ghostMemory, c.memory);

    processor.prepareToPlay (c.fs, 512);
    ASSERT_TRUE (processor.isPrepared());
    EXPECT_NEAR (processor.ghostPeriodSeconds.load(), c.periodSeconds, 1e-6 * c.periodSeconds);
    EXPECT_EQ (processor.ghostPeriodTooLong.load(), c.tooLong);
    EXPECT_NEAR (processor.getTailLengthSeconds(), c.tailSeconds, 1e-5 * c.tailSeconds);

    // Both lines start on the period with nothing to fade from.
    TarnelProcessorTestAccess access { processor };
    const int period = (int) std::lround (c.periodSeconds * c.fs);
    EXPECT_EQ (access.ghostPeriodSamples(), period);
    EXPECT_FALSE (access.ghostLinesInitialised());
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (access.ghostLine (ch).getCurrentDelay(), period);
        EXPECT_FALSE (access.ghostLine (ch).isCrossfading());
        EXPECT_EQ (access.ghostLine (ch).getSampleRate(), c.fs);
    }
    processor.setPlayHead (nullptr);
}

// Repeats = ceil (ln 1e-5 / ln F) + 1 for feedback F = 0.72 memory: 37 at F 0.72 (35.05),
// 13 at 0.36 (11.27), 8 at 0.18 (6.71); 1 without memory. The tail adds 0.1 s.
INSTANTIATE_TEST_SUITE_P (
    Settings, GhostPrepare,
    ::testing::Values (
        PrepareCase { std::nullopt, 0.0f, 1.0f, 1.0f, 48000.0, 1.8, false, 1.8 * 37 + 0.1 },
        PrepareCase { std::nullopt, 0.0f, 0.0f, 1.0f, 48000.0, 1.8, false, 0.1 },
        PrepareCase { std::nullopt, 1.0f, 0.5f, 0.5f, 48000.0, 64000.0 / 48000.0, false, 64000.0 / 48000.0 * 13 + 0.1 },
        PrepareCase { std::nullopt, 2.0f, 0.2f, 0.25f, 44100.0, 33923.0 / 44100.0, false, 33923.0 / 44100.0 * 8 + 0.1 },
        PrepareCase { std::nullopt, 4.0f, 0.5f, 0.0f, 48000.0, 2.0, false, 2.1 },
        PrepareCase { Transport { 90.0, 6, 8 }, 4.0f, 1.0f, 0.5f, 44100.0, 2.0, false, 2.0 * 13 + 0.1 },
        PrepareCase { Transport { 10.0, 4, 4 }, 3.0f, 1.0f, 0.0f, 48000.0, 3.0, false, 3.1 },
        PrepareCase { Transport { 20.0, 4, 4 }, 4.0f, 1.0f, 0.0f, 48000.0, 12.0, false, 12.1 },
        PrepareCase { Transport { 20.0, 16, 4 }, 4.0f, 1.0f, 0.0f, 48000.0, 24.0, true, 24.1 },
        PrepareCase { Transport { 20.0, 16, 4 }, 4.0f, 0.0f, 0.0f, 96000.0, 24.0, true, 0.1 }));

TEST (GhostTail, FollowsTheRuleForLevelFeedbackAndPeriod)
{
    struct Case
    {
        double level, feedback;
        int period;
        double fs, expected;
    };
    const Case cases[] = {
        { 0.0, 0.72, 86400, 48000.0, 0.1 },              // no ghost: only the margin
        { 0.25, 0.0, 86400, 48000.0, 1.9 },              // one rotation
        { 0.25, 0.72, 86400, 48000.0, 66.7 },            // 37 rotations of 1.8 s
        { 0.01, 0.5, 48000, 48000.0, 18.1 },             // ln 1e-5 / ln 0.5 = 16.6: 17 + 1 rotations
        { 0.01, 0.2, 22050, 44100.0, 0.5 * 9 + 0.1 },    // 7.15 at F = 0.2: 8 + 1
    };
    for (const auto& c : cases)
        EXPECT_NEAR (TarnelProcessor::getGhostTailSeconds (c.level, c.feedback, c.period, c.fs), c.expected, 1e-9)
            << c.level << " " << c.feedback << " " << c.period;

    // Feedback that never decays has no end; the host is told so rather than given a number.
    EXPECT_EQ (TarnelProcessor::getGhostTailSeconds (0.01, 1.0, 1000, 48000.0), std::numeric_limits<double>::infinity());
}

// ---------------------------------------------------------------------------------------------
// Period changes at block start: the first after preparation jumps, later ones crossfade.

TEST (GhostBlockStart, FirstPeriodChangeAfterPreparationJumpsLaterOnesCrossfade)
{
    TarnelProcessor processor;
    setParameter (processor, ParameterIds::ghostTime, 3.0f); // one beat
    setParameter (processor, ParameterIds::ghost, 1.0f);
    processor.prepareToPlay (48000.0, 512);
    TarnelProcessorTestAccess access { processor };
    ASSERT_EQ (access.ghostPeriodSamples(), 24000);

    // The host's real tempo arrives with the first block.
    access.tempoBpm() = 60.0;
    access.updateGhostForBlock();
    EXPECT_TRUE (access.ghostLinesInitialised());
    EXPECT_EQ (access.ghostPeriodSamples(), 48000);
    EXPECT_FLOAT_EQ (processor.ghostPeriodSeconds.load(), 1.0f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 1.1, 1e-6);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (access.ghostLine (ch).getCurrentDelay(), 48000);
        EXPECT_FALSE (access.ghostLine (ch).isCrossfading());
    }

    access.tempoBpm() = 100.0;
    access.updateGhostForBlock();
    EXPECT_EQ (access.ghostPeriodSamples(), 28800);
    EXPECT_FLOAT_EQ (processor.ghostPeriodSeconds.load(), 0.6f);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (access.ghostLine (ch).getCurrentDelay(), 28800);
        EXPECT_TRUE (access.ghostLine (ch).isCrossfading());
    }

    // "1 bar" in 16/4 at 20 bpm is 48 s: flagged, and played at 24 s.
    setParameter (processor, ParameterIds::ghostTime, 4.0f);
    access.tempoBpm() = 20.0;
    access.barQuarterNotes() = 16.0;
    access.updateGhostForBlock();
    EXPECT_TRUE (processor.ghostPeriodTooLong.load());
    EXPECT_EQ (access.ghostPeriodSamples(), 24 * 48000);
    EXPECT_FLOAT_EQ (processor.ghostPeriodSeconds.load(), 24.0f);
}

TEST (GhostBlockStart, AnUnchangedPeriodLeavesTheLinesAlone)
{
    TarnelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    TarnelProcessorTestAccess access { processor };
    access.updateGhostForBlock();
    access.updateGhostForBlock();
    EXPECT_EQ (access.ghostPeriodSamples(), 86400);
    EXPECT_FALSE (access.ghostLine (0).isCrossfading());
    EXPECT_FALSE (processor.ghostPeriodTooLong.load());
}

TEST (GhostControlStep, TheGroovePositionDarkensAndDrivesTheRepeats)
{
    // With the line driven from the processor, a loud impulse's second echo starts at
    // level x a x F tanh (g c) / g; at position 1 that is drive 6 and a 1.5 kHz corner.
    TarnelProcessor processor;
    setParameter (processor, ParameterIds::ghostTime, 3.0f);
    setParameter (processor, ParameterIds::ghost, 1.0f);
    setParameter (processor, ParameterIds::ghostMemory, 1.0f);
    processor.prepareToPlay (48000.0, 512);
    TarnelProcessorTestAccess access { processor };
    access.slewedGroovePosition() = 1.0;
    access.retargetGhostFeedback();

    auto& line = access.ghostLine (0);
    const int period = 24000;
    std::vector<double> y (2 * period + 1, 0.0);
    y[0] = 1.0;
    line.process (y.data(), (int) y.size());

    const double pi = 3.14159265358979323846;
    const double k = std::tan (pi * 4000.0 / 48000.0);
    const double a = k / (k + 1.0);
    const double c = 1.0 - std::exp (-2.0 * pi * 1500.0 / 48000.0);
    const double level = std::pow (10.0, -12.0 / 20.0);
    const double expected = level * a * 0.72 * std::tanh (6.0 * c) / 6.0;
    EXPECT_NEAR (y[2 * period], expected, 1e-6 * expected);
}

// ---------------------------------------------------------------------------------------------

TEST (DryPathPreparation, LinesStartAtTheLatencyAndTheSwitchStates)
{
    TarnelProcessor processor;
    setParameter (processor, ParameterIds::bypass, 1.0f);
    processor.prepareToPlay (48000.0, 512);
    TarnelProcessorTestAccess access { processor };
    // The default 4x stage delays by 32 samples at 48 kHz.
    ASSERT_EQ (processor.getLatencySamples(), 32);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& line = access.dryLine (ch);
        EXPECT_EQ (line.getCurrentDelay(), 32);
        EXPECT_FALSE (line.isCrossfading());
        // Bypass was on at preparation: the dry signal from the first sample, no fade in, and
        // what goes in comes out 32 samples later.
        EXPECT_EQ (line.processSample (0.375f, -1.0), 0.0);
        for (int i = 1; i < 32; ++i)
            EXPECT_EQ (line.processSample (0.0f, -1.0), 0.0);
        EXPECT_EQ (line.processSample (0.0f, -1.0), 0.375);
    }
}

class GhostUnusableRate : public ::testing::TestWithParam<double> {};

TEST_P (GhostUnusableRate, LeavesTheProcessorUnprepared)
{
    // Faster than the 24 s ring is sized for: refused rather than allocated.
    TarnelProcessor processor;
    processor.prepareToPlay (GetParam(), 256);
    EXPECT_FALSE (processor.isPrepared());
}

INSTANTIATE_TEST_SUITE_P (Rates, GhostUnusableRate, ::testing::Values (1536001.0, 1.0e7, 1.0e12));
