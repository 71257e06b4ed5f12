#include "engine/OversamplingStage.h"
#include "engine/Ramp.h"
#include "engine/SaturatorCurve.h"
#include "engine/SaturatorMakeup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <tuple>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;
const double referenceAmplitude = std::pow (10.0, -0.6); // -12 dBFS
const double referenceRms = referenceAmplitude / std::sqrt (2.0);

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

HarmonicWeights flatWeights (double w = 1.0)
{
    HarmonicWeights weights;
    weights.fill (w);
    return weights;
}

struct Bases
{
    HarmonicBasis fine;
    HarmonicBasis coarse;
    Bases()
    {
        fine.prepare (1024);
        coarse.prepare (64);
    }
};

const Bases& bases()
{
    static const Bases b;
    return b;
}

// One period of the reference tone through drive, emphasis gain and the curve, sampled
// directly (no symmetry used) at `points` points starting at an arbitrary phase.
std::vector<double> shapedPeriod (double drive, double bias, double shape, double emphasis, int points, double phase)
{
    const auto curve = SaturatorCurve::forShape (shape);
    const double a = referenceAmplitude * drive * emphasis;
    const double b = 0.6 * bias;
    std::vector<double> y ((size_t) points);
    for (int i = 0; i < points; ++i)
        y[(size_t) i] = curve (a * std::sin (2.0 * pi * ((double) i + phase) / points) + b) - curve (b);
    return y;
}

// RMS about the mean, as heard after the DC blocker.
double acRms (const std::vector<double>& y)
{
    double sum = 0.0;
    double square = 0.0;
    for (const double v : y)
    {
        sum += v;
        square += v * v;
    }
    const double mean = sum / (double) y.size();
    return std::sqrt (square / (double) y.size() - mean * mean);
}

// The weighted power rule evaluated on a full-period DFT: harmonic powers (a^2 + b^2) / 2,
// the rest above the 16th weighted like the 16th.
double expectedGain (double drive, double bias, double shape, double emphasis, const HarmonicWeights& weights)
{
    const int points = 8192;
    const auto y = shapedPeriod (drive, bias, shape, emphasis, points, 0.377);
    const double total = acRms (y) * acRms (y);
    double weighted = 0.0;
    double harmonicSum = 0.0;
    for (int h = 1; h <= 16; ++h)
    {
        std::complex<double> c = 0.0;
        for (int i = 0; i < points; ++i)
            c += y[(size_t) i] * std::polar (1.0, -2.0 * pi * h * i / points);
        const double power = 2.0 * std::norm (c / (double) points);
        weighted += weights[(size_t) h - 1] * weights[(size_t) h - 1] * power;
        harmonicSum += power;
    }
    weighted += weights[15] * weights[15] * std::max (0.0, total - harmonicSum);
    return referenceRms / std::sqrt (weighted);
}
} // namespace

// ---------------------------------------------------------------------------------------------

TEST (HarmonicBasis, HoldsMidpointCosinesAndSinesOfSixteenHarmonics)
{
    for (const int n : {4, 64, 1024})
    {
        HarmonicBasis basis;
        ASSERT_TRUE (basis.prepare (n));
        ASSERT_EQ (basis.getSize(), n);
        ASSERT_EQ ((int) basis.getCosTable().size(), 16 * n);
        ASSERT_EQ ((int) basis.getSinTable().size(), 16 * n);
        for (int h = 1; h <= 16; ++h)
        {
            for (int i = 0; i < n; i += std::max (1, n / 16))
            {
                const double angle = 2.0 * pi * h * (i + 0.5) / n;
                EXPECT_NEAR (basis.getCosTable()[(size_t) ((h - 1) * n + i)], std::cos (angle), 1e-12);
                EXPECT_NEAR (basis.sinRow (h)[i], std::sin (angle), 1e-12);
                EXPECT_EQ (basis.cosRow (h)[i], basis.getCosTable()[(size_t) ((h - 1) * n + i)]);
            }
        }
    }
}

