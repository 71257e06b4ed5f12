#include "engine/SimdSupport.h"

#include <atomic>

namespace
{
bool machineRunsAvx2() noexcept
{
#if TARNEL_SIMD_AVX2_KERNELS
    // Also checks that the operating system saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

// Settled when the library loads, so no caller ever waits on a first-use guard.
const bool avx2OnThisMachine = machineRunsAvx2();
std::atomic<bool> avx2Allowed { true };
} // namespace

bool simd::useAvx2() noexcept
{
    return avx2OnThisMachine && avx2Allowed.load (std::memory_order_relaxed);
}

void simd::setAvx2Allowed (bool allowed) noexcept
{
    avx2Allowed.store (allowed, std::memory_order_relaxed);
}
