#include "lookandfeel/KnobFrameBank.h"

#include "support/FilmStrip.h"
#include "support/ImageBytes.h"
#include "support/KnobReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

using namespace altered::knob;

namespace
{
constexpr double pi = 3.14159265358979323846;

using knob_reference::byteOf;
using knob_reference::fill;
using knob_reference::half;
using knob_reference::key;

double referenceGrain (double x, double y) { return knob_reference::grain (x, y); }

// Centre of a cell in the (2n) x (2n) grid of a frame of side n at half extent 1.29.
double cellCentreX (int column, int n) { return ((column + 0.5) / (2 * n) * 2.0 - 1.0) * 1.29; }

double cellCentreY (int row, int n) { return (1.0 - (row + 0.5) / (2 * n) * 2.0) * 1.29; }

const FrameBank& bankOfSize (int size)
{
    return film_strip::renderedOnce<FrameBank> (size, [] (int n)
                                                { return std::make_unique<FrameBank> (frameBankStyle(), n); });
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Sizes and frames

struct SizeCase
{
    int requested, side;
};

class FrameBankSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (FrameBankSize, HoldsTwoHundredFortyOneSquareFramesOfTheClampedSide)
{
    film_strip::expectSquareFrames (bankOfSize (GetParam().requested).frames, GetParam().side);
}

INSTANTIATE_TEST_SUITE_P (Requests, FrameBankSize,
                          ::testing::Values (SizeCase { 10, 32 }, SizeCase { 31, 32 }, SizeCase { 32, 32 },
                                             SizeCase { 100, 100 }, SizeCase { 192, 192 }, SizeCase { 1000, 384 }));

TEST (FrameBank, TheSharedBankIsTheEditorsSize)
{
    const auto bank = makeSharedFrameBank();
    ASSERT_NE (bank, nullptr);
    ASSERT_EQ (bank->frames.size(), 241u);
    EXPECT_EQ (bank->frames[0].getWidth(), 192);
    EXPECT_TRUE (image_bytes::identical (bank->frames[77], bankOfSize (192).frames[77]));
}

TEST (FrameBank, SilhouetteAlphasCountOneToFourSamplesOnTheKnob)
{
    for (const auto size : { 32, 192 })
    {
        for (const auto& frame : bankOfSize (size).frames)
        {
            const auto counts = image_bytes::alphaHistogram (frame);
            for (int alpha = 0; alpha < 256; ++alpha)
                if (alpha != 0 && alpha != 64 && alpha != 128 && alpha != 191 && alpha != 255)
                    EXPECT_EQ (counts[(size_t) alpha], 0) << "alpha " << alpha << " at size " << size;
            EXPECT_GT (counts[255], 0);
            EXPECT_GT (counts[64] + counts[128] + counts[191], 0);
        }
    }
}

TEST (FrameBank, CornersAreFullyTransparent)
{
    const auto& bank = bankOfSize (192);
    for (const auto i : { 0, 60, 120, 240 })
        for (const auto [x, y] : { std::pair { 0, 0 }, { 191, 0 }, { 0, 191 }, { 191, 191 } })
            EXPECT_EQ (image_bytes::at (bank.frames[(size_t) i], x, y), (image_bytes::Pixel { 0, 0, 0, 0 }));
}

TEST (FrameBank, TheFirstAndLastFramesShowTheSameTurn)
{
    // -180 and +180 degrees: the same picture, up to the last bit of the sines.
    const auto& bank = bankOfSize (192);
    for (int y = 0; y < 192; ++y)
    {
        for (int x = 0; x < 192; ++x)
        {
            const auto a = image_bytes::at (bank.frames[0], x, y);
            const auto b = image_bytes::at (bank.frames[240], x, y);
            ASSERT_EQ (a.a, b.a);
            ASSERT_NEAR (a.r, b.r, 1);
            ASSERT_NEAR (a.g, b.g, 1);
            ASSERT_NEAR (a.b, b.b, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer line and marker

// Pixel (column, row) of a 192-pixel frame at distance `along` from the centre in the pointer's
// direction for frames 120 (up), 180 (right), 0 (down) and 60 (left). Column 96 and row 95 are the
// pixels just right of and just above the axis, whose cells all lie within 0.0101 of it.
std::pair<int, int> pixelAlongPointer (int frame, int alongPixels)
{
    switch (frame)
    {
        case 120:
            return { 96, 95 - alongPixels };
        case 180:
            return { 96 + alongPixels, 95 };
        case 0:
            return { 96, 96 + alongPixels };
        default:
            return { 95 - alongPixels, 96 };
    }
}

TEST (FrameBank, ThePointerLineIsEngravedAlongThePointerInEveryDirection)
{
    // 37 pixels out is 0.50 units along the pointer, deep inside the line: it shows the line's own
    // colour (0.016, 0.019, 0.02), bytes 4, 5, 5, opaque.
    const auto& bank = bankOfSize (192);
    for (const auto frame : { 120, 180, 0, 60 })
    {
        const auto [x, y] = pixelAlongPointer (frame, 37);
        EXPECT_EQ (image_bytes::at (bank.frames[(size_t) frame], x, y), (image_bytes::Pixel { 255, 4, 5, 5 }))
            << "frame " << frame;
    }
}

TEST (FrameBank, TheCapShowsItsSheenAwayFromTheLine)
{
    // Where the line pointed up in frame 120, frame 180 shows the bare cap: every cell lit straight
    // on, fully visible, with the sheen towards the top and the grain of its position.
    const auto& bank = bankOfSize (192);
    const auto [px, py] = pixelAlongPointer (120, 37);
    double r = 0.0, g = 0.0, b = 0.0;
    for (int row = 2 * py; row <= 2 * py + 1; ++row)
    {
        for (int column = 2 * px; column <= 2 * px + 1; ++column)
        {
            const auto x = cellCentreX (column, 192), y = cellCentreY (row, 192);
            auto v = 1.0 * (0.091 * key.z + 0.09 * std::pow (half.z, 40.0)) + (0.066 + 0.035 * fill.z) * (0.58 + 0.42);
            v += 0.004 * referenceGrain (x, y);
            v += 0.015 + 0.025 * std::exp (-std::pow ((y - 0.23) / 0.46, 2.0)) + 0.009 * y;
            r += 0.94 * v;
            g += v;
            b += 0.995 * v;
        }
    }
    EXPECT_EQ (image_bytes::at (bank.frames[180], px, py),
               (image_bytes::Pixel { 255, byteOf (r / 4.0), byteOf (g / 4.0), byteOf (b / 4.0) }));
}

TEST (FrameBank, TheMarkerIsPaintedOnTheFlangeInLineWithThePointer)
{
    const auto& bank = bankOfSize (192);

    // Frame 120, 65 pixels up (0.88 units): the flange's cone between profile points 3 and 4,
    // facing the key light and fully lit, painted in the marker colour lit by its normal.
    const auto [px, py] = pixelAlongPointer (120, 65);
    const auto k = (0.792 - 0.963) / (0.132 - 0.082);
    double sum[3] = {};
    for (int row = 2 * py; row <= 2 * py + 1; ++row)
    {
        for (int column = 2 * px; column <= 2 * px + 1; ++column)
        {
            const auto x = cellCentreX (column, 192), y = cellCentreY (row, 192);
            const auto rho = std::hypot (x, y);
            const auto length = std::sqrt (1.0 + k * k);
            const auto nDotL = (y / rho * key.y + -k * key.z) / length;
            const auto light = (0.82 + 0.15 * std::clamp (nDotL, 0.0, 1.0)) * (0.4 + 0.6 * 1.0);
            sum[0] += light * 0.87;
            sum[1] += light * 0.89;
            sum[2] += light * 0.83;
        }
    }
    EXPECT_EQ (image_bytes::at (bank.frames[120], px, py),
               (image_bytes::Pixel { 255, byteOf (sum[0] / 4.0), byteOf (sum[1] / 4.0), byteOf (sum[2] / 4.0) }));

    // The marker turns with the pointer: pale wherever the pointer points, and gone from the
    // top once the knob is turned away.
    for (const auto frame : { 180, 0, 60 })
    {
        const auto [x, y] = pixelAlongPointer (frame, 65);
        EXPECT_GT (image_bytes::at (bank.frames[(size_t) frame], x, y).g, 70) << "frame " << frame;
    }
    EXPECT_LT (image_bytes::at (bank.frames[0], px, py).g, 60);
}

TEST (FrameBank, FramesAreTheCellShadingAveragedOverEachPixel)
{
    // Every pixel is the alpha-weighted mean of its four cells' shading at the frame's angle, with
    // alpha the covered share: the film strip adds nothing of its own.
    constexpr int n = 48;
    const auto style = frameBankStyle();
    const FrameBank bank (style, n);
    const auto surface = buildSurface (n, style);
    for (const auto i : { 0, 17, 59, 120, 201, 240 })
    {
        const auto theta = (i * 360.0 / 240.0 - 180.0) * pi / 180.0;
        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                double r = 0.0, g = 0.0, b = 0.0, w = 0.0;
                for (int row = 2 * y; row <= 2 * y + 1; ++row)
                {
                    for (int column = 2 * x; column <= 2 * x + 1; ++column)
                    {
                        const auto& cell = surface.cell (row, column);
                        if (cell.a != 0.0)
                        {
                            const auto c = shadePoint (cell, theta, style);
                            r += c.r;
                            g += c.g;
                            b += c.b;
                            w += 1.0;
                        }
                    }
                }
                const auto expected = w == 0.0 ? image_bytes::Pixel { 0, 0, 0, 0 }
                                               : image_bytes::premultiplied (byteOf (r / w), byteOf (g / w),
                                                                             byteOf (b / w), byteOf (w / 4.0));
                ASSERT_EQ (image_bytes::at (bank.frames[(size_t) i], x, y), expected)
                    << "frame " << i << " pixel " << x << ", " << y;
            }
        }
    }
}

TEST (FrameBank, AParallelBuildEqualsASerialOne)
{
    const FrameBank serial (frameBankStyle(), 48, 1);
    const FrameBank parallel (frameBankStyle(), 48, 7);
    ASSERT_EQ (serial.frames.size(), parallel.frames.size());
    for (size_t i = 0; i < serial.frames.size(); ++i)
        ASSERT_TRUE (image_bytes::identical (serial.frames[i], parallel.frames[i])) << "frame " << i;

    const auto serialSurface = buildSurface (40, frameBankStyle(), 1);
    const auto parallelSurface = buildSurface (40, frameBankStyle(), 5);
    ASSERT_EQ (serialSurface.cells.size(), parallelSurface.cells.size());
    for (size_t i = 0; i < serialSurface.cells.size(); ++i)
    {
        ASSERT_EQ (serialSurface.cells[i].r, parallelSurface.cells[i].r);
        ASSERT_EQ (serialSurface.cells[i].visibility, parallelSurface.cells[i].visibility);
    }
}

// ---------------------------------------------------------------------------------------------
// Model functions

TEST (KnobModel, GrainNoiseHashesTheScaledPosition)
{
    // At the origin the seed is 209893173, whose hash keeps 35512 in its low 16 bits.
    EXPECT_DOUBLE_EQ (grainNoise (0.0, 0.0), 35512.0 / 65535.0 - 0.5);
    // -4187.5 truncates towards zero: seeds 18675 and 14813.
    EXPECT_DOUBLE_EQ (grainNoise (0.25, -0.625), referenceGrain (0.25, -0.625));
    EXPECT_DOUBLE_EQ (grainNoise (0.25, -0.625), 29774.0 / 65535.0 - 0.5);
    for (const auto [x, y] : { std::pair { 0.3173, -0.0042 }, { -1.2, 0.91 }, { 0.0001, 0.00001 } })
        EXPECT_DOUBLE_EQ (grainNoise (x, y), referenceGrain (x, y));
}

TEST (KnobModel, AViewingRayHitsTheCapFlat)
{
    const auto hit = intersectSurface ({ 0.1, 0.2, 4.0 }, { 0.0, 0.0, -1.0 }, frameBankStyle());
    EXPECT_TRUE (hit.cap);
    EXPECT_NEAR (hit.t, 4.0 - 0.935, 1e-12);
    EXPECT_NEAR (hit.z, 0.935, 1e-12);
    EXPECT_DOUBLE_EQ (hit.nx, 0.0);
    EXPECT_DOUBLE_EQ (hit.ny, 0.0);
    EXPECT_DOUBLE_EQ (hit.nz, 1.0);
}

TEST (KnobModel, AViewingRayHitsTheTaperedBody)
{
    // Radius 0.68 is reached only by the body between points 6 (0.721, 0.18) and 7 (0.642, 0.77).
    const auto k = (0.642 - 0.721) / (0.77 - 0.18);
    const auto z = 0.18 + (0.68 - 0.721) / k;
    const auto hit = intersectSurface ({ 0.0, 0.68, 4.0 }, { 0.0, 0.0, -1.0 }, frameBankStyle());
    EXPECT_FALSE (hit.cap);
    EXPECT_NEAR (hit.t, 4.0 - z, 1e-9);
    EXPECT_NEAR (hit.x, 0.0, 1e-12);
    EXPECT_NEAR (hit.y, 0.68, 1e-12);
    const auto length = std::sqrt (1.0 + k * k);
    EXPECT_NEAR (hit.nx, 0.0, 1e-12);
    EXPECT_NEAR (hit.ny, 1.0 / length, 1e-12);
    EXPECT_NEAR (hit.nz, -k / length, 1e-12);
}

TEST (KnobModel, AViewingRayPastTheKnobMisses)
{
    const auto hit = intersectSurface ({ 1.2, 0.3, 4.0 }, { 0.0, 0.0, -1.0 }, frameBankStyle());
    EXPECT_EQ (hit.t, 1.0e9);
    EXPECT_FALSE (hit.cap);
}

TEST (KnobModel, VerticalWallsAreReachedOnlyByObliqueRays)
{
    // Straight down at radius 1 the vertical foot (points 0 and 1) is skipped; the ray meets the
    // sloped segment above it at its lower end, height 0.037.
    const auto down = intersectSurface ({ 1.0, 0.0, 4.0 }, { 0.0, 0.0, -1.0 }, frameBankStyle());
    const auto k = (0.992 - 1.0) / (0.058 - 0.037);
    EXPECT_NEAR (down.z, 0.037, 1e-9);
    EXPECT_NEAR (down.nx, 1.0 / std::sqrt (1.0 + k * k), 1e-9);
    EXPECT_NEAR (down.nz, -k / std::sqrt (1.0 + k * k), 1e-9);

    // A level ray at height 0.03 meets the foot half a unit in, face on.
    const auto across = intersectSurface ({ 1.5, 0.0, 0.03 }, { -1.0, 0.0, 0.0 }, frameBankStyle());
    EXPECT_NEAR (across.t, 0.5, 1e-12);
    EXPECT_NEAR (across.x, 1.0, 1e-12);
    EXPECT_NEAR (across.nx, 1.0, 1e-12);
    EXPECT_NEAR (across.nz, 0.0, 1e-12);
    EXPECT_FALSE (across.cap);
}

TEST (KnobModel, TheInnerWallOfTheLipFacesTheAxis)
{
    // An oblique ray from over the cap towards the lip meets its inner wall (points 12 to 14,
    // running downwards), whose normal points back inwards.
    const auto hit = intersectSurface ({ 0.0, 0.0, 0.95 }, { 1.0, 0.0, 0.0 }, frameBankStyle());
    EXPECT_LT (hit.t, 1.0);
    EXPECT_LT (hit.nx, 0.0);
}

struct RimCase
{
    double z;
    bool cap, knurl;
    double weight;
};

class RimWeight : public ::testing::TestWithParam<RimCase>
{
};

TEST_P (RimWeight, FadesInAboveTheFlangeAndOutBelowTheLip)
{
    SurfaceCell cell;
    cell.z = GetParam().z;
    cell.cap = GetParam().cap;
    auto style = frameBankStyle();
    style.knurl = GetParam().knurl;
    EXPECT_NEAR (rimWeight (cell, style), GetParam().weight, 1e-12);
}

// s(u) = u^2 (3 - 2u): s(0.6) = 0.648; s(7 / 18) = 0.336076...; s(0.2) = 0.104.
INSTANTIATE_TEST_SUITE_P (Heights, RimWeight,
                          ::testing::Values (RimCase { 0.1, false, true, 0.0 }, RimCase { 0.185, false, true, 0.0 },
                                             RimCase { 0.19, false, true, 0.104 }, RimCase { 0.2, false, true, 0.648 },
                                             RimCase { 0.5, false, true, 1.0 },
                                             RimCase { 0.91, false, true, (49.0 / 324.0) * (3.0 - 14.0 / 18.0) },
                                             RimCase { 0.917, false, true, 0.0 }, RimCase { 0.935, true, true, 0.0 },
                                             RimCase { 0.5, false, false, 0.0 }));

struct AngleCase
{
    double angle;
    int frame;
};

class FrameIndex : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P (FrameIndex, FoldsTheAngleAndRoundsToTheNearestFrame)
{
    EXPECT_EQ (frameIndexForAngle (GetParam().angle), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P (Angles, FrameIndex,
                          ::testing::Values (AngleCase { 1.25 * pi, 30 }, AngleCase { 2.0 * pi, 120 },
                                             AngleCase { 2.75 * pi, 210 }, AngleCase { pi, 240 }, AngleCase { -pi, 0 },
                                             AngleCase { 0.0, 120 }, AngleCase { pi / 2.0, 180 },
                                             AngleCase { -pi / 2.0, 60 }, AngleCase { 0.75 * pi / 180.0 * 1.001, 121 },
                                             AngleCase { 0.75 * pi / 180.0 * 0.999, 120 },
                                             AngleCase { 2.0 * pi + 0.5 * pi, 180 },
                                             AngleCase { -4.0 * pi - 0.5 * pi, 60 }));

TEST (FrameIndex, NonFiniteAnglesStayInsideTheStrip)
{
    for (const auto angle : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() })
    {
        const auto index = frameIndexForAngle (angle);
        EXPECT_GE (index, 0);
        EXPECT_LE (index, 240);
    }
}

TEST (FrameIndex, ExactHalvesRoundToTheEvenFrame)
{
    // Angles whose position lands exactly half-way between two frames go to the even one.
    for (const auto [position, frame] :
         { std::pair { 0.5, 0 }, { 2.5, 2 }, { 3.5, 4 }, { 119.5, 120 }, { 120.5, 120 }, { 239.5, 240 } })
    {
        const auto angle = (position / 240.0 * 360.0 - 180.0) * pi / 180.0;
        ASSERT_EQ ((std::remainder (angle, 2.0 * pi) * 180.0 / pi + 180.0) / 360.0 * 240.0, position);
        EXPECT_EQ (frameIndexForAngle (angle), frame) << position;
    }
}

TEST (KnobModel, TheGroundShadowDoesNotDependOnWhereItsSearchStarts)
{
    for (const auto profile : { 0, 2 })
    {
        for (const auto [x, y] : { std::pair { 0.0, 0.0 }, { 0.3, -1.1 }, { -1.6, 0.4 }, { 0.02, -1.9 }, { 2.2, 2.2 } })
        {
            const auto value = groundShadow (x, y, profile);
            for (const auto start : { -5, 0, 13, 42, 69, 70, 1000 })
            {
                auto hint = start;
                EXPECT_EQ (groundShadow (x, y, profile, hint), value) << x << ", " << y << " from " << start;
                EXPECT_GE (hint, 0);
                EXPECT_LT (hint, 70);
            }
        }
    }
}
