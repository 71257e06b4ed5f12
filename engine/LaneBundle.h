/*
 * Groups K vectors of type V into one wider value, so numeric code written against the lanes
 * functions can run on it as it would on a single V. The operators and lanes functions hand part k
 * of their operands to V's own operation and put the result in part k, with no mixing between
 * parts. Comparisons yield a LaneBundleMask, which select then consumes part by part. load and
 * store share one consecutive layout, so values keep their order through a round trip.
 */
#pragma once

#include "engine/DoubleQuad.h"

// K vectors that go through every operation together. A long chain of dependent operations
// (a logarithm, then an exponential) on one vector keeps the processor waiting on each step;
// K independent chains written step by step side by side let it overlap them. Each element is
// still computed by exactly the operations of V.
template <typename V, int K>
struct LaneBundle
{
    V part[(size_t) K];

    LaneBundle() noexcept = default;
    // Being implicit, this lets a plain number stand on either side of the friend operators below,
    // as in 1.0 - x.
    LaneBundle (double x) noexcept // NOLINT: a scalar is every lane
    {
        for (auto& p : part)
            p = V (x);
    }

    static LaneBundle load (const double* p) noexcept
    {
        // Part k starts k * count<V> doubles in: with four lanes per V and K = 3, part 2 reads
        // p[8] to p[11], so p needs 12 readable values.
        return each ([&] (int k) { return lanes::loadLanes<V> (p + k * lanes::count<V>); });
    }

    template <typename F>
    static LaneBundle each (F&& f) noexcept
    {
        // f runs for k = 0 to K - 1 and each result is assigned, so no part keeps its
        // default-constructed value, which may be indeterminate.
        LaneBundle r;
        for (int k = 0; k < K; ++k)
            r.part[k] = f (k);
        return r;
    }

    friend LaneBundle operator+ (const LaneBundle& a, const LaneBundle& b) noexcept { return each ([&] (int k) { return a.part[k] + b.part[k]; }); }
    friend LaneBundle operator- (const LaneBundle& a, const LaneBundle& b) noexcept { return each ([&] (int k) { return a.part[k] - b.part[k]; }); }
    friend LaneBundle operator* (const LaneBundle& a, const LaneBundle& b) noexcept { return each ([&] (int k) { return a.part[k] * b.part[k]; }); }
    friend LaneBundle operator/ (const LaneBundle& a, const LaneBundle& b) noexcept { return each ([&] (int k) { return a.part[k] / b.part[k]; }); }
};

template <typename M, int K>
struct LaneBundleMask
{
    M part[(size_t) K];
};

namespace lanes
{
// Lets a loop that steps by count advance over the whole bundle: 12 doubles for three vectors of
// four.
template <typename V, int K>
constexpr int count<LaneBundle<V, K>> = count<V> * K;

template <typename V, int K>
inline void store (const LaneBundle<V, K>& v, double* p) noexcept
{
    for (int k = 0; k < K; ++k)
        store (v.part[k], p + k * count<V>);
}

template <typename V, int K>
inline auto less (const LaneBundle<V, K>& a, const LaneBundle<V, K>& b) noexcept
{
    // The mask type is whatever V's own less returns, so vector types with different kinds of mask
    // all fit.
    LaneBundleMask<decltype (less (a.part[0], b.part[0])), K> m;
    for (int k = 0; k < K; ++k)
        m.part[k] = less (a.part[k], b.part[k]);
    return m;
}

template <typename V, int K>
inline auto isNan (const LaneBundle<V, K>& a) noexcept
{
    LaneBundleMask<decltype (isNan (a.part[0])), K> m;
    for (int k = 0; k < K; ++k)
        m.part[k] = isNan (a.part[k]);
    return m;
}

template <typename V, typename M, int K>
inline LaneBundle<V, K> select (const LaneBundleMask<M, K>& m, const LaneBundle<V, K>& a, const LaneBundle<V, K>& b) noexcept
{
    return LaneBundle<V, K>::each ([&] (int k) { return select (m.part[k], a.part[k], b.part[k]); });
}

template <typename V, int K>
inline LaneBundle<V, K> abs (const LaneBundle<V, K>& a) noexcept
{
    return LaneBundle<V, K>::each ([&] (int k) { return abs (a.part[k]); });
}

template <typename V, int K>
inline LaneBundle<V, K> min (const LaneBundle<V, K>& a, const LaneBundle<V, K>& b) noexcept
{
    // Operand order is passed on as given, so V's rule for NaN and for zeros of opposite sign
    // applies unchanged.
    return LaneBundle<V, K>::each ([&] (int k) { return min (a.part[k], b.part[k]); });
}

template <typename V, int K>
inline LaneBundle<V, K> max (const LaneBundle<V, K>& a, const LaneBundle<V, K>& b) noexcept
{
    return LaneBundle<V, K>::each ([&] (int k) { return max (a.part[k], b.part[k]); });
}

template <typename V, int K>
inline LaneBundle<V, K> copySign (const LaneBundle<V, K>& a, const LaneBundle<V, K>& b) noexcept
{
    return LaneBundle<V, K>::each ([&] (int k) { return copySign (a.part[k], b.part[k]); });
}

template <typename V, int K>
inline void exponentAndMantissa (const LaneBundle<V, K>& a, LaneBundle<V, K>& exponent, LaneBundle<V, K>& mantissa) noexcept
{
    for (int k = 0; k < K; ++k)
        exponentAndMantissa (a.part[k], exponent.part[k], mantissa.part[k]);
}

template <typename V, int K>
inline LaneBundle<V, K> powerOfTwo (const LaneBundle<V, K>& shifted, double roundingShift) noexcept
{
    return LaneBundle<V, K>::each ([&] (int k) { return powerOfTwo (shifted.part[k], roundingShift); });
}

} // namespace lanes
