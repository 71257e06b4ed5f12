// The saturator's vectorised loop against the plain per-sample chain: the curve's own logarithm
// and exponential to a few ulp of the exact curve, and the whole chain, over long random signals
// with settings automated all the way through, within 1e-12 of the per-sample chain. The ways
// the engine reorders work (two channels side by side, AVX2 or SSE2 vectors) give the same bits.
#include "PerSampleSaturator.h"

#include "engine/ChannelSaturator.h"
#include "engine/SaturatorCurve.h"
#include "engine/SimdSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr int controlStep = 240;

struct Random
{
    std::mt19937_64 engine;

    explicit Random (uint64_t seed) : engine (seed) {}

    double uniform() { return (double) (engine() >> 11) * 0x1p-53; }
    double between (double lo, double hi) { return lo + (hi - lo) * uniform(); }
    bool chance (double p) { return uniform() < p; }
    int below (int n) { return (int) (engine() % (uint64_t) n); }
};

// The AVX2 choice for the stages prepared in its lifetime; the machine's own choice after.
struct KernelChoice
{
    explicit KernelChoice (bool wide) { simd::setAvx2Allowed (wide); }
    ~KernelChoice() { simd::setAvx2Allowed (true); }
};

std::string scientific (double v)
{
    std::ostringstream text;
    text << v;
    return text.str();
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Distance in units of the last place of the exact value.
double ulpsFrom (double value, long double exact)
{
    const double rounded = (double) exact;
    const double ulp = std::nextafter (std::abs (rounded), std::numeric_limits<double>::infinity()) - std::abs (rounded);
    return (double) (std::abs ((long double) value - exact) / (long double) ulp);
}

long double exactCurve (double x, double k)
{
    const long double a = std::abs ((long double) x);
    const long double kl = k;
    // Above 1 in the form that keeps the power finite.
    const long double y = a <= 1.0L ? a / powl (1.0L + powl (a, kl), 1.0L / kl)
                                    : powl (1.0L + powl (a, -kl), -1.0L / kl);
    return x < 0.0 ? -y : y;
}

std::vector<double> curveInputs()
{
    std::vector<double> xs;
    Random random (7);
    for (int i = 0; i < 20000; ++i)
        xs.push_back (random.between (-4.0, 4.0));
    for (int i = 0; i < 20000; ++i)
    {
        const double magnitude = std::pow (10.0, random.between (-30.0, 30.0));
        xs.push_back (random.chance (0.5) ? magnitude : -magnitude);
    }
    for (double x : { 1.0, -1.0, 0.5, 2.0, 1.0 + DBL_EPSILON, 1.0 - DBL_EPSILON / 2, 0x1p-64, 0x1p64, 1e-300, 1e300 })
        xs.push_back (x);
    return xs;
}

// Every shape the control can reach runs through the general curve except the two ends.
const double curveExponents[] = { 2.0, 2.0000001, 2.3, 3.0, 4.0, 5.66, 7.9, 8.0, 11.3, 15.99, 16.0 };
} // namespace

TEST (SaturatorCurveAccuracy, StaysWithinAFewUlpOfTheExactCurve)
{
    const auto xs = curveInputs();
    double worst = 0.0;
    for (const double k : curveExponents)
    {
        SaturatorCurve curve;
        curve.k = k;
        curve.inverseK = 1.0 / k;
        for (const double x : xs)
        {
            const double y = curve (x);
            const double ulps = ulpsFrom (y, exactCurve (x, k));
            worst = std::max (worst, ulps);
            ASSERT_LE (ulps, 4.0) << "k " << k << " x " << x << " gives " << y;
        }
    }
    // The figure the chain's bound rests on.
    RecordProperty ("worstUlps", scientific (worst));
}

