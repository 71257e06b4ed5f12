#pragma once

// Which vector units the per-sample kernels may use. SSE2 is part of every x86-64 target; AVX2
// (four doubles per instruction) is used where the processor and the operating system support
// it. AVX2 does not bring fused multiply-add with it (that is a separate extension, never
// enabled here), so every lane rounds exactly as the scalar code does and the choice never
// changes a result. Stages read the choice when they are prepared; the level analysis reads it
// as it starts.
namespace simd
{
// True when this machine runs AVX2 code and it has not been switched off.
bool useAvx2() noexcept;

// Lets tests run the SSE2 kernels on a machine that has AVX2; takes effect at the next
// preparation.
void setAvx2Allowed (bool allowed) noexcept;
} // namespace simd

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define TARNEL_SIMD_AVX2_KERNELS 1
#define TARNEL_AVX2_TARGET __attribute__ ((target ("avx2")))
// For the entry points of generic kernels: everything they call is compiled into them for AVX2.
#define TARNEL_AVX2_KERNEL __attribute__ ((target ("avx2"), flatten))
#else
#define TARNEL_SIMD_AVX2_KERNELS 0
#define TARNEL_AVX2_TARGET
#define TARNEL_AVX2_KERNEL
#endif
