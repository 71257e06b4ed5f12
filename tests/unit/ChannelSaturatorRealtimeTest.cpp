#include "SaturatorReference.h"
#include "TarnelProcessorTestAccess.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace saturator_reference;

// Everything the audio thread calls on a channel: processing at every factor, settings changes
// of every kind (with and without the other channel's analysis to reuse), and the reset after a
// bad output.
TEST (RealtimeSafety, ChannelSaturatorNeitherAllocatesNorLocks)
{
    for (int factor : { 1, 2, 4, 8 })
    {
        ChannelSaturator left, right;
        left.prepare (44100.0, extremes (true, factor));
        right.prepare (44100.0, extremes (true, factor));
        auto x = noise (512, 2, 0.7);
        auto y = x;
        const auto duck = noise (512, 3, 1.0);
        std::vector<SaturatorSettings> changes;
        for (int i = 0; i < 8; ++i)
        {
            auto s = extremes (i % 2 == 0, factor);
            s.drive = 6.0 * i;
            s.groovePosition = 0.125 * i;
            s.shape = 0.1 * i;
            s.air = i % 3 == 0 ? 0.0 : 0.5;
            s.character = i % 4 == 0 ? 0.0 : -0.5;
            changes.push_back (s);
        }
        changes.back().drive = std::numeric_limits<double>::quiet_NaN();

        testsupport::AllocationCounter counter;
        for (const auto& s : changes)
        {
            left.setSettings (s);
            right.setSettings (s, &left);
            left.process (x.data(), (int) x.size(), duck.data());
            right.process (y.data(), (int) y.size(), nullptr);
        }
        left.reset();
        EXPECT_EQ (counter.allocations(), 0) << factor << "x";
        EXPECT_EQ (counter.deallocations(), 0) << factor << "x";
        EXPECT_EQ (counter.locks(), 0) << factor << "x";
    }
}

TEST (RealtimeSafety, SaturatorSettingsPushNeitherAllocatesNorLocks)
{
    TarnelProcessor processor;
    TarnelProcessorTestAccess access { processor };
    processor.prepareToPlay (48000.0, 256);

    testsupport::AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
    {
        // Written straight into the raw value, as a host's automation would be on this thread.
        processor.getPresetState().getRawParameterValue ("drive")->store (3.0f * (float) i);
        access.pushSaturatorSettingsIfChanged();
        access.pushSaturatorSettingsIfChanged();
    }
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.locks(), 0);
    EXPECT_EQ (access.lastSettings().drive, 27.0);
}
