/*
 * Compares the rendered knob frames with a slow, independent calculation of the same picture, then
 * checks sizes, outline, pointer and height profile against numbers worked out by hand. The
 * reference first fills a grid of heights and normals that depends on neither frame nor size. For
 * a given frame it sweeps shadows down the image columns, then shades four sub-samples per pixel
 * by looking up the turned grid. Its arithmetic deliberately mixes double and single precision,
 * because the comparison is byte for byte and a change in rounding can fail it.
 */
#include "lookandfeel/SculptedTimeKnob.h"

#include "support/FilmStrip.h"
#include "support/ImageBytes.h"
#include "support/KnobReference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

using image_bytes::Pixel;
using skin::graphite::SculptedTimeKnob;

namespace
{
constexpr double pi = 3.14159265358979323846;

double clamp01 (double v) { return std::clamp (v, 0.0, 1.0); }

// Cubic ease with zero slope at 0 and 1, so the height segments built from it join without a kink.
// It doesn't clamp: smooth (2) is -4, so callers pass u already limited to 0..1.
double smooth (double u) { return u * u * (3.0 - 2.0 * u); }

double square (double v) { return v * v; }

// The sculpted knob written out step by step, with no shortcuts: the scalloped radius, the height
// profile, the height grid with its normals, the shadow sweep and the shading of every sub-sample.
struct Reference
{
    // Returns the radius at which the profile is read, larger than the true one on a lobe, so the
    // side falls away sooner there. Passing x first to atan2 measures the angle clockwise from
    // straight up, which puts a lobe centre at the top; the factor 10 repeats it every 36 degrees.
    // At (0, 0.9) the ease is 0.882 and the result 0.9 / (0.97707 * 0.97) = 0.9496.
    static double scalloped (double x, double y)
    {
        const auto r = std::hypot (x, y);
        const auto s = 0.5 + 0.5 * std::cos (10.0 * std::atan2 (x, y));
        // Up to radius 0.68 this is 0 and the lobes vanish, which keeps the inner rings circular;
        // they reach full depth at 0.96.
        const auto d = clamp01 ((r - 0.68) / 0.28);
        return r / ((1.0 - 0.026 * (s * s * (s * s)) * smooth (d)) * 0.97);
    }

    // Piecewise profile over the scalloped radius. Neighbouring pieces must agree at their
    // borders: 0.392 at 0.6, 0.382 at 0.635, 0.432 at 0.7, 0.387 at 0.865 and 0.062 at 1. Changing
    // one constant without its neighbour makes a step, which the normals would turn into a hard
    // ring.
    static double height (double x, double y)
    {
        const auto q = scalloped (x, y);
        if (q < 0.6)
            return 0.378 + 0.014 * square (q / 0.6);
        if (q < 0.635)
            return 0.392 - 0.01 * smooth (clamp01 ((q - 0.6) / 0.035));
        if (q < 0.7)
            return 0.382 + 0.05 * smooth (clamp01 ((q - 0.635) / 0.065));
        if (q < 0.865)
            return 0.432 - 0.045 * smooth (clamp01 ((q - 0.7) / 0.165));
        if (q < 1.0)
            return 0.387 - 0.325 * smooth (clamp01 ((q - 0.865) / 0.135));
        // The skirt uses the true radius, so its outer edge stays round. On a lobe the scalloped
        // radius passes 1 before the true one reaches 0.97; the clamp holds 0.062 in between, then
        // the height eases to 0.04 at radius 1.
        return 0.062 - 0.022 * smooth (clamp01 ((std::hypot (x, y) - 0.97) / 0.03));
    }

    struct Sample
    {
        float nx, ny, nz, h;
    };
    std::vector<Sample> grid;

