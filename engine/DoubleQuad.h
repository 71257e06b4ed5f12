#pragma once

#include "engine/DoublePair.h"
#include "engine/SimdSupport.h"

#if TARNEL_SIMD_AVX2_KERNELS
#include <immintrin.h>

// Four doubles in one AVX2 register, with the interface of DoublePair. Only code compiled for
// AVX2 (inside a TARNEL_AVX2_KERNEL entry point) may use it, and only after simd::useAvx2().
struct DoubleQuad
{
    __m256d v;

    TARNEL_AVX2_TARGET DoubleQuad() noexcept : v (_mm256_setzero_pd()) {}
    TARNEL_AVX2_TARGET explicit DoubleQuad (__m256d x) noexcept : v (x) {}
    TARNEL_AVX2_TARGET DoubleQuad (double x) noexcept : v (_mm256_set1_pd (x)) {} // NOLINT: a scalar is every lane

    TARNEL_AVX2_TARGET static DoubleQuad load (const double* p) noexcept { return DoubleQuad (_mm256_loadu_pd (p)); }
    TARNEL_AVX2_TARGET void store (double* p) const noexcept { _mm256_storeu_pd (p, v); }

    TARNEL_AVX2_TARGET friend DoubleQuad operator+ (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_add_pd (a.v, b.v)); }
    TARNEL_AVX2_TARGET friend DoubleQuad operator- (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_sub_pd (a.v, b.v)); }
    TARNEL_AVX2_TARGET friend DoubleQuad operator* (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_mul_pd (a.v, b.v)); }
    TARNEL_AVX2_TARGET friend DoubleQuad operator/ (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_div_pd (a.v, b.v)); }
};

struct DoubleQuadMask
{
    __m256d m;

    TARNEL_AVX2_TARGET friend DoubleQuadMask operator& (DoubleQuadMask a, DoubleQuadMask b) noexcept { return { _mm256_and_pd (a.m, b.m) }; }
};

namespace lanes
{
template <>
constexpr int count<DoubleQuad> = 4;

TARNEL_AVX2_TARGET inline void store (DoubleQuad v, double* p) noexcept { v.store (p); }
TARNEL_AVX2_TARGET inline DoubleQuadMask less (DoubleQuad a, DoubleQuad b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_LT_OQ) }; }
TARNEL_AVX2_TARGET inline DoubleQuadMask lessEqual (DoubleQuad a, DoubleQuad b) noexcept { return { _mm256_cmp_pd (a.v, b.v, _CMP_LE_OQ) }; }
TARNEL_AVX2_TARGET inline DoubleQuadMask isNan (DoubleQuad a) noexcept { return { _mm256_cmp_pd (a.v, a.v, _CMP_UNORD_Q) }; }
TARNEL_AVX2_TARGET inline DoubleQuad select (DoubleQuadMask m, DoubleQuad a, DoubleQuad b) noexcept
{
    return DoubleQuad (_mm256_blendv_pd (b.v, a.v, m.m));
}
TARNEL_AVX2_TARGET inline bool any (DoubleQuadMask m) noexcept { return _mm256_movemask_pd (m.m) != 0; }
TARNEL_AVX2_TARGET inline DoubleQuad abs (DoubleQuad x) noexcept { return DoubleQuad (_mm256_andnot_pd (_mm256_set1_pd (-0.0), x.v)); }
TARNEL_AVX2_TARGET inline DoubleQuad sqrt (DoubleQuad x) noexcept { return DoubleQuad (_mm256_sqrt_pd (x.v)); }
TARNEL_AVX2_TARGET inline DoubleQuad min (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_min_pd (b.v, a.v)); }
TARNEL_AVX2_TARGET inline DoubleQuad max (DoubleQuad a, DoubleQuad b) noexcept { return DoubleQuad (_mm256_max_pd (b.v, a.v)); }
// The magnitude of a with the sign of b.
TARNEL_AVX2_TARGET inline DoubleQuad copySign (DoubleQuad a, DoubleQuad b) noexcept
{
    const __m256d sign = _mm256_set1_pd (-0.0);
    return DoubleQuad (_mm256_or_pd (_mm256_andnot_pd (sign, a.v), _mm256_and_pd (sign, b.v)));
}

// For a positive normal a: its binary exponent (unbiased, as a double) and its mantissa in [1, 2).
TARNEL_AVX2_TARGET inline void exponentAndMantissa (DoubleQuad a, DoubleQuad& exponent, DoubleQuad& mantissa) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (a.v);
    const __m256i biased = _mm256_or_si256 (_mm256_srli_epi64 (bits, 52), _mm256_set1_epi64x (0x4330000000000000LL));
    exponent = DoubleQuad (_mm256_sub_pd (_mm256_castsi256_pd (biased), _mm256_set1_pd (4503599627370496.0 + 1023.0)));
    const __m256i fraction = _mm256_and_si256 (bits, _mm256_set1_epi64x (0x000FFFFFFFFFFFFFLL));
    mantissa = DoubleQuad (_mm256_castsi256_pd (_mm256_or_si256 (fraction, _mm256_set1_epi64x (0x3FF0000000000000LL))));
}

// 2^n for shifted = n + roundingShift, n a whole number in -1022 .. 1023.
TARNEL_AVX2_TARGET inline DoubleQuad powerOfTwo (DoubleQuad shifted, double roundingShift) noexcept
{
    const __m256i n = _mm256_sub_epi64 (_mm256_castpd_si256 (shifted.v), _mm256_castpd_si256 (_mm256_set1_pd (roundingShift)));
    return DoubleQuad (_mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_add_epi64 (n, _mm256_set1_epi64x (1023)), 52)));
}

template <>
TARNEL_AVX2_TARGET inline DoubleQuad loadLanes<DoubleQuad> (const double* p) noexcept
{
    return DoubleQuad::load (p);
}

template <>
TARNEL_AVX2_TARGET inline DoubleQuad loadPairRepeated<DoubleQuad> (const double* p) noexcept
{
    return DoubleQuad (_mm256_broadcast_pd (reinterpret_cast<const __m128d*> (p)));
}

template <>
TARNEL_AVX2_TARGET inline auto maskOf<DoubleQuad> (const bool* flags) noexcept
{
    return DoubleQuadMask { _mm256_castsi256_pd (_mm256_set_epi64x (flags[3] ? -1 : 0, flags[2] ? -1 : 0,
                                                                    flags[1] ? -1 : 0, flags[0] ? -1 : 0)) };
}
} // namespace lanes
#endif
