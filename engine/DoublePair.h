#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Every x86-64 target has SSE2; elsewhere the pair is two plain doubles.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TARNEL_DOUBLE_PAIR_SSE2 1
#else
#define TARNEL_DOUBLE_PAIR_SSE2 0
#endif

// Two doubles, one per channel, that go through the same arithmetic side by side. Each lane's
// operations are the IEEE operations of the plain scalar code (no fused multiply-add, no
// reassociation), so a channel computed in a lane gives exactly the bits it gives alone. The
// free functions below have a double overload too, so one template body serves one channel or
// two; min and max keep std::min and std::max's choice of operand, NaN included.
struct DoublePair
{
#if TARNEL_DOUBLE_PAIR_SSE2
    __m128d v;

    DoublePair() noexcept : v (_mm_setzero_pd()) {}
    explicit DoublePair (__m128d x) noexcept : v (x) {}
    DoublePair (double x) noexcept : v (_mm_set1_pd (x)) {} // NOLINT: a scalar is both lanes
    DoublePair (double lane0, double lane1) noexcept : v (_mm_set_pd (lane1, lane0)) {}

    static DoublePair load (const double* p) noexcept { return DoublePair (_mm_loadu_pd (p)); }
    void store (double* p) const noexcept { _mm_storeu_pd (p, v); }

    double lane (int i) const noexcept
    {
        return i == 0 ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_add_pd (a.v, b.v)); }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_sub_pd (a.v, b.v)); }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_mul_pd (a.v, b.v)); }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_div_pd (a.v, b.v)); }
#else
    double l0 = 0.0, l1 = 0.0;

    DoublePair() noexcept = default;
    DoublePair (double x) noexcept : l0 (x), l1 (x) {} // NOLINT: a scalar is both lanes
    DoublePair (double lane0, double lane1) noexcept : l0 (lane0), l1 (lane1) {}

    static DoublePair load (const double* p) noexcept { return { p[0], p[1] }; }
    void store (double* p) const noexcept
    {
        p[0] = l0;
        p[1] = l1;
    }

    double lane (int i) const noexcept { return i == 0 ? l0 : l1; }

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { a.l0 + b.l0, a.l1 + b.l1 }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { a.l0 - b.l0, a.l1 - b.l1 }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { a.l0 * b.l0, a.l1 * b.l1 }; }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { a.l0 / b.l0, a.l1 / b.l1 }; }
#endif
};

// A per-lane condition.
struct DoublePairMask
{
#if TARNEL_DOUBLE_PAIR_SSE2
    __m128d m;

    friend DoublePairMask operator& (DoublePairMask a, DoublePairMask b) noexcept { return { _mm_and_pd (a.m, b.m) }; }
#else
    bool m0, m1;

    friend DoublePairMask operator& (DoublePairMask a, DoublePairMask b) noexcept { return { a.m0 && b.m0, a.m1 && b.m1 }; }
#endif
};