TEST (SaturatorCurveAccuracy, EdgeValuesKeepTheCurvesMeaning)
{
    for (const double k : curveExponents)
    {
        SaturatorCurve curve;
        curve.k = k;
        curve.inverseK = 1.0 / k;
        const double inf = std::numeric_limits<double>::infinity();
        EXPECT_TRUE (std::isnan (curve (std::numeric_limits<double>::quiet_NaN())));
        EXPECT_EQ (curve (inf), 1.0);
        EXPECT_EQ (curve (-inf), -1.0);
        EXPECT_EQ (curve (DBL_MAX), 1.0);
        EXPECT_EQ (curve (-DBL_MAX), -1.0);
        EXPECT_TRUE (sameBits (curve (0.0), 0.0));
        EXPECT_TRUE (sameBits (curve (-0.0), -0.0));
        // Far below the knee the curve is the identity to double precision, subnormals included.
        for (const double tiny : { 1e-30, -1e-30, DBL_MIN, 4.9e-324, -4.9e-324 })
            EXPECT_EQ (curve (tiny), tiny) << "k " << k;
    }
}

// A run of values gives exactly what one value at a time gives, for either vector width.
TEST (SaturatorCurveAccuracy, RunsGiveTheSameBitsAsSingleValuesOnEitherWidth)
{
    auto xs = curveInputs();
    xs.push_back (std::numeric_limits<double>::quiet_NaN());
    xs.push_back (std::numeric_limits<double>::infinity());
    xs.push_back (-0.0);
    const double offset = 0.24;
    for (const bool wide : { false, true })
    {
        KernelChoice choice (wide);
        if (wide && ! simd::useAvx2())
            continue;
        for (const double k : curveExponents)
        {
            SaturatorCurve curve;
            curve.k = k;
            curve.inverseK = 1.0 / k;
            const double rest = curve (offset);
            std::vector<double> out (xs.size());
            // An odd length, so every loop tail runs too.
            curve.shapeRun (offset, rest, xs.data(), out.data(), (int) xs.size(), wide);
            for (size_t i = 0; i < xs.size(); ++i)
            {
                const double single = curve (xs[i] + offset) - rest;
                ASSERT_TRUE (sameBits (out[i], single) || (std::isnan (out[i]) && std::isnan (single)))
                    << "wide " << wide << " k " << k << " x " << xs[i];
            }
        }
    }
}

// With an exponent per value, as while the shape glides, each value is still exactly what a
// curve of its own exponent gives, in place too.
TEST (SaturatorCurveAccuracy, ExponentPerValueGivesEachCurvesOwnBits)
{
    auto xs = curveInputs();
    xs.push_back (std::numeric_limits<double>::quiet_NaN());
    std::vector<double> k (xs.size()), inverseK (xs.size());
    Random random (11);
    for (size_t i = 0; i < xs.size(); ++i)
    {
        const auto curve = SaturatorCurve::forShape (random.uniform());
        k[i] = curve.k;
        inverseK[i] = curve.inverseK;
    }
    for (const bool wide : { false, true })
    {
        KernelChoice choice (wide);
        if (wide && ! simd::useAvx2())
            continue;
        std::vector<double> out (xs.size());
        SaturatorCurve::evaluateRun (k.data(), inverseK.data(), xs.data(), out.data(), (int) xs.size(), wide);
        auto inPlace = xs;
        SaturatorCurve::evaluateRun (k.data(), inverseK.data(), inPlace.data(), inPlace.data(), (int) xs.size(), wide);
        for (size_t i = 0; i < xs.size(); ++i)
        {
            SaturatorCurve curve;
            curve.k = k[i];
            curve.inverseK = inverseK[i];
            const double single = curve (xs[i]);
            ASSERT_TRUE (sameBits (out[i], single) || (std::isnan (out[i]) && std::isnan (single)))
                << "wide " << wide << " k " << k[i] << " x " << xs[i];
            ASSERT_TRUE (sameBits (inPlace[i], out[i]) || std::isnan (out[i]));
        }
    }
}