    Reference() : grid (768 * 768)
    {
        for (int u = 0; u < 768; ++u)
        {
            for (int i = 0; i < 768; ++i)
            {
                // 768 nodes span 767 intervals, so row 0 is y = 1.04 and row 767 is y = -1.04. The
                // margin beyond radius 1 keeps lookups on the knob inside the grid.
                const auto x = (2.0 * i / 767.0 - 1.0) * 1.04, y = (1.0 - 2.0 * u / 767.0) * 1.04;
                const auto d = 0.0008;
                // Central difference over 2d = 0.0016. The minus sign makes the normal lean
                // downhill, away from rising ground.
                const auto gx = -(height (x + d, y) - height (x - d, y)) / 0.0016;
                const auto gy = -(height (x, y + d) - height (x, y - d)) / 0.0016;
                const auto l = std::sqrt (std::max (gx * gx + gy * gy + 1.0, 1e-12));
                grid[(size_t) (u * 768 + i)] = { (float) (gx / l), (float) (gy / l), (float) (1.0 / l),
                                                 (float) height (x, y) };
            }
        }
    }

    // Bilinear in single precision, first along the row, then between the rows.
    Sample at (double kx, double ky) const
    {
        // The upper limit keeps the truncated index at 766 or less, so the + 1 neighbours below
        // exist. For kx = 0 the position is 383.5, half-way between columns 383 and 384.
        const auto gc = std::clamp ((kx / 1.04 + 1.0) * 0.5 * 767.0, 0.0, 766.9999);
        const auto gr = std::clamp ((1.0 - ky / 1.04) * 0.5 * 767.0, 0.0, 766.9999);
        const auto c = (int) std::trunc (gc), r = (int) std::trunc (gr);
        const auto fc = (float) (gc - std::trunc (gc)), fr = (float) (gr - std::trunc (gr));
        const auto& s00 = grid[(size_t) (r * 768 + c)];
        const auto& s01 = grid[(size_t) (r * 768 + c + 1)];
        const auto& s10 = grid[(size_t) ((r + 1) * 768 + c)];
        const auto& s11 = grid[(size_t) ((r + 1) * 768 + c + 1)];
        // The float type and this form of the formula are part of the expected result: doubles, or
        // blending rows before columns, could round to a different byte.
        auto lerp = [] (float a, float b, float t) { return a + (b - a) * t; };
        auto mix = [&] (float Sample::*field)
        { return lerp (lerp (s00.*field, s01.*field, fc), lerp (s10.*field, s11.*field, fc), fr); };
        return { mix (&Sample::nx), mix (&Sample::ny), mix (&Sample::nz), mix (&Sample::h) };
    }

