/*
 * Counts heap use and locks while the ducking and groove code runs, and requires all counts to be
 * zero. The counter is first proven on code that does allocate and lock. In the later tests,
 * preparation and test buffers stay outside the measured lambda, because only the work done per
 * block has to be free of both.
 */
#include "engine/DuckEnvelope.h"
#include "engine/GrooveModel.h"
#include "engine/GrooveStage.h"
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

using testsupport::AllocationCounter;

namespace
{
// Keeps the optimiser from dropping an allocation whose result is never used.
void escape (void* p)
{
    // The empty assembly takes the pointer as input and claims to touch memory, so the compiler
    // must assume the block is used.
    asm volatile ("" : : "g"(p) : "memory");
}

struct Counts
{
    long allocations, deallocations, locks;
};

template <typename Fn>
Counts countDuring (Fn&& fn)
{
    // Counts are read after fn() returns, so the release of its local objects is included.
    AllocationCounter counter;
    fn();
    return { counter.allocations(), counter.deallocations(), counter.locks() };
}

// The counter has to see what it is meant to catch, or the checks below prove nothing.
TEST (AllocationCounter, SeesHeapUseAndLocks)
{
    const auto vector = countDuring ([]
    {
        std::vector<double> v (64, 1.0);
        escape (v.data());
    });
    EXPECT_GE (vector.allocations, 1);
    EXPECT_GE (vector.deallocations, 1);

    // The temporary array lives until the end of the full expression, so the pointer is still
    // valid inside escape().
    const auto unique = countDuring ([] { escape (std::make_unique<int[]> (3).get()); });
    EXPECT_GE (unique.allocations, 1);

    std::mutex mutex;
    const auto stdLock = countDuring ([&] { const std::lock_guard<std::mutex> lock (mutex); });
    EXPECT_GE (stdLock.locks, 1);

    juce::CriticalSection section;
    const auto juceLock = countDuring ([&] { const juce::ScopedLock lock (section); });
    EXPECT_GE (juceLock.locks, 1);

    const auto nothing = countDuring ([] {});
    EXPECT_EQ (nothing.allocations, 0);
    EXPECT_EQ (nothing.locks, 0);
}

TEST (RealtimeSafety, DuckingNeitherAllocatesNorLocks)
{
    DuckEnvelope duck;
    duck.prepare (48000.0);
    std::vector<float> main (512), side (512);
    for (size_t i = 0; i < main.size(); ++i)
    {
        main[i] = (float) std::sin (0.3 * (double) i);
        // Every 97th side sample is NaN, starting at 0, so six of the 512 take the bad-input
        // route.
        side[i] = i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : (float) std::cos (0.01 * (double) i);
    }
    std::vector<double> gains (main.size());

    const auto counts = countDuring ([&]
    {
        for (int block = 0; block < 20; ++block)
        {
            // The different moduli change the settings in shifting combinations from block to
            // block.
            duck.setBlockParameters (block % 2 ? 0.1 : 50.0, block % 3 ? 1.0 : 500.0, block % 4 < 2, 0.05 * block);
            // Blocks 0, 5, 10 and 15 pass a null side pointer, so that case is measured too.
            duck.process (main.data(), main.data(), block % 5 ? side.data() : nullptr, side.data(), gains.data(),
                          (int) main.size());
            for (int i = 0; i < 64; ++i)
                gains[(size_t) i] = duck.processSample (main[(size_t) i], -main[(size_t) i], side[(size_t) i], 0.0);
        }
        // The failure path resets the stage on the audio thread, so it must be free too.
        duck.setBlockParameters (std::numeric_limits<double>::quiet_NaN(), 10.0, true, 1.0);
        duck.processSample (0.5, 0.5, 0.5, 0.5);
        duck.reset();
    });
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.deallocations, 0);
    EXPECT_EQ (counts.locks, 0);
}

TEST (RealtimeSafety, GrooveNeitherAllocatesNorLocks)
{
    GrooveStage groove;
    groove.prepare (44100.0, 221, false, 0.3);

    const auto counts = countDuring ([&]
    {
        for (int block = 0; block < 200; ++block)
        {
            GrooveStage::BlockInputs in;
            // Switches mode every 25 blocks, so changes in both directions fall inside the
            // measurement.
            in.cycle = block % 50 >= 25;
            in.engaged = block % 7 != 0;
            in.radius = 0.3 + 0.001 * block;
            in.sideIndex = block % 9;
            // Mostly equal to sideIndex, but forced to 0 when block % 11 is 9 or 10: block 20
            // gives 0 here while sideIndex is 2.
            in.grooveDurationIndex = block % 11 > 8 ? 0 : block % 9;
            in.tempoBpm = 60.0 + block;
            in.ppqValid = block % 3 == 0;
            in.ppqPosition = 0.1 * block;
            in.playing = block % 13 != 0;
            groove.beginBlock (in, 300);
            // Steps at 0 and 221, the interval given to prepare(), so each block of 300 gets two.
            for (int p = 0; p < 300; p += 221)
                groove.controlStep (p, in.sideIndex);
        }
        // The model functions are also called directly, on newly created states.
        GrooveModel::OriginalState original;
        GrooveModel::CycleState cycle;
        GrooveModel::Inputs in;
        in.engaged = true;
        in.elapsedSeconds = 0.01;
        GrooveModel::originalPosition (original, in);
        GrooveModel::cyclePosition (cycle, in);
    });
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.deallocations, 0);
    EXPECT_EQ (counts.locks, 0);
}
} // namespace