TEST (HarmonicBasis, RefusesSizesItCannotFold)
{
    for (const int n : {0, -4, 2, 6, 1026, 2048})
    {
        HarmonicBasis basis;
        EXPECT_FALSE (basis.prepare (n)) << n;
        EXPECT_EQ (basis.getSize(), 0);
        EXPECT_TRUE (basis.getSinTable().empty());
        // An empty basis gives the neutral gain.
        EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, 0.0, 0.0, 1.0, flatWeights(), basis), 1.0);
    }
}

// ---------------------------------------------------------------------------------------------

struct UnitCase
{
    double driveDb;
    double expected;
};

void PrintTo (const UnitCase& c, std::ostream* os) { *os << c.driveDb << " dB"; }

class MakeupUnitValues : public ::testing::TestWithParam<UnitCase>
{
};

// Soft curve, no bias, no emphasis, no post filtering: the curve already squeezes a -12 dBFS
// sine a little at 0 dB, and 12 dB of drive calls for about -9.68 dB.
TEST_P (MakeupUnitValues, SoftCurveWithoutFiltering)
{
    const auto c = GetParam();
    const double gain =
        computeSaturatorMakeupGainFine (dbToGain (c.driveDb), 0.0, 0.0, 1.0, flatWeights(), bases().fine);
    EXPECT_NEAR (gain, c.expected, 5e-5);
}

INSTANTIATE_TEST_SUITE_P (Table, MakeupUnitValues, ::testing::Values (UnitCase{0.0, 1.0233}, UnitCase{12.0, 0.3282}));

TEST (MakeupUnitValues, TwelveDecibelsOfDriveCallsForMinusNinePointSixEight)
{
    const double gain = computeSaturatorMakeupGainFine (dbToGain (12.0), 0.0, 0.0, 1.0, flatWeights(), bases().fine);
    EXPECT_NEAR (20.0 * std::log10 (gain), -9.68, 0.005);
}

// ---------------------------------------------------------------------------------------------

class MakeupKeepsLevel : public ::testing::TestWithParam<std::tuple<double, double, double>>
{
};

// The made-up sine leaves the shaper at the RMS it came in with. The reference is sampled
// independently (64 times finer, off the analysis grid); through the drive control's range the
// 1024-point analysis resolves the clipped edges to within 5e-5 (0.0004 dB).
TEST_P (MakeupKeepsLevel, SineLeavesTheShaperAtItsInputRms)
{
    const auto [driveDb, bias, shape] = GetParam();
    const double drive = dbToGain (driveDb);
    const double gain = computeSaturatorMakeupGainFine (drive, bias, shape, 1.0, flatWeights(), bases().fine);
    const double rms = acRms (shapedPeriod (drive, bias, shape, 1.0, 1 << 16, 0.1234));
    EXPECT_NEAR (gain * rms / referenceRms, 1.0, 5e-5);
}

INSTANTIATE_TEST_SUITE_P (DriveBiasShape, MakeupKeepsLevel,
                          ::testing::Combine (::testing::Values (0.0, 6.0, 12.0, 24.0, 36.0, 48.0),
                                              ::testing::Values (-1.0, -0.4, 0.0, 0.5, 1.0),
                                              ::testing::Values (0.0, 0.3, 0.7, 1.0)));

// The groove adds up to 15 dB on top of full drive: the edges of the nearly square wave are
// then only a few analysis points wide, and the level holds to 1e-3 (0.009 dB).
TEST (MakeupKeepsLevel, HoldsAtFullDrivePlusGroove)
{
    for (const double bias : {-1.0, 0.0, 0.5})
        for (const double shape : {0.0, 0.5, 1.0})
        {
            const double drive = dbToGain (63.0);
            const double gain = computeSaturatorMakeupGainFine (drive, bias, shape, 1.0, flatWeights(), bases().fine);
            const double rms = acRms (shapedPeriod (drive, bias, shape, 1.0, 1 << 16, 0.1234));
            EXPECT_NEAR (gain * rms / referenceRms, 1.0, 1e-3) << bias << " " << shape;
        }
}

