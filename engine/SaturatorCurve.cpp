/*
 * Runs the saturator curve over whole arrays, either with one exponent and an offset for the run
 * or with an exponent per value. The public methods pick a vector width and hand over to one of
 * two templates, which finish what their widest loop leaves with single vectors and then plain
 * doubles. No state is kept between calls, so a run may be split anywhere without changing its
 * values.
 */
#include "engine/SaturatorCurve.h"

#include "engine/SimdSupport.h"

namespace
{
// Four vectors at a time: one evaluation is a long chain of dependent steps, four independent
// ones side by side keep the processor busy.
template <typename W>
inline void shapeRunWith (const SaturatorCurve& curve, double offset, double rest, const double* in, double* out,
                          int n) noexcept
{
    using B = LaneBundle<W, 4>;
    constexpr int wb = lanes::count<B>;
    constexpr int w = lanes::count<W>;
    int i = 0;
    for (; i + wb <= n; i += wb)
        lanes::store (curve.evaluate (lanes::loadLanes<B> (in + i) + B (offset)) - B (rest), out + i);
    // With four-lane vectors and n = 23, the bundle loop stops at i = 16, this one at 20, and the
    // scalar loop does the last 3. An n of zero or less skips all three.
    for (; i + w <= n; i += w)
        lanes::store (curve.evaluate (lanes::loadLanes<W> (in + i) + W (offset)) - W (rest), out + i);
    for (; i < n; ++i)
        out[i] = curve (in[i] + offset) - rest;
}

// The same with an exponent per value.
template <typename W>
inline void evaluateRunWith (const double* k, const double* inverseK, const double* x, double* out, int n) noexcept
{
    using B = LaneBundle<W, 4>;
    constexpr int wb = lanes::count<B>;
    constexpr int w = lanes::count<W>;
    int i = 0;
    for (; i + wb <= n; i += wb)
        lanes::store (saturator_curve_math::shape (lanes::loadLanes<B> (x + i), lanes::loadLanes<B> (k + i),
                                                   lanes::loadLanes<B> (inverseK + i)),
                      out + i);
    // Each step loads its inputs before storing to the same indices, which is what lets x and out
    // be one array; a shifted overlap would read values already shaped.
    for (; i + w <= n; i += w)
        lanes::store (saturator_curve_math::shape (lanes::loadLanes<W> (x + i), lanes::loadLanes<W> (k + i),
                                                   lanes::loadLanes<W> (inverseK + i)),
                      out + i);
    for (; i < n; ++i)
        out[i] = saturator_curve_math::shape (x[i], k[i], inverseK[i]);
}

#if TARNEL_SIMD_AVX2_KERNELS
TARNEL_AVX2_KERNEL void evaluateRunAvx2 (const double* k, const double* inverseK, const double* x, double* out,
                                         int n) noexcept
{
    evaluateRunWith<DoubleQuad> (k, inverseK, x, out, n);
}

TARNEL_AVX2_KERNEL void shapeRunAvx2 (const SaturatorCurve& curve, double offset, double rest, const double* in,
                                      double* out, int n) noexcept
{
    shapeRunWith<DoubleQuad> (curve, offset, rest, in, out, n);
}
#endif
} // namespace

void SaturatorCurve::shapeRun (double offset, double rest, const double* in, double* out, int n) const noexcept
{
    // The choice is read once per call, so a whole run uses one width.
    shapeRun (offset, rest, in, out, n, simd::useAvx2());
}

void SaturatorCurve::shapeRun (double offset, double rest, const double* in, double* out, int n, bool wide) const noexcept
{
#if TARNEL_SIMD_AVX2_KERNELS
    if (wide)
    {
        shapeRunAvx2 (*this, offset, rest, in, out, n);
        return;
    }
#endif
    (void) wide;
    // Also the path for wide = true in builds that have no AVX2 kernels.
    shapeRunWith<DoublePair> (*this, offset, rest, in, out, n);
}

void SaturatorCurve::evaluateRun (const double* k, const double* inverseK, const double* x, double* out, int n,
                                  bool wide) noexcept
{
#if TARNEL_SIMD_AVX2_KERNELS
    if (wide)
    {
        evaluateRunAvx2 (k, inverseK, x, out, n);
        // Falling through would run the pair loop too, shaping in-place data twice.
        return;
    }
#endif
    (void) wide;
    evaluateRunWith<DoublePair> (k, inverseK, x, out, n);
}