//==============================================================================
namespace
{
// Both channels of a long run, and the band meters after each sub-block.
struct ChainRun
{
    std::vector<double> left, right;
    std::vector<double> meters;
};

// One automation draw: a mostly small change of some controls, sometimes a jump to an end of
// a range, where the closed-form knees and the on/off ramps take over.
SaturatorSettings automate (SaturatorSettings s, Random& random)
{
    auto move = [&] (double& v, double lo, double hi)
    {
        if (random.chance (0.15))
            v = random.chance (0.5) ? lo : hi;
        else if (random.chance (0.4))
            v = std::min (hi, std::max (lo, v + random.between (-0.1, 0.1) * (hi - lo)));
    };
    move (s.drive, 0.0, 48.0);
    move (s.bias, -1.0, 1.0);
    move (s.tone, -1.0, 1.0);
    move (s.mix, 0.0, 1.0);
    move (s.outGain, -18.0, 18.0);
    move (s.shape, 0.0, 1.0);
    move (s.character, -1.0, 1.0);
    move (s.cutter, 0.0, 1.0);
    move (s.air, 0.0, 1.0);
    if (random.chance (0.3))
        s.groovePosition = SaturatorSettings::roundGroovePosition (random.chance (0.2) ? 0.0 : random.uniform());
    if (random.chance (0.05))
        s.cycleModel = ! s.cycleModel;
    return s;
}

struct Scenario
{
    int factor;
    uint64_t seed;
    int seconds;
};

// The input, duck gains and settings of a scenario, drawn the same for every run of it.
struct ScenarioDriver
{
    explicit ScenarioDriver (const Scenario& sc) : scenario (sc), random (sc.seed), automation (sc.seed + 1)
    {
        settings.drive = 18.0;
        settings.shape = 0.6;
        settings.bias = 0.3;
        settings.air = 0.5;
        settings.cutter = 0.4;
        settings.character = 0.5;
        settings.cycleModel = true;
        settings.oversamplingFactor = sc.factor;
    }

    int length() const { return scenario.seconds * (int) fs; }

    // Noise plus a sine, their level changing now and then, loud bursts included.
    void fill (std::vector<double>& left, std::vector<double>& right)
    {
        left.resize ((size_t) length());
        right.resize ((size_t) length());
        double level = 0.3, phase = 0.0, lowLeft = 0.0, lowRight = 0.0;
        for (int i = 0; i < length(); ++i)
        {
            if (i % 4800 == 0)
                level = random.chance (0.1) ? 4.0 : random.between (0.0, 1.0);
            phase += 2.0 * 3.141592653589793 * 220.0 / fs;
            lowLeft += 0.2 * (random.between (-1.0, 1.0) - lowLeft);
            lowRight += 0.2 * (random.between (-1.0, 1.0) - lowRight);
            left[(size_t) i] = level * (0.5 * std::sin (phase) + lowLeft);
            right[(size_t) i] = level * (0.5 * std::sin (1.5 * phase) + lowRight);
        }
    }

