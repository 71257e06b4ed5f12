#pragma once

// Counts what a real-time path must never do: heap allocation or release through the global
// operator new/delete, and taking a pthread mutex (which every juce::CriticalSection and
// std::mutex does). Counting is per thread and only while a counter is alive on that thread, so
// JUCE's own background threads and the test framework do not disturb it.
//
//     AllocationCounter counter;
//     stage.processSample (...);
//     EXPECT_EQ (counter.allocations(), 0);
//
// The replacement operators live in AllocationCounter.cpp, linked into the unit test executable.
namespace testsupport
{
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Counts since this counter was created, on the creating thread.
    long allocations() const noexcept;
    long deallocations() const noexcept;
    long locks() const noexcept;

private:
    long allocationsAtStart, deallocationsAtStart, locksAtStart;
};
} // namespace testsupport