TEST (MakeupKeepsLevel, EmphasisGainActsAsDriveOnTheTone)
{
    for (const double emphasis : {0.5, 1.0, 1.7, 3.2})
    {
        const double drive = dbToGain (9.0);
        const double gain = computeSaturatorMakeupGainFine (drive, 0.3, 0.4, emphasis, flatWeights(), bases().fine);
        const double rms = acRms (shapedPeriod (drive, 0.3, 0.4, emphasis, 1 << 16, 0.31));
        EXPECT_NEAR (gain * rms / referenceRms, 1.0, 5e-5) << emphasis;
    }
}

// The audio's own path at 48 kHz and 8x: a 1 kHz sine driven, upsampled, shaped, decimated and
// made up comes out at its input level. Soft curves only, whose harmonics above 20 kHz (which
// the decimator removes and the analysis counts) are far below the passband ripple of two
// filter passes, 0.003 dB.
TEST (MakeupKeepsLevel, ThroughTheOversampledShaper)
{
    const double rate = 48000.0;
    for (const double driveDb : {0.0, 6.0, 12.0})
        for (const double bias : {0.0, 0.4})
        {
            OversamplingStage stage;
            ASSERT_TRUE (stage.prepare (rate, 8));
            const double drive = dbToGain (driveDb);
            const auto curve = SaturatorCurve::forShape (0.0);
            const double offset = curve (0.6 * bias);
            const double gain = computeSaturatorMakeupGainFine (drive, bias, 0.0, 1.0, flatWeights(), bases().fine);

            const int start = 480;
            const int count = 4800; // whole periods of 1 kHz
            std::vector<double> out;
            double sub[OversamplingStage::maxFactor];
            for (int n = 0; n < start + count; ++n)
            {
                stage.upsample (drive * referenceAmplitude * std::sin (2.0 * pi * 1000.0 * n / rate), sub);
                for (int k = 0; k < 8; ++k)
                    sub[k] = curve (sub[k] + 0.6 * bias) - offset;
                const double y = gain * stage.downsample (sub);
                if (n >= start)
                    out.push_back (y);
            }
            EXPECT_NEAR (20.0 * std::log10 (acRms (out) / referenceRms), 0.0, 0.003) << driveDb << " dB, bias " << bias;
        }
}

// ---------------------------------------------------------------------------------------------

struct WeightCase
{
    const char* name;
    double driveDb;
    double bias;
    double shape;
    HarmonicWeights weights;
};

HarmonicWeights weightsFrom (double (*f) (int))
{
    HarmonicWeights w;
    for (int h = 1; h <= 16; ++h)
        w[(size_t) h - 1] = f (h);
    return w;
}

std::vector<WeightCase> weightCases()
{
    return {
        {"FundamentalOnly", 12.0, 0.0, 0.3, weightsFrom ([] (int h) { return h == 1 ? 1.0 : 0.0; })},
        {"SecondOnly", 12.0, 0.5, 0.3, weightsFrom ([] (int h) { return h == 2 ? 1.0 : 0.0; })},
        {"ThirdOnly", 18.0, -0.2, 0.6, weightsFrom ([] (int h) { return h == 3 ? 1.0 : 0.0; })},
        {"EvenOnly", 20.0, 0.7, 0.5, weightsFrom ([] (int h) { return h % 2 == 0 ? 1.0 : 0.0; })},
        {"RestAboveSixteenth", 30.0, 0.2, 1.0, weightsFrom ([] (int h) { return h == 16 ? 1.0 : 0.0; })},
        {"Lowpass", 24.0, 0.3, 0.8,
         weightsFrom ([] (int h) { return 1.0 / std::sqrt (1.0 + std::pow (h / 7.0, 2.0)); })},
        {"Shelf", 6.0, -0.6, 0.2, weightsFrom ([] (int h) { return 0.5 + 0.5 / h; })},
        {"Rising", 15.0, 1.0, 0.4, weightsFrom ([] (int h) { return 0.2 + 0.1 * h; })},
    };
}