    const Scenario scenario;
    Random random;
    Random automation;
    SaturatorSettings settings;
};

template <typename Sat, typename Process>
ChainRun runChain (const Scenario& scenario, Process&& process)
{
    ScenarioDriver driver (scenario);
    ChainRun run;
    driver.fill (run.left, run.right);

    Sat left, right;
    left.prepare (fs, driver.settings);
    right.prepare (fs, driver.settings);

    std::vector<double> duck ((size_t) controlStep, 1.0);
    Random blocks (scenario.seed + 2);
    for (int start = 0; start < driver.length(); start += controlStep)
    {
        const auto s = automate (driver.settings, driver.automation);
        driver.settings = s;
        left.setSettings (s, nullptr);
        right.setSettings (s, &left);

        // Duck gains: unity, absent, or gliding.
        const int duckMode = driver.automation.below (3);
        double gain = driver.automation.between (0.1, 1.0);
        const double glide = driver.automation.between (0.99, 1.01);
        for (auto& d : duck)
        {
            d = duckMode == 0 ? 1.0 : std::min (1.0, gain);
            gain *= glide;
        }

        // Sub-blocks of random length inside the step, as host blocks split control steps.
        const int stepLength = std::min (controlStep, driver.length() - start);
        for (int p = 0; p < stepLength;)
        {
            const int n = std::min (stepLength - p, 1 + blocks.below (controlStep));
            process (left, right, run.left.data() + start + p, run.right.data() + start + p, n,
                     duckMode == 1 ? nullptr : duck.data() + p);
            for (int band = 0; band < ChannelSaturator::numBands; ++band)
            {
                run.meters.push_back (left.getBandMeanSquare (band));
                run.meters.push_back (right.getBandMeanSquare (band));
            }
            p += n;
        }
    }
    return run;
}

ChainRun runPerSample (const Scenario& scenario)
{
    return runChain<per_sample::Saturator> (scenario, [] (auto& l, auto& r, double* a, double* b, int n, const double* d)
    {
        l.process (a, n, d);
        r.process (b, n, d);
    });
}

ChainRun runEnginePair (const Scenario& scenario)
{
    return runChain<ChannelSaturator> (scenario, [] (auto& l, auto& r, double* a, double* b, int n, const double* d)
    {
        ChannelSaturator::processPair (l, r, a, b, n, d);
    });
}

ChainRun runEngineSingles (const Scenario& scenario)
{
    return runChain<ChannelSaturator> (scenario, [] (auto& l, auto& r, double* a, double* b, int n, const double* d)
    {
        l.process (a, n, d);
        r.process (b, n, d);
    });
}

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

bool allSameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

class SaturatorChainEquivalence : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SaturatorChainEquivalence, StaysWithinATrillionthOfThePerSampleChain)
{
    const Scenario scenario { GetParam(), 1000u + (uint64_t) GetParam(), 4 };
    const auto reference = runPerSample (scenario);
    const auto engine = runEnginePair (scenario);

    ASSERT_EQ (engine.left.size(), reference.left.size());
    double peak = 0.0;
    for (const double v : reference.left)
        peak = std::max (peak, std::abs (v));
    ASSERT_GT (peak, 0.1); // the run is loud enough to mean something

    const double leftError = largestDifference (engine.left, reference.left);
    const double rightError = largestDifference (engine.right, reference.right);
    EXPECT_LE (leftError, 1e-12);
    EXPECT_LE (rightError, 1e-12);
    ASSERT_EQ (engine.meters.size(), reference.meters.size());
    EXPECT_LE (largestDifference (engine.meters, reference.meters), 1e-12);
    RecordProperty ("largestError", scientific (std::max (leftError, rightError)));
}

// Two channels side by side, and either vector width, are only other orders of the same work.
TEST_P (SaturatorChainEquivalence, PairsAndVectorWidthsGiveTheSameBits)
{
    const Scenario scenario { GetParam(), 2000u + (uint64_t) GetParam(), 2 };
    ChainRun narrowPair, narrowSingles;
    {
        KernelChoice choice (false);
        narrowPair = runEnginePair (scenario);
        narrowSingles = runEngineSingles (scenario);
    }
    EXPECT_TRUE (allSameBits (narrowPair.left, narrowSingles.left));
    EXPECT_TRUE (allSameBits (narrowPair.right, narrowSingles.right));
    EXPECT_TRUE (allSameBits (narrowPair.meters, narrowSingles.meters));

    KernelChoice choice (true);
    if (! simd::useAvx2())
        GTEST_SKIP() << "this machine runs no AVX2";
    const auto widePair = runEnginePair (scenario);
    const auto wideSingles = runEngineSingles (scenario);
    EXPECT_TRUE (allSameBits (widePair.left, narrowPair.left));
    EXPECT_TRUE (allSameBits (widePair.right, narrowPair.right));
    EXPECT_TRUE (allSameBits (widePair.meters, narrowPair.meters));
    EXPECT_TRUE (allSameBits (wideSingles.left, narrowPair.left));
    EXPECT_TRUE (allSameBits (wideSingles.right, narrowPair.right));
}

INSTANTIATE_TEST_SUITE_P (Factors, SaturatorChainEquivalence, ::testing::Values (1, 2, 4, 8),
                          [] (const auto& info) { return "x" + std::to_string (info.param); });