    // Returns n * n premultiplied pixels, row by row from the top. The shadow pass must finish
    // first, since shading reads its result.
    std::vector<Pixel> frame (int index, int n) const
    {
        using knob_reference::fill;
        using knob_reference::half;
        using knob_reference::key;

        // A frame is 1.5 degrees: frame 0 is -180, frame 120 is upright and frame 240 is +180.
        const auto theta = (index * 360.0 / 240.0 - 180.0) * pi / 180.0;
        const auto ct = std::cos (theta), st = std::sin (theta);
        // Width of a pixel in knob units, as the image spans -1.29 to 1.29. The slopes below are
        // thus the drop of a light ray per row, for three elevations.
        const auto p = 2.58 / n;
        const double slopes[3] = { p * 70.0 / 81.0, p * 7.0 / 9.0, p * 70.0 / 99.0 };

        std::vector<float> lit ((size_t) (n * n), 1.0f);
        // Columns are the outer loop because shadows fall straight down the image: the horizon is
        // carried from row to row and starts afresh in the next column, far below any height.
        for (int c = 0; c < n; ++c)
        {
            const auto x = ((c + 0.5) * 2.0 / n - 1.0) * 1.29;
            double horizon[3] = { -10.0, -10.0, -10.0 };
            for (int r = 0; r < n; ++r)
            {
                const auto y = (1.0 - (r + 0.5) * 2.0 / n) * 1.29;
                // Outside the knob the ground is at 0. Inside, the image position is turned into
                // the knob's own axes before the lookup.
                const double e = std::hypot (x, y) <= 1.0 ? at (x * ct - y * st, y * ct + x * st).h : 0.0;
                double t[3];
                for (int k = 0; k < 3; ++k)
                {
                    // The order matters: lower the horizon, compare, then raise it to this height.
                    // Raising it first would let a pixel shade itself, giving flat ground 0.5 erfc
                    // (-0.5) = 0.76 instead of nearly 1.
                    horizon[k] -= slopes[k];
                    // Soft threshold: close to 1 when the horizon is well below the surface, 0.5
                    // when it is 0.002 above, and close to 0 beyond that.
                    t[k] = 0.5 * std::erfc ((horizon[k] - e - 0.002) / 0.004);
                    horizon[k] = std::max (e, horizon[k]);
                }
                lit[(size_t) (r * n + c)] = (float) ((t[0] + t[1] + t[2]) / 3.0);
            }
        }

        std::vector<Pixel> pixels ((size_t) (n * n), Pixel { 0, 0, 0, 0 });
        for (int ip = 0; ip < n; ++ip)
        {
            for (int j = 0; j < n; ++j)
            {
                const double K = lit[(size_t) (ip * n + j)];
                double sum = 0.0;
                int count = 0;
                for (int a = 0; a < 2; ++a)
                {
                    for (int b = 0; b < 2; ++b)
                    {
                        // Sub-samples lie at 0.25 and 0.75 of the pixel in both directions.
                        const auto x = (((b + 0.5) * 0.5 + j) * 2.0 / n - 1.0) * 1.29;
                        const auto y = (1.0 - ((a + 0.5) * 0.5 + ip) * 2.0 / n) * 1.29;
                        const auto r = std::hypot (x, y);
                        // A sub-sample off the knob counts for neither colour nor coverage, so
                        // edge pixels keep the knob's colour and only their alpha drops.
                        if (r > 1.0)
                            continue;
                        const auto kx = x * ct - y * st, ky = y * ct + x * st;
                        const auto g = at (kx, ky);
                        const double gnx = g.nx, gny = g.ny, gnz = g.nz;
                        // Inverse of the turn applied to the position: it brings the normal back
                        // to image axes, where the lights stay fixed while the knob rotates.
                        double nx = gnx * ct + gny * st, ny = gny * ct - gnx * st, nz = gnz;
                        // Interpolating between unit normals shortens them, so the length is
                        // restored before the dot products.
                        const auto l = std::sqrt (std::max (nx * nx + ny * ny + nz * nz, 1e-12));
                        nx /= l;
                        ny /= l;
                        nz /= l;

                        const auto d = clamp01 (nx * key.x + ny * key.y + nz * key.z);
                        // Clamping has to come before the power: an even exponent would turn a
                        // negative dot product into a highlight on the side facing away.
                        const auto sp = std::pow (clamp01 (nx * half.x + ny * half.y + nz * half.z), 40.0);
                        const auto f = clamp01 (nx * fill.x + ny * fill.y + nz * fill.z);
                        const auto q = scalloped (kx, ky);
                        // The first term keeps 58 % of its strength in full shadow, while the K
                        // term disappears. The last one darkens a narrow ring around the groove.
                        auto w = (0.066 + 0.035 * f) * (0.58 + 0.42 * K) + (0.091 * d + 0.09 * sp) * K -
                                 0.019 * std::exp (-square ((q - 0.637) / 0.015));
                        // The dish gradient uses the image's y, so it stays put as the knob turns;
                        // the fine ripple depends on the radius alone and forms concentric rings.
                        if (q < 0.6)
                            w = w + 0.021 * std::exp (-square ((y - 0.2) / 0.46)) + 0.009 + 0.008 * y +
                                0.0008 * std::sin (880.0 * r);
                        if (r > 0.975)
                            w = w + std::pow (clamp01 (y / std::max (r, 0.001)), 4.0) *
                                        std::exp (-square ((r - 0.99) / 0.0065)) * 0.16 * K;
                        // Product of linear ramps in knob axes, so the bar turns with the knob. It
                        // is 1 for ky from 0.794 to 0.906 with |kx| up to 0.0085, and 0 beyond
                        // 0.785, 0.915 and 0.011.
                        const auto bar = clamp01 ((0.915 - ky) / 0.009) * clamp01 ((ky - 0.785) / 0.009) *
                                         clamp01 ((0.011 - std::abs (kx)) / 0.0025);
                        const auto v =
                            (w + 0.004 * knob_reference::grain (kx, ky)) * (1.0 - bar) + 0.82 * (0.42 + 0.58 * K) * bar;
                        sum += clamp01 (v);
                        ++count;
                    }
                }
                // Leaves the pixel fully transparent black and avoids dividing by zero.
                if (count == 0)
                    continue;
                // The mean is over covered sub-samples only; coverage enters once, through the
                // alpha that premultiplies the colour.
                const auto m = sum / count;
                pixels[(size_t) (ip * n + j)] = image_bytes::premultiplied (
                    knob_reference::byteOf (0.94 * m), knob_reference::byteOf (m), knob_reference::byteOf (0.995 * m),
                    knob_reference::byteOf (count / 4.0));
            }
        }
        return pixels;
    }
};

const SculptedTimeKnob& knobOfSize (int size)
{
    return film_strip::renderedOnce<SculptedTimeKnob> (size,
                                                       [] (int n) { return std::make_unique<SculptedTimeKnob> (n); });
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Sizes and frames

struct KnobSizeCase
{
    // The side asked of the constructor and the frame side expected after clamping to 64..384.
    int requested, side;
};

class SculptedKnobSize : public ::testing::TestWithParam<KnobSizeCase>
{
};

TEST_P (SculptedKnobSize, HoldsTwoHundredFortyOneSquareFramesOfTheClampedSide)
{
    film_strip::expectSquareFrames (knobOfSize (GetParam().requested).frames, GetParam().side);
}

INSTANTIATE_TEST_SUITE_P (Requests, SculptedKnobSize,
                          ::testing::Values (KnobSizeCase { 10, 64 }, KnobSizeCase { 63, 64 }, KnobSizeCase { 64, 64 },
                                             KnobSizeCase { 1000, 384 }));

TEST (SculptedTimeKnob, TheSharedKnobIsRenderedOnceAtTheFaceplatesSize)
{
    const auto first = SculptedTimeKnob::shared();
    ASSERT_NE (first, nullptr);
    // Compares pointers, so a second knob with identical pixels would still fail.
    EXPECT_EQ (first, SculptedTimeKnob::shared());
    ASSERT_EQ (first->frames.size(), 241u);
    EXPECT_EQ (first->frames[0].getWidth(), 256);
    EXPECT_EQ (first->frames[0].getHeight(), 256);
}

TEST (SculptedTimeKnob, FramesAreThePartsShadingPixelForPixel)
{
    // One reference serves both sizes, because its grid depends on neither size nor frame.
    const Reference reference;
    // 78 pixels do not divide into the bands of columns a frame is rendered in: the last, narrow band
    // crosses the knob.
    for (const auto n : { 64, 78 })
    {
        const auto& knob = knobOfSize (n);
        // Both ends, upright, and slanted turns: frames 77 and 163 are -64.5 and +64.5 degrees,
        // frame 31 is -133.5.
        for (const auto i : { 0, 31, 77, 120, 163, 240 })
        {
            const auto expected = reference.frame (i, n);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    ASSERT_EQ (image_bytes::at (knob.frames[(size_t) i], x, y), expected[(size_t) (y * n + x)])
                        << "size " << n << " frame " << i << " pixel " << x << ", " << y;
        }
    }
}

TEST (SculptedTimeKnob, AParallelBuildEqualsASerialOne)
{
    const SculptedTimeKnob serial (64, 1);
    const SculptedTimeKnob parallel (64, 6);
    // Has to stop the test on a mismatch, as the loop indexes both vectors by the serial count.
    ASSERT_EQ (serial.frames.size(), parallel.frames.size());
    for (size_t i = 0; i < serial.frames.size(); ++i)
        ASSERT_TRUE (image_bytes::identical (serial.frames[i], parallel.frames[i])) << "frame " << i;
}

TEST (SculptedTimeKnob, OutlineAlphasCountOneToFourSubSamples)
{
    // Held for the whole test, because the loop works with the raw pointer taken from it.
    const auto shared = SculptedTimeKnob::shared();
    for (const SculptedTimeKnob* knob : { &knobOfSize (64), static_cast<const SculptedTimeKnob*> (shared.get()) })
    {
        for (const auto& frame : knob->frames)
        {
            const auto counts = image_bytes::alphaHistogram (frame);
            for (int alpha = 0; alpha < 256; ++alpha)
                if (alpha != 0 && alpha != 64 && alpha != 128 && alpha != 191 && alpha != 255)
                    ASSERT_EQ (counts[(size_t) alpha], 0) << "alpha " << alpha;
            // Without this, a hard outline with only 0 and 255 would pass the check above.
            EXPECT_GT (counts[64] + counts[128] + counts[191], 0);
            const auto last = frame.getWidth() - 1;
            for (const auto& [x, y] :
                 { std::pair { 0, 0 }, std::pair { last, 0 }, std::pair { 0, last }, std::pair { last, last } })
                EXPECT_EQ (image_bytes::at (frame, x, y), (Pixel { 0, 0, 0, 0 }));
        }
    }
}

TEST (SculptedTimeKnob, ThePointerBarIsLitAtTheTopAndShadedWhenTurnedAway)
{
    // At 256 pixels, pixel 43 rows from the top (0.85 units up) just left of the axis lies inside
    // the bar, where the colour is 0.82 (0.42 + 0.58 K) alone. Up in frame 120 and to the right in
    // frame 180 the bar is lit, K between 0.99 and 1: bytes from (195, 208, 207) to (197, 209, 208).
    const auto knob = SculptedTimeKnob::shared();
    for (const auto& [frame, x, y] : { std::tuple { 120, 127, 43 }, std::tuple { 180, 212, 127 } })
    {
        const auto lit = image_bytes::at (knob->frames[(size_t) frame], x, y);
        EXPECT_EQ (lit.a, 255) << frame;
        EXPECT_GE (lit.r, 195) << frame;
        EXPECT_LE (lit.r, 197) << frame;
        EXPECT_GE (lit.g, 208) << frame;
        EXPECT_LE (lit.g, 209) << frame;
        EXPECT_GE (lit.b, 207) << frame;
        EXPECT_LE (lit.b, 208) << frame;
    }

    // Down in frame 0 it sits on the far side of the crest, in the shadow of the knob: dimmer, but
    // still above the bar's unlit 0.82 x 0.42.
    const auto down = image_bytes::at (knob->frames[0], 127, 212);
    EXPECT_LT (down.g, 180);
    EXPECT_GE (down.g, knob_reference::byteOf (0.82 * 0.42));
    // Frames 0 and 240 are a full turn apart, so the same pixel may differ only by rounding.
    EXPECT_NEAR (image_bytes::at (knob->frames[240], 127, 212).g, down.g, 1);

    // Where the bar was in frame 120, frame 0 shows plain knob surface.
    EXPECT_LT (image_bytes::at (knob->frames[0], 127, 43).g, 150);
}

TEST (SculptedTimeKnob, TheFirstAndLastFramesShowTheSameTurn)
{
    const auto& knob = knobOfSize (64);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const auto a = image_bytes::at (knob.frames[0], x, y), b = image_bytes::at (knob.frames[240], x, y);
            // Coverage is decided before the position is turned, so alpha must match exactly.
            // Colour goes through sin (-pi) and sin (pi), which are tiny values of opposite sign
            // in floating point, hence the tolerance of 1.
            ASSERT_EQ (a.a, b.a);
            ASSERT_NEAR (a.g, b.g, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The scalloped radius

TEST (KnurlProfile, GrowsOnTheTenLobesTowardsTheRim)
{
    using skin::graphite::knurlProfile;
    // On a lobe centre (straight up, and every 36 degrees) at radius 0.9: d = 0.22 / 0.28,
    // S(d) = d^2 (3 - 2d), radius / ((1 - 0.026 S(d)) 0.97).
    const auto d = 0.22 / 0.28;
    const auto onLobe = 0.9 / ((1.0 - 0.026 * d * d * (3.0 - 2.0 * d)) * 0.97);
    EXPECT_NEAR (knurlProfile (0.0, 0.9), onLobe, 1e-12);
    EXPECT_NEAR (onLobe, 0.9496096, 1e-7);
    for (int lobe = 1; lobe < 10; ++lobe)
    {
        const auto a = lobe * 36.0 * pi / 180.0;
        EXPECT_NEAR (knurlProfile (0.9 * std::sin (a), 0.9 * std::cos (a)), onLobe, 1e-9) << lobe;
    }
    // Half-way between lobes the scallop has no effect.
    const auto between = 18.0 * pi / 180.0;
    // Here cos (10 * 18 degrees) is -1, so the lobe term is 0 and only the division by 0.97
    // remains.
    EXPECT_NEAR (knurlProfile (0.9 * std::sin (between), 0.9 * std::cos (between)), 0.9 / 0.97, 1e-9);
    // On the axis it is 0; inside radius 0.68 it is the radius over 0.97 at any angle.
    EXPECT_EQ (knurlProfile (0.0, 0.0), 0.0);
    for (int step = 0; step < 12; ++step)
    {
        const auto a = step * 0.37;
        const auto x = 0.6 * std::sin (a), y = 0.6 * std::cos (a);
        EXPECT_DOUBLE_EQ (knurlProfile (x, y), std::hypot (x, y) / 0.97) << step;
    }
}

TEST (KnurlProfile, TheDishGrooveAndCrestAreTrueCircles)
{
    using skin::graphite::heightProfile;
    // These radii stay below 0.68, where the lobes begin, so turning the point must not change its
    // height.
    for (const auto radius : { 0.1, 0.55, 0.6, 0.618, 0.64, 0.66 })
    {
        const auto upright = heightProfile (0.0, radius);
        for (int step = 1; step < 10; ++step)
        {
            const auto a = step * 0.61;
            EXPECT_NEAR (heightProfile (radius * std::sin (a), radius * std::cos (a)), upright, 1e-12) << radius;
        }
    }
    // The profile by hand: the dish centre, the groove's bottom, the crest and the skirt.
    EXPECT_DOUBLE_EQ (heightProfile (0.0, 0.0), 0.378);
    EXPECT_NEAR (heightProfile (0.0, 0.635 * 0.97), 0.382, 1e-12);
    // Multiplying by 0.97 turns a profile radius into a true one. The crest lies at 0.679, just
    // inside the start of the lobes.
    EXPECT_NEAR (heightProfile (0.0, 0.7 * 0.97), 0.432, 1e-12);
    EXPECT_NEAR (heightProfile (0.0, 1.2), 0.04, 1e-12);
    // The scallops indent the outline: on a lobe the side has already fallen where between two
    // lobes it has not.
    const auto between = 18.0 * pi / 180.0;
    // On the lobe the scalloped radius is about 1.005, already on the skirt at 0.062; between
    // lobes it is 0.979, where the side is still at about 0.082.
    EXPECT_LT (heightProfile (0.0, 0.95), heightProfile (0.95 * std::sin (between), 0.95 * std::cos (between)));
}
