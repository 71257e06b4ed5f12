#pragma once

#include <functional>

// The knob strips and shadow images are rendered once, while the user waits for the first editor
// window, from pieces (frames, rows) that do not depend on one another. These spread such pieces
// over a fixed set of threads that are all joined before the call returns.
namespace skin
{
// The machine's core count: the number of threads a one-time render uses unless told otherwise.
int renderWorkerCount();

// Calls job (i) once for every i in 0 .. count - 1 on up to `workers` threads, the calling thread
// being one of them, and returns when every call has finished. With one worker (or one piece) it is
// a plain loop on the calling thread. The pieces may run in any order, so each must write only its
// own part of the result. An exception from a piece is rethrown here once all threads have stopped.
void forEachInParallel (int count, int workers, const std::function<void (int)>& job);
} // namespace skin