namespace lanes
{
template <typename V>
constexpr int count = 1;
template <>
constexpr int count<DoublePair> = 2;

inline void store (double v, double* p) noexcept { *p = v; }
inline double lane (double v, int) noexcept { return v; }

inline bool less (double a, double b) noexcept { return a < b; }
inline bool lessEqual (double a, double b) noexcept { return a <= b; }
inline bool isNan (double a) noexcept { return a != a; }
inline bool any (bool m) noexcept { return m; }
inline double select (bool m, double a, double b) noexcept { return m ? a : b; }
inline double abs (double x) noexcept { return std::abs (x); }
inline double sqrt (double x) noexcept { return std::sqrt (x); }
// std::min (a, b) and std::max (a, b).
inline double min (double a, double b) noexcept { return std::min (a, b); }
inline double max (double a, double b) noexcept { return std::max (a, b); }
// The magnitude of a with the sign of b.
inline double copySign (double a, double b) noexcept { return std::copysign (a, b); }

inline uint64_t bitsOf (double x) noexcept
{
    uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline double fromBits (uint64_t b) noexcept
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

// For a positive normal a: its binary exponent (unbiased, as a double) and its mantissa in [1, 2).
inline void exponentAndMantissa (double a, double& exponent, double& mantissa) noexcept
{
    const uint64_t bits = bitsOf (a);
    exponent = fromBits ((bits >> 52) | 0x4330000000000000ULL) - (4503599627370496.0 + 1023.0);
    mantissa = fromBits ((bits & 0x000FFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
}

// 2^n for shifted = n + roundingShift, n a whole number in -1022 .. 1023: the sum's low mantissa
// bits hold n.
inline double powerOfTwo (double shifted, double roundingShift) noexcept
{
    const uint64_t n = bitsOf (shifted) - bitsOf (roundingShift);
    return fromBits ((n + 1023u) << 52);
}

inline void store (DoublePair v, double* p) noexcept { v.store (p); }
inline double lane (DoublePair v, int i) noexcept { return v.lane (i); }

#if TARNEL_DOUBLE_PAIR_SSE2
inline DoublePairMask less (DoublePair a, DoublePair b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline DoublePairMask lessEqual (DoublePair a, DoublePair b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
inline DoublePairMask isNan (DoublePair a) noexcept { return { _mm_cmpunord_pd (a.v, a.v) }; }
inline bool any (DoublePairMask m) noexcept { return _mm_movemask_pd (m.m) != 0; }
inline DoublePair copySign (DoublePair a, DoublePair b) noexcept
{
    const __m128d sign = _mm_set1_pd (-0.0);
    return DoublePair (_mm_or_pd (_mm_andnot_pd (sign, a.v), _mm_and_pd (sign, b.v)));
}
inline void exponentAndMantissa (DoublePair a, DoublePair& exponent, DoublePair& mantissa) noexcept
{
    const __m128i bits = _mm_castpd_si128 (a.v);
    const __m128i biased = _mm_or_si128 (_mm_srli_epi64 (bits, 52), _mm_set1_epi64x (0x4330000000000000LL));
    exponent = DoublePair (_mm_sub_pd (_mm_castsi128_pd (biased), _mm_set1_pd (4503599627370496.0 + 1023.0)));
    const __m128i fraction = _mm_and_si128 (bits, _mm_set1_epi64x (0x000FFFFFFFFFFFFFLL));
    mantissa = DoublePair (_mm_castsi128_pd (_mm_or_si128 (fraction, _mm_set1_epi64x (0x3FF0000000000000LL))));
}
inline DoublePair powerOfTwo (DoublePair shifted, double roundingShift) noexcept
{
    const __m128i n = _mm_sub_epi64 (_mm_castpd_si128 (shifted.v), _mm_castpd_si128 (_mm_set1_pd (roundingShift)));
    return DoublePair (_mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi64 (n, _mm_set1_epi64x (1023)), 52)));
}
inline DoublePairMask maskPair (bool b0, bool b1) noexcept
{
    return { _mm_castsi128_pd (_mm_set_epi64x (b1 ? -1 : 0, b0 ? -1 : 0)) };
}
inline DoublePair select (DoublePairMask m, DoublePair a, DoublePair b) noexcept
{
    return DoublePair (_mm_or_pd (_mm_and_pd (m.m, a.v), _mm_andnot_pd (m.m, b.v)));
}
inline DoublePair abs (DoublePair x) noexcept { return DoublePair (_mm_andnot_pd (_mm_set1_pd (-0.0), x.v)); }
inline DoublePair sqrt (DoublePair x) noexcept { return DoublePair (_mm_sqrt_pd (x.v)); }
// minpd (a, b) is a < b ? a : b, so std::min (a, b) = b < a ? b : a is minpd (b, a).
inline DoublePair min (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_min_pd (b.v, a.v)); }
// std::max (a, b) = a < b ? b : a is maxpd (b, a) = b > a ? b : a.
inline DoublePair max (DoublePair a, DoublePair b) noexcept { return DoublePair (_mm_max_pd (b.v, a.v)); }
#else
inline DoublePairMask less (DoublePair a, DoublePair b) noexcept { return { a.l0 < b.l0, a.l1 < b.l1 }; }
inline DoublePairMask lessEqual (DoublePair a, DoublePair b) noexcept { return { a.l0 <= b.l0, a.l1 <= b.l1 }; }
inline DoublePairMask isNan (DoublePair a) noexcept { return { a.l0 != a.l0, a.l1 != a.l1 }; }
inline bool any (DoublePairMask m) noexcept { return m.m0 || m.m1; }
inline DoublePair copySign (DoublePair a, DoublePair b) noexcept { return { std::copysign (a.l0, b.l0), std::copysign (a.l1, b.l1) }; }
inline void exponentAndMantissa (DoublePair a, DoublePair& exponent, DoublePair& mantissa) noexcept
{
    exponentAndMantissa (a.l0, exponent.l0, mantissa.l0);
    exponentAndMantissa (a.l1, exponent.l1, mantissa.l1);
}
inline DoublePair powerOfTwo (DoublePair shifted, double roundingShift) noexcept
{
    return { powerOfTwo (shifted.l0, roundingShift), powerOfTwo (shifted.l1, roundingShift) };
}
inline DoublePairMask maskPair (bool b0, bool b1) noexcept { return { b0, b1 }; }
inline DoublePair select (DoublePairMask m, DoublePair a, DoublePair b) noexcept
{
    return { m.m0 ? a.l0 : b.l0, m.m1 ? a.l1 : b.l1 };
}
inline DoublePair abs (DoublePair x) noexcept { return { std::abs (x.l0), std::abs (x.l1) }; }
inline DoublePair sqrt (DoublePair x) noexcept { return { std::sqrt (x.l0), std::sqrt (x.l1) }; }
inline DoublePair min (DoublePair a, DoublePair b) noexcept { return { std::min (a.l0, b.l0), std::min (a.l1, b.l1) }; }
inline DoublePair max (DoublePair a, DoublePair b) noexcept { return { std::max (a.l0, b.l0), std::max (a.l1, b.l1) }; }
#endif

// A condition per lane from one flag per lane.
template <typename V>
inline auto maskOf (const bool* flags) noexcept
{
    if constexpr (count<V> == 1)
        return flags[0];
    else
        return maskPair (flags[0], flags[1]);
}

// p[0], p[1] in lanes 0 and 1, repeated across a wider vector.
template <typename V>
inline V loadPairRepeated (const double* p) noexcept
{
    return V::load (p);
}

template <typename V>
inline V loadLanes (const double* p) noexcept
{
    if constexpr (count<V> == 1)
        return *p;
    else
        return V::load (p);
}
} // namespace lanes
