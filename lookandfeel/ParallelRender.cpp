#include "lookandfeel/ParallelRender.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace skin
{
int renderWorkerCount() { return juce::jlimit (1, 64, juce::SystemStats::getNumCpus()); }

void forEachInParallel (int count, int workers, const std::function<void (int)>& job)
{
    if (count <= 0)
        return;

    workers = juce::jlimit (1, count, workers);
    if (workers == 1)
    {
        for (int i = 0; i < count; ++i)
            job (i);
        return;
    }

    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::exception_ptr firstFailure;
    std::mutex failureLock;

    // Pieces are handed out one at a time, so threads that draw cheap pieces take more of them.
    auto work = [&]
    {
        try
        {
            for (int i = next.fetch_add (1); i < count && !failed.load(); i = next.fetch_add (1))
                job (i);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> hold (failureLock);
            if (firstFailure == nullptr)
                firstFailure = std::current_exception();
            failed = true;
        }
    };

    std::vector<std::thread> threads;
    threads.reserve ((size_t) workers - 1);
    for (int t = 1; t < workers; ++t)
    {
        // A system that refuses another thread gets the work done by the threads it did give.
        try
        {
            threads.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }

    work();
    for (auto& thread : threads)
        thread.join();

    if (firstFailure != nullptr)
        std::rethrow_exception (firstFailure);
}
} // namespace skin
