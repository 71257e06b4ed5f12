// Replacement global operator new/delete and pthread mutex entry points that count, for the
// thread that asked, while an AllocationCounter is alive. Everything forwards to the C library,
// so the rest of the test program behaves as before.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// This is a depth rather than a flag, so counters may nest: counting goes on until the last one on
// this thread is destroyed.
thread_local int activeCounters = 0;
// The totals only ever rise. A counter subtracts what it saw at its start, so with 5 at the outer
// counter's start, 7 at the inner one's and 8 now, they read 3 and 1.
thread_local long allocationCount = 0;
thread_local long deallocationCount = 0;
thread_local long lockCount = 0;

void noteAllocation() noexcept
{
    if (activeCounters > 0)
        ++allocationCount;
}

void noteDeallocation() noexcept
{
    if (activeCounters > 0)
        ++deallocationCount;
}

// The attempt is counted before malloc runs, so a failed one counts too. A size of 0 becomes 1
// because malloc may answer 0 with null, which here would be taken for a failure.
void* allocate (std::size_t size)
{
    noteAllocation();
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc is given a multiple of the alignment, so the size is rounded up: 20 bytes at
    // alignment 16 become 32, and 0 bytes become 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (auto* p = std::aligned_alloc (align, rounded))
        return p;
    throw std::bad_alloc();
}

// Deleting null frees nothing and is not counted. Memory from malloc and from aligned_alloc both
// goes back through free, so this one function serves each form of delete.
void release (void* p) noexcept
{
    if (p != nullptr)
        noteDeallocation();
    std::free (p);
}

using MutexFunction = int (*) (pthread_mutex_t*);

// Resolved on first use without a function-local static: its guard could itself lock.
MutexFunction next (std::atomic<MutexFunction>& slot, const char* name) noexcept
{
    // Two threads may both find the slot empty; they look up the same name and store the same
    // address, so the race does no harm.
    auto f = slot.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT looks past the definition in this program. A plain lookup could find the
        // replacement below, which would then call itself without end.
        f = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        slot.store (f, std::memory_order_release);
    }
    return f;
}

// Both slots are constant-initialised, so a mutex taken by another file's static constructor
// already finds a valid, empty slot.
std::atomic<MutexFunction> nextLock { nullptr };
std::atomic<MutexFunction> nextTryLock { nullptr };
} // namespace

namespace testsupport
{
// The snapshots and the depth belong to the calling thread, so a counter has to be read and
// destroyed on the thread that created it.
AllocationCounter::AllocationCounter() noexcept :
    allocationsAtStart (allocationCount),
    deallocationsAtStart (deallocationCount),
    locksAtStart (lockCount)
{
    ++activeCounters;
}

AllocationCounter::~AllocationCounter()
{
    --activeCounters;
}

long AllocationCounter::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}

long AllocationCounter::deallocations() const noexcept
{
    return deallocationCount - deallocationsAtStart;
}

long AllocationCounter::locks() const noexcept
{
    return lockCount - locksAtStart;
}
} // namespace testsupport

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Going through allocate keeps the count the same as for the throwing form; only the exception is
// turned into null.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t& tag) noexcept
{
    return operator new (size, a, tag);
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

// Counted before forwarding, so a lock that has to wait or returns an error is still counted.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (activeCounters > 0)
        ++lockCount;
    return next (nextLock, "pthread_mutex_lock") (mutex);
}

// A failed try counts as well: the count is of attempts, not of mutexes obtained.
extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    if (activeCounters > 0)
        ++lockCount;
    return next (nextTryLock, "pthread_mutex_trylock") (mutex);
}