void PrintTo (const WeightCase& c, std::ostream* os) { *os << c.name; }

class MakeupWeights : public ::testing::TestWithParam<WeightCase>
{
};

TEST_P (MakeupWeights, FollowsTheWeightedHarmonicPower)
{
    const auto c = GetParam();
    const double drive = dbToGain (c.driveDb);
    const double expected = expectedGain (drive, c.bias, c.shape, 1.0, c.weights);
    const double gain = computeSaturatorMakeupGainFine (drive, c.bias, c.shape, 1.0, c.weights, bases().fine);
    EXPECT_NEAR (gain / expected, 1.0, 1e-6);
}

TEST_P (MakeupWeights, ScalingEveryWeightScalesTheGainInversely)
{
    const auto c = GetParam();
    auto scaled = c.weights;
    for (auto& w : scaled)
        w *= 2.5;
    const double drive = dbToGain (c.driveDb);
    for (const auto* basis : {&bases().fine, &bases().coarse})
        EXPECT_NEAR (computeSaturatorMakeupGainFine (drive, c.bias, c.shape, 1.0, scaled, *basis) * 2.5,
                     computeSaturatorMakeupGainFine (drive, c.bias, c.shape, 1.0, c.weights, *basis), 1e-12);
}

TEST_P (MakeupWeights, MirroredBiasGivesTheSameGain)
{
    // The curve is odd, so bias -w shapes the mirror image of bias w: same powers.
    const auto c = GetParam();
    const double drive = dbToGain (c.driveDb);
    EXPECT_NEAR (computeSaturatorMakeupGainFine (drive, -c.bias, c.shape, 1.0, c.weights, bases().fine),
                 computeSaturatorMakeupGainFine (drive, c.bias, c.shape, 1.0, c.weights, bases().fine), 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Table, MakeupWeights, ::testing::ValuesIn (weightCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (MakeupWeights, EqualWeightsGiveTheSameGainWithOrWithoutHarmonicSums)
{
    // The coarse form skips the sums for equal weights; the fine rule on the same 64 points
    // does them. Both must agree.
    for (const double w : {1.0, 0.8, 1.9})
        for (const double driveDb : {0.0, 12.0, 30.0})
            for (const double bias : {0.0, 0.45})
            {
                const double drive = dbToGain (driveDb);
                const auto weights = flatWeights (w);
                EXPECT_NEAR (computeSaturatorMakeupGain (drive, bias, 0.6, 1.0, weights, bases().coarse),
                             computeSaturatorMakeupGainFine (drive, bias, 0.6, 1.0, weights, bases().coarse), 1e-12)
                    << w << " " << driveDb << " " << bias;
            }
}

TEST (MakeupWeights, ZeroBiasMatchesAVanishingBias)
{
    for (const double driveDb : {0.0, 12.0, 36.0})
    {
        const double drive = dbToGain (driveDb);
        EXPECT_NEAR (computeSaturatorMakeupGainFine (drive, 0.0, 0.5, 1.0, flatWeights(), bases().fine),
                     computeSaturatorMakeupGainFine (drive, 1e-9, 0.5, 1.0, flatWeights(), bases().fine), 1e-8);
    }
}

TEST (MakeupWeights, AnalysisThatCannotMeasureReturnsUnity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto& fine = bases().fine;
    EXPECT_EQ (computeSaturatorMakeupGainFine (nan, 0.0, 0.0, 1.0, flatWeights(), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, nan, 0.0, 1.0, flatWeights(), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, 0.0, 0.0, nan, flatWeights(), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, 0.0, 0.0, 1.0, flatWeights (inf), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGainFine (0.0, 0.0, 0.0, 1.0, flatWeights(), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, 0.0, 0.0, 1.0, flatWeights (0.0), fine), 1.0);
    EXPECT_EQ (computeSaturatorMakeupGain (2.0, 0.0, 0.0, 1.0, flatWeights (nan), bases().coarse), 1.0);
    // A NaN shape falls to the soft curve.
    EXPECT_EQ (computeSaturatorMakeupGainFine (2.0, 0.0, nan, 1.0, flatWeights(), fine),
               computeSaturatorMakeupGainFine (2.0, 0.0, 0.0, 1.0, flatWeights(), fine));
}

TEST (SaturatorCurve, ReachesItsLimitsInsteadOfCollapsingWhenThePowerOverflows)
{
    for (const double shape : {0.0, 0.5, 1.0})
    {
        const auto curve = SaturatorCurve::forShape (shape);
        EXPECT_NEAR (curve (1e200), 1.0, 1e-12);
        EXPECT_NEAR (curve (-1e200), -1.0, 1e-12);
        EXPECT_NEAR (curve (1e6), 1.0, 1e-6);
        EXPECT_EQ (curve (0.0), 0.0);
    }
    EXPECT_EQ (SaturatorCurve::forShape (0.0).k, 2.0);
    EXPECT_EQ (SaturatorCurve::forShape (1.0).k, 16.0);
    EXPECT_EQ (SaturatorCurve::forShape (-3.0).k, 2.0);
    EXPECT_EQ (SaturatorCurve::forShape (7.0).k, 16.0);
}

// ---------------------------------------------------------------------------------------------

namespace
{
struct Transition
{
    double driveStartDb, driveEndDb;
    double biasStart, biasEnd;
    double shapeStart, shapeEnd;
};

// Builds a transition the way a channel does: the makeup in use is the precise gain of the
// start settings, the target the precise gain of the end settings.
SaturatorMakeup startTransition (const Transition& t, int length)
{
    const auto weights = flatWeights();
    SaturatorMakeup makeup;
    makeup.setRampLength (length);
    makeup.setImmediately (computeSaturatorMakeupGainFine (dbToGain (t.driveStartDb), t.biasStart, t.shapeStart, 1.0,
                                                           weights, bases().fine));
    const double target =
        computeSaturatorMakeupGainFine (dbToGain (t.driveEndDb), t.biasEnd, t.shapeEnd, 1.0, weights, bases().fine);
    makeup.buildMakeupTable (dbToGain (t.driveStartDb), dbToGain (t.driveEndDb), t.biasStart, t.biasEnd, t.shapeStart,
                             t.shapeEnd, target, 1.0, weights, bases().coarse);
    return makeup;
}

// Settings at table point j of a transition: drive-led paths are spaced evenly in decibels of
// drive (the drive gain, moving linearly, reaches start * e^(j r / 16)), the others evenly in time.
struct PathPoint
{
    double fraction, drive, bias, shape;
};

PathPoint pathPoint (const SaturatorMakeup& makeup, const Transition& t, int j)
{
    const double x0 = dbToGain (t.driveStartDb);
    const double x1 = dbToGain (t.driveEndDb);
    const double r = std::log (x1 / x0);
    const double q = makeup.makeupFollowsDrive ? (std::exp (r * j / 16.0) - 1.0) / (std::exp (r) - 1.0) : j / 16.0;
    return {q, x0 + (x1 - x0) * q, t.biasStart + (t.biasEnd - t.biasStart) * q,
            t.shapeStart + (t.shapeEnd - t.shapeStart) * q};
}

Ramp rampBetween (double from, double to, int length)
{
    Ramp ramp;
    ramp.setLength (length);
    ramp.snapTo (from);
    ramp.retarget (to);
    ramp.restart();
    return ramp;
}
} // namespace

TEST (MakeupTable, IsPinnedToTheGainInUseAndThePreciseTarget)
{
    const auto makeup = startTransition ({0.0, 24.0, 0.0, 0.3, 0.2, 0.6}, 960);
    const double start = computeSaturatorMakeupGainFine (1.0, 0.0, 0.2, 1.0, flatWeights(), bases().fine);
    const double target = computeSaturatorMakeupGainFine (dbToGain (24.0), 0.3, 0.6, 1.0, flatWeights(), bases().fine);
    EXPECT_EQ (makeup.makeupTable[0], start);
    EXPECT_EQ (makeup.makeupTable[16], target);
    EXPECT_EQ (makeup.makeupCurrent, start);
    EXPECT_EQ (makeup.makeupTarget, target);
    EXPECT_EQ (makeup.makeupRemaining, 960);
    EXPECT_TRUE (makeup.isMoving());
}

TEST (MakeupTable, DriveChangesRunByDriveAndOtherChangesByTime)
{
    const auto byDrive = startTransition ({0.0, 24.0, 0.0, 0.0, 0.0, 0.0}, 960);
    EXPECT_TRUE (byDrive.makeupFollowsDrive);
    EXPECT_NEAR (byDrive.makeupLogRatio, std::log (dbToGain (24.0)), 1e-12);
    EXPECT_EQ (byDrive.makeupStartDrive, 1.0);

    const auto byTime = startTransition ({12.0, 12.0, 0.0, 0.0, 0.0, 1.0}, 960);
    EXPECT_FALSE (byTime.makeupFollowsDrive);

    const auto biasOnly = startTransition ({6.0, 6.0, -0.5, 0.5, 0.3, 0.3}, 960);
    EXPECT_FALSE (biasOnly.makeupFollowsDrive);
}

void PrintTo (const Transition& t, std::ostream* os)
{
    *os << "drive " << t.driveStartDb << ".." << t.driveEndDb << " dB, bias " << t.biasStart << ".." << t.biasEnd
        << ", shape " << t.shapeStart << ".." << t.shapeEnd;
}

class MakeupTransition : public ::testing::TestWithParam<Transition>
{
};

// Each table point stands for the settings at its point of the path; the cheap analysis with
// its end corrections stays within 0.5 % (0.04 dB) of the precise gain there, the 64-point
// analysis' own accuracy over the control range.
TEST_P (MakeupTransition, TablePointsTrackThePreciseGainAlongThePath)
{
    const auto t = GetParam();
    const auto makeup = startTransition (t, 960);
    for (int j = 0; j <= 16; ++j)
    {
        const auto p = pathPoint (makeup, t, j);
        const double precise =
            computeSaturatorMakeupGainFine (p.drive, p.bias, p.shape, 1.0, flatWeights(), bases().fine);
        EXPECT_NEAR (makeup.makeupTable[(size_t) j] / precise, 1.0, 5e-3) << j;
    }
}

namespace
{
// The table position of a transition after n samples: the drive gain's share of the way in
// decibels when drive-led, else the share of the time.
double positionOf (const SaturatorMakeup& makeup, double drive, int n)
{
    const double o = makeup.makeupFollowsDrive ? std::log (drive / makeup.makeupStartDrive) / makeup.makeupLogRatio
                                               : (double) n / makeup.makeupRampLength;
    return std::clamp (o, 0.0, 1.0);
}

double largestTableStep (const SaturatorMakeup& makeup)
{
    double step = 0.0;
    for (int j = 0; j < 16; ++j)
        step = std::max (step, std::abs (makeup.makeupTable[(size_t) j + 1] - makeup.makeupTable[(size_t) j]));
    return step;
}
} // namespace

// The cheap curve is corrected by a factor that runs linearly in the path fraction from
// (gain in use / cheap start) to (precise target / cheap end).
TEST_P (MakeupTransition, CorrectionBlendsLinearlyFromStartToEnd)
{
    const auto t = GetParam();
    const auto makeup = startTransition (t, 960);
    std::array<double, 17> cheap{};
    std::array<double, 17> q{};
    for (int j = 0; j <= 16; ++j)
    {
        const auto p = pathPoint (makeup, t, j);
        q[(size_t) j] = p.fraction;
        cheap[(size_t) j] = computeSaturatorMakeupGain (p.drive, p.bias, p.shape, 1.0, flatWeights(), bases().coarse);
    }
    const double v = makeup.makeupCurrent / cheap[0];
    const double c = makeup.makeupTarget / cheap[16];
    for (int j = 1; j < 16; ++j)
        EXPECT_NEAR (makeup.makeupTable[(size_t) j] / cheap[(size_t) j], v + (c - v) * q[(size_t) j], 1e-12) << j;
}

// Run beside the drive ramp as the sample loop does: the gain follows the precise gain of the
// momentary settings, never moves faster than the table's steepest interval allows for the
// position's own move, and lands exactly on the target at the last sample.
TEST_P (MakeupTransition, GainGlidesOntoTheTargetBesideTheDriveRamp)
{
    const auto t = GetParam();
    const int length = 960;
    auto makeup = startTransition (t, length);
    auto drive = rampBetween (dbToGain (t.driveStartDb), dbToGain (t.driveEndDb), length);
    auto bias = rampBetween (t.biasStart, t.biasEnd, length);
    auto shape = rampBetween (t.shapeStart, t.shapeEnd, length);

    const double slope = 16.0 * largestTableStep (makeup);
    double previous = makeup.makeupCurrent;
    double previousPosition = 0.0;
    for (int n = 1; n <= length; ++n)
    {
        const double x = drive.advance();
        const double w = bias.advance();
        const double a = shape.advance();
        const double g = makeup.advance (x);
        const double position = n == length ? 1.0 : positionOf (makeup, x, n);
        if (n % 40 == 0)
        {
            const double precise = computeSaturatorMakeupGainFine (x, w, a, 1.0, flatWeights(), bases().fine);
            EXPECT_NEAR (g / precise, 1.0, 5e-3) << n;
        }
        EXPECT_LE (std::abs (g - previous), slope * std::abs (position - previousPosition) * (1.0 + 1e-9) + 1e-15) << n;
        previous = g;
        previousPosition = position;
    }
    EXPECT_EQ (makeup.makeupCurrent, makeup.makeupTarget);
    EXPECT_FALSE (makeup.isMoving());
    EXPECT_EQ (makeup.advance (12345.0), makeup.makeupTarget);
}

INSTANTIATE_TEST_SUITE_P (
    Paths, MakeupTransition,
    ::testing::Values (Transition{0.0, 24.0, 0.0, 0.0, 0.0, 0.0}, Transition{24.0, 0.0, 0.0, 0.0, 0.5, 0.5},
                       Transition{12.0, 12.0, 0.0, 0.0, 0.0, 1.0}, Transition{6.0, 6.0, -0.8, 0.6, 0.3, 0.3},
                       Transition{3.0, 40.0, 0.1, 0.5, 0.2, 0.9}, Transition{18.0, 18.0, 0.0, 0.0, 0.0, 0.0}));

TEST (MakeupTransition, TimeLedPositionsHitTheTablePoints)
{
    // With 960 samples, sample 60 j of a time-led transition sits exactly on table point j.
    const int length = 960;
    auto makeup = startTransition ({12.0, 12.0, 0.0, 0.4, 0.0, 1.0}, length);
    ASSERT_FALSE (makeup.makeupFollowsDrive);
    const auto table = makeup.makeupTable;
    for (int n = 1; n < length; ++n)
    {
        const double g = makeup.advance (dbToGain (12.0));
        if (n % 60 == 0)
        {
            EXPECT_EQ (g, table[(size_t) (n / 60)]) << n;
        }
    }
    EXPECT_EQ (makeup.advance (dbToGain (12.0)), makeup.makeupTarget);
}

TEST (MakeupTransition, DriveLedPositionFollowsTheDriveNotTheClock)
{
    // A drive that stops half way (in decibels) holds the gain on the middle table point.
    auto makeup = startTransition ({0.0, 24.0, 0.0, 0.0, 0.0, 0.0}, 960);
    ASSERT_TRUE (makeup.makeupFollowsDrive);
    const double halfway = dbToGain (12.0);
    for (int n = 1; n < 900; ++n)
        EXPECT_NEAR (makeup.advance (halfway), makeup.makeupTable[8], 1e-12) << n;
}

TEST (MakeupTransition, ASecondChangeFiveMillisecondsInStartsFromTheGainInUse)
{
    const double rate = 48000.0;
    const int length = Ramp::lengthFor (rate);
    const auto weights = flatWeights();
    auto makeup = startTransition ({0.0, 24.0, 0.0, 0.0, 0.0, 0.0}, length);
    auto drive = rampBetween (1.0, dbToGain (24.0), length);

    double previous = makeup.makeupCurrent;
    for (int n = 0; n < (int) (0.005 * rate); ++n)
        previous = makeup.advance (drive.advance());
    ASSERT_NE (previous, makeup.makeupTable[0]);

    // New settings: drive back down to 6 dB and a harder shape, from where the ramps are now.
    const double driveNow = drive.current;
    const double target = computeSaturatorMakeupGainFine (dbToGain (6.0), 0.0, 0.8, 1.0, weights, bases().fine);
    makeup.buildMakeupTable (driveNow, dbToGain (6.0), 0.0, 0.0, 0.0, 0.8, target, 1.0, weights, bases().coarse);
    EXPECT_EQ (makeup.makeupTable[0], previous);
    EXPECT_EQ (makeup.makeupRemaining, length);
    ASSERT_TRUE (makeup.makeupFollowsDrive);
    drive.retarget (dbToGain (6.0));
    drive.restart();

    // The first sample of the new transition moves off the gain in use by no more than the
    // new table allows for one sample's move of the position: no jump.
    const double x = drive.advance();
    const double g = makeup.advance (x);
    EXPECT_LE (std::abs (g - previous), 16.0 * largestTableStep (makeup) * positionOf (makeup, x, 1) * (1.0 + 1e-9));
    EXPECT_LT (std::abs (g - previous), 0.01 * std::abs (target - previous));

    for (int n = 1; n < length; ++n)
        previous = makeup.advance (drive.advance());
    EXPECT_EQ (previous, target);
}

TEST (MakeupTransition, FreshStateAndImmediateGainHoldStill)
{
    SaturatorMakeup makeup;
    EXPECT_EQ (makeup.makeupCurrent, 1.0);
    EXPECT_EQ (makeup.makeupTarget, 1.0);
    EXPECT_FALSE (makeup.isMoving());
    EXPECT_EQ (makeup.advance (3.0), 1.0);

    makeup.setRampLength (960);
    makeup.setImmediately (0.42);
    EXPECT_FALSE (makeup.isMoving());
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (makeup.advance (1.0 + n), 0.42);
}

TEST (MakeupTransition, NonFiniteDriveHoldsTheStartOfTheTable)
{
    auto makeup = startTransition ({0.0, 24.0, 0.0, 0.0, 0.0, 0.0}, 960);
    EXPECT_EQ (makeup.advance (std::numeric_limits<double>::quiet_NaN()), makeup.makeupTable[0]);
    EXPECT_TRUE (std::isfinite (makeup.advance (-1.0)));

    // A transition out of a drive gain of 0 cannot be led by its logarithm; it runs by time.
    SaturatorMakeup fromSilence;
    fromSilence.setRampLength (960);
    fromSilence.buildMakeupTable (0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.7, 1.0, flatWeights(), bases().coarse);
    EXPECT_FALSE (fromSilence.makeupFollowsDrive);
    for (const double g : fromSilence.makeupTable)
        EXPECT_TRUE (std::isfinite (g));
    for (int n = 0; n < 960; ++n)
        ASSERT_TRUE (std::isfinite (fromSilence.advance (2.0 * n / 960.0))) << n;
    EXPECT_EQ (fromSilence.makeupCurrent, 0.7);
}
