#include "engine/OversamplingStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

// Complex amplitude of the component at `freq` in x[start .. start + count): A e^(j phi) for
// A cos(w n + phi). The windows used hold whole cycles of every tone in play, so components
// at other frequencies do not leak into the estimate.
std::complex<double> toneAt (const std::vector<double>& x, int start, int count, double freq, double rate)
{
    std::complex<double> sum = 0.0;
    for (int n = 0; n < count; ++n)
        sum += x[(size_t) (start + n)] * std::polar (1.0, -2.0 * pi * freq * (double) n / rate);
    return sum * (2.0 / (double) count);
}

// The frequencies m fs -+ f below the oversampled Nyquist frequency: where zero-stuffing puts
// the images of a tone at f, and the tones that decimation folds back onto f.
std::vector<double> mirrorsOf (double f, double rate, int factor)
{
    std::vector<double> mirrors;
    for (int m = 1; m <= factor / 2; ++m)
        for (const double g : {m * rate - f, m * rate + f})
            if (g < factor * rate / 2.0)
                mirrors.push_back (g);
    return mirrors;
}

double passbandEdge (double rate) { return std::min (0.45 * rate, 20000.0); }

// Test tones on a 10 Hz grid: a window of rate / 10 samples then holds whole cycles of each.
double onGrid (double f) { return 10.0 * std::round (f / 10.0); }

struct RateFactor
{
    double rate;
    int factor;
};

void PrintTo (const RateFactor& c, std::ostream* os) { *os << c.rate << " Hz x" << c.factor; }

std::string caseName (const ::testing::TestParamInfo<RateFactor>& info)
{
    return std::to_string ((int) info.param.rate) + "Hz_x" + std::to_string (info.param.factor);
}

std::vector<RateFactor> allCases()
{
    std::vector<RateFactor> cases;
    for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (const int factor : {2, 4, 8})
            cases.push_back ({rate, factor});
    return cases;
}

// Tolerances. At 44.1 and 48 kHz the design's own figures hold: sub-samples of a constant
// within 5e-5, the decimated constant within 1e-8, and 80 dB of rejection less 1 dB for the
// empirical Kaiser length rule. At the higher rates the transition band is so wide that the
// half length drops to 8 .. 40 taps, where the rule is least accurate and the shortest designs
// reach about 76 dB: the stopband ripple there is taken as delta = 1.6e-4, a constant's
// sub-samples are held to about delta, the decimated constant to (factor - 1) delta^2 and the
// rejection to 75 dB. The passband allows two passes through the ripple, 0.003 dB (0.006 dB
// above 48 kHz, where the ripple near the passband edge roughly doubles).
struct Tolerances
{
    double subSampleDc;
    double outputDc;
    double rejectionDb;
    double passbandDb;
};

Tolerances tolerancesFor (const RateFactor& c)
{
    if (c.rate <= 48000.0)
        return {5e-5, 1e-8, 79.0, 0.003};
    const double delta = 1.6e-4;
    return {1.25 * delta, (double) (c.factor - 1) * delta * delta, 75.0, 0.006};
}

// Runs a host-rate signal through up- and downsampling; optionally keeps the sub-samples.
std::vector<double> roundTrip (OversamplingStage& stage, const std::vector<double>& in,
                               std::vector<double>* subSamples = nullptr)
{
    std::vector<double> out (in.size());
    double sub[OversamplingStage::maxFactor];
    for (size_t n = 0; n < in.size(); ++n)
    {
        stage.upsample (in[n], sub);
        if (subSamples != nullptr)
            subSamples->insert (subSamples->end(), sub, sub + stage.getFactor());
        out[n] = stage.downsample (sub);
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------

struct BesselCase
{
    double x;
    double expected;
    double tolerance;
};

void PrintTo (const BesselCase& c, std::ostream* os) { *os << "I0(" << c.x << ")"; }

class BesselI0Values : public ::testing::TestWithParam<BesselCase>
{
};

TEST_P (BesselI0Values, MatchesTabulatedValues)
{
    const auto c = GetParam();
    EXPECT_NEAR (besselI0 (c.x), c.expected, c.tolerance);
    EXPECT_EQ (besselI0 (-c.x), besselI0 (c.x));
}

// Published values of I0; 7.85726 is the window's beta for 80 dB.
INSTANTIATE_TEST_SUITE_P (Table, BesselI0Values,
                          ::testing::Values (BesselCase{0.0, 1.0, 0.0}, BesselCase{0.5, 1.0634833707413236, 1e-15},
                                             BesselCase{1.0, 1.2660658777520082, 1e-15},
                                             BesselCase{2.0, 2.2795853023360673, 1e-14},
                                             BesselCase{5.0, 27.239871823604442, 1e-12},
                                             BesselCase{7.85726, 374.16, 0.005},
                                             BesselCase{10.0, 2815.716628466254, 1e-9}));

TEST (BesselI0, AgreesWithTheLibraryFunctionAcrossTheWindowRange)
{
    for (double x = 0.0; x <= 12.0; x += 0.37)
        EXPECT_NEAR (besselI0 (x), std::cyl_bessel_i (0.0, x), 1e-14 * std::cyl_bessel_i (0.0, x)) << x;
}

// ---------------------------------------------------------------------------------------------

struct DesignCase
{
    double rate;
    int factor;
    int tapCount;
    int latency;
};

void PrintTo (const DesignCase& c, std::ostream* os) { *os << c.rate << " Hz x" << c.factor; }

class OversamplingDesign : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P (OversamplingDesign, TapCountLatencyAndHistoryFollowTheLengthRule)
{
    const auto c = GetParam();
    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (c.rate, c.factor));
    EXPECT_EQ (stage.getFactor(), c.factor);
    EXPECT_EQ ((int) stage.getTaps().size(), c.tapCount);
    EXPECT_EQ (stage.getLatency(), c.latency);
    EXPECT_EQ (stage.getHistoryLength(), (c.factor + c.tapCount - 1) / c.factor);

    // Each filter delays by its half length H in sub-samples, and H is a multiple of 8.
    const int half = (c.tapCount - 1) / 2;
    EXPECT_EQ (half % 8, 0);
    EXPECT_EQ (c.latency * c.factor, 2 * half);
}

TEST_P (OversamplingDesign, TapsAreSymmetricSumToOneAndMatchTheWindowedSinc)
{
    const auto c = GetParam();
    const auto taps = designKaiserLowpass (c.rate, c.factor);
    ASSERT_EQ ((int) taps.size(), c.tapCount);
    const int half = (c.tapCount - 1) / 2;

    double sum = 0.0;
    for (const double t : taps)
        sum += t;
    EXPECT_NEAR (sum, 1.0, 1e-14);

    // Independent evaluation: ideal lowpass at the host Nyquist frequency (cutoff 1 / factor
    // of the oversampled band), Kaiser window with the library's Bessel function, unit DC gain.
    const double beta = 0.1102 * (80.0 - 8.7);
    const double cutoff = 1.0 / (double) c.factor;
    std::vector<double> expected ((size_t) c.tapCount);
    double expectedSum = 0.0;
    for (int i = 0; i < c.tapCount; ++i)
    {
        const double n = (double) (i - half);
        const double sinc = n == 0.0 ? 1.0 : std::sin (pi * cutoff * n) / (pi * cutoff * n);
        const double r = n / (double) half;
        const double window =
            std::cyl_bessel_i (0.0, beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / std::cyl_bessel_i (0.0, beta);
        expected[(size_t) i] = cutoff * sinc * window;
        expectedSum += expected[(size_t) i];
    }

    for (int i = 0; i < c.tapCount; ++i)
    {
        EXPECT_EQ (taps[(size_t) i], taps[(size_t) (c.tapCount - 1 - i)]) << i;
        EXPECT_NEAR (taps[(size_t) i], expected[(size_t) i] / expectedSum, 1e-13) << i;
    }
}

// N / latency per host rate and factor; any rate up to 44444 Hz designs like 44.1 kHz.
// clang-format off
INSTANTIATE_TEST_SUITE_P (Table, OversamplingDesign, ::testing::Values (
    //         host rate   x   N  latency
    DesignCase {  32000.0, 2, 113, 56 },
    DesignCase {  44100.0, 2, 113, 56 }, DesignCase {  44100.0, 4, 209, 52 }, DesignCase {  44100.0, 8, 417, 52 },
    DesignCase {  48000.0, 2,  65, 32 }, DesignCase {  48000.0, 4, 129, 32 }, DesignCase {  48000.0, 8, 257, 32 },
    DesignCase {  88200.0, 2,  33, 16 }, DesignCase {  88200.0, 4,  49, 12 }, DesignCase {  88200.0, 8,  81, 10 },
    DesignCase {  96000.0, 2,  33, 16 }, DesignCase {  96000.0, 4,  49, 12 }, DesignCase {  96000.0, 8,  81, 10 },
    DesignCase { 176400.0, 2,  17,  8 }, DesignCase { 176400.0, 4,  33,  8 }, DesignCase { 176400.0, 8,  65,  8 },
    DesignCase { 192000.0, 2,  17,  8 }, DesignCase { 192000.0, 4,  33,  8 }, DesignCase { 192000.0, 8,  65,  8 }));
// clang-format on

class OversamplingUnusable : public ::testing::TestWithParam<RateFactor>
{
};

TEST_P (OversamplingUnusable, FallsBackToAPassThroughStage)
{
    const auto c = GetParam();
    EXPECT_TRUE (designKaiserLowpass (c.rate, c.factor).empty());

    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (48000.0, 4));
    EXPECT_FALSE (stage.prepare (c.rate, c.factor));
    EXPECT_EQ (stage.getFactor(), 1);
    EXPECT_EQ (stage.getLatency(), 0);
    EXPECT_TRUE (stage.getTaps().empty());

    double sub[OversamplingStage::maxFactor] = {};
    stage.upsample (0.25, sub);
    EXPECT_EQ (sub[0], 0.25);
    EXPECT_EQ (stage.downsample (sub), 0.25);
}

INSTANTIATE_TEST_SUITE_P (Inputs, OversamplingUnusable,
                          ::testing::Values (RateFactor{48000.0, 3}, RateFactor{48000.0, 0}, RateFactor{48000.0, -2},
                                             RateFactor{48000.0, 16}, RateFactor{0.0, 2}, RateFactor{-44100.0, 4},
                                             RateFactor{std::numeric_limits<double>::quiet_NaN(), 8},
                                             RateFactor{std::numeric_limits<double>::infinity(), 2}));

TEST (OversamplingStage, FactorOneHasNoLatencyTapsOrHistory)
{
    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (48000.0, 1));
    EXPECT_EQ (stage.getFactor(), 1);
    EXPECT_EQ (stage.getLatency(), 0);
    EXPECT_EQ (stage.getHistoryLength(), 0);
    EXPECT_TRUE (stage.getTaps().empty());
}

// ---------------------------------------------------------------------------------------------

class OversamplingResponse : public ::testing::TestWithParam<RateFactor>
{
};

// The polyphase and one-phase forms are rewrites of plain zero-stuffed filtering; a direct
// transcription with ring indices that wrap must give the same sub-samples and outputs.
TEST_P (OversamplingResponse, MatchesDirectRingBufferFiltering)
{
    const auto c = GetParam();
    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (c.rate, c.factor));
    const auto& taps = stage.getTaps();
    const int L = c.factor;
    const int N = (int) taps.size();
    const int M = (L + N - 1) / L;

    std::vector<double> up ((size_t) M, 0.0);
    std::vector<double> down ((size_t) (N + L), 0.0);
    int upWrite = 0;
    int downWrite = 0;
    auto wrap = [] (int i, int size) { return ((i % size) + size) % size; };

    std::mt19937 random (5);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    double sub[OversamplingStage::maxFactor];
    double expectedSub[OversamplingStage::maxFactor];
    for (int n = 0; n < 3 * (N + M) + 50; ++n)
    {
        const double x = noise (random);
        stage.upsample (x, sub);

        up[(size_t) upWrite] = L * x;
        for (int k = 0; k < L; ++k)
        {
            double s = 0.0;
            for (int j = 0; k + j * L < N; ++j)
                s += taps[(size_t) (k + j * L)] * up[(size_t) wrap (upWrite - j, M)];
            expectedSub[k] = s;
        }
        upWrite = (upWrite + 1) % M;
        for (int k = 0; k < L; ++k)
            ASSERT_NEAR (sub[k], expectedSub[k], 1e-14) << "sample " << n << " phase " << k;

        // Feed both decimators the same (shaped-looking) sub-samples.
        for (int k = 0; k < L; ++k)
            sub[k] = std::tanh (2.0 * sub[k]);
        const double y = stage.downsample (sub);
        for (int k = 0; k < L; ++k)
        {
            down[(size_t) downWrite] = sub[k];
            downWrite = (downWrite + 1) % (N + L);
        }
        const int d = wrap (downWrite - L, N + L);
        double expected = 0.0;
        for (int i = 0; i < N; ++i)
            expected += taps[(size_t) i] * down[(size_t) wrap (d - i, N + L)];
        ASSERT_NEAR (y, expected, 1e-14) << "sample " << n;
    }
}

TEST_P (OversamplingResponse, ImpulseComesBackAtExactlyTheLatency)
{
    const auto c = GetParam();
    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (c.rate, c.factor));
    const int latency = stage.getLatency();

    std::vector<double> impulse ((size_t) (4 * latency + 8), 0.0);
    impulse[0] = 1.0;
    const auto out = roundTrip (stage, impulse);

    int peak = 0;
    for (int n = 1; n < (int) out.size(); ++n)
        if (std::abs (out[(size_t) n]) > std::abs (out[(size_t) peak]))
            peak = n;
    EXPECT_EQ (peak, latency);

    // Linear phase: the round-trip response is symmetric about the latency and ends after
    // twice it.
    for (int m = 1; m <= latency; ++m)
        EXPECT_NEAR (out[(size_t) (latency + m)], out[(size_t) (latency - m)], 1e-15) << m;
    for (int n = 2 * latency + 1; n < (int) out.size(); ++n)
        EXPECT_EQ (out[(size_t) n], 0.0) << n;

    // A step therefore crosses half way between latency - 1 and latency.
    double step = 0.0;
    for (int n = 0; n < latency; ++n)
        step += out[(size_t) n];
    EXPECT_LT (step, 0.5);
    EXPECT_GT (step + out[(size_t) latency], 0.5);
}

TEST_P (OversamplingResponse, ConstantInputSettlesToOne)
{
    const auto c = GetParam();
    const auto tol = tolerancesFor (c);
    OversamplingStage stage;
    ASSERT_TRUE (stage.prepare (c.rate, c.factor));

    const std::vector<double> ones ((size_t) (6 * stage.getLatency() + 64), 1.0);
    std::vector<double> sub;
    const auto out = roundTrip (stage, ones, &sub);

    // Settled once both filters are full of the constant.
    const int settled = 2 * stage.getLatency() + stage.getHistoryLength();
    for (size_t i = (size_t) (settled * c.factor); i < sub.size(); ++i)
        ASSERT_NEAR (sub[i], 1.0, tol.subSampleDc) << i;
    for (size_t n = (size_t) settled; n < out.size(); ++n)
        ASSERT_NEAR (out[n], 1.0, tol.outputDc) << n;
}

TEST_P (OversamplingResponse, RoundTripIsFlatAndDelayedByTheLatencyInThePassband)
{
    const auto c = GetParam();
    const auto tol = tolerancesFor (c);
    const double fc = passbandEdge (c.rate);
    const int window = (int) (c.rate / 10.0);

    for (const double fraction : {0.001, 0.05, 0.3, 0.6, 0.95})
    {
        const double f = onGrid (fraction * fc);
        OversamplingStage stage;
        ASSERT_TRUE (stage.prepare (c.rate, c.factor));
        const int latency = stage.getLatency();
        const int start = 4 * latency + 2 * stage.getHistoryLength();

        std::vector<double> in ((size_t) (start + window));
        std::vector<double> delayed (in.size());
        for (size_t n = 0; n < in.size(); ++n)
        {
            in[n] = std::sin (2.0 * pi * f * (double) n / c.rate);
            delayed[n] = std::sin (2.0 * pi * f * ((double) n - latency) / c.rate);
        }
        const auto out = roundTrip (stage, in);

        const auto ratio = toneAt (out, start, window, f, c.rate) / toneAt (delayed, start, window, f, c.rate);
        EXPECT_NEAR (20.0 * std::log10 (std::abs (ratio)), 0.0, tol.passbandDb) << f << " Hz";
        EXPECT_NEAR (std::arg (ratio), 0.0, 1e-4) << f << " Hz";
    }
}

TEST_P (OversamplingResponse, UpsamplingRejectsImages)
{
    const auto c = GetParam();
    const auto tol = tolerancesFor (c);
    const double fc = passbandEdge (c.rate);
    const double oversampledRate = c.rate * c.factor;
    const int window = (int) (c.rate / 10.0);

    for (const double fraction : {0.05, 0.5, 0.95})
    {
        const double f = onGrid (fraction * fc);
        OversamplingStage stage;
        ASSERT_TRUE (stage.prepare (c.rate, c.factor));
        const int start = 2 * stage.getHistoryLength();

        std::vector<double> in ((size_t) (start + window));
        for (size_t n = 0; n < in.size(); ++n)
            in[n] = std::sin (2.0 * pi * f * (double) n / c.rate);
        std::vector<double> sub;
        roundTrip (stage, in, &sub);

        const double wanted = std::abs (toneAt (sub, start * c.factor, window * c.factor, f, oversampledRate));
        EXPECT_NEAR (wanted, 1.0, 1e-3);

        for (const double image : mirrorsOf (f, c.rate, c.factor))
        {
            const double level = std::abs (toneAt (sub, start * c.factor, window * c.factor, image, oversampledRate));
            EXPECT_LT (20.0 * std::log10 (level / wanted), -tol.rejectionDb) << f << " Hz, image at " << image;
        }
    }
}

TEST_P (OversamplingResponse, DownsamplingRejectsAliases)
{
    const auto c = GetParam();
    const auto tol = tolerancesFor (c);
    const double fc = passbandEdge (c.rate);
    const double oversampledRate = c.rate * c.factor;
    const int window = (int) (c.rate / 10.0);

    // Tones above the passband's first image fold back onto f when decimated.
    for (const double fraction : {0.05, 0.5, 0.95})
    {
        const double f = onGrid (fraction * fc);
        for (const double tone : mirrorsOf (f, c.rate, c.factor))
        {
            OversamplingStage stage;
            ASSERT_TRUE (stage.prepare (c.rate, c.factor));
            const int start = 2 * stage.getLatency() + 8;

            std::vector<double> out ((size_t) (start + window));
            double sub[OversamplingStage::maxFactor];
            for (size_t n = 0; n < out.size(); ++n)
            {
                for (int k = 0; k < c.factor; ++k)
                    sub[k] = std::sin (2.0 * pi * tone * (double) ((int) n * c.factor + k) / oversampledRate);
                out[n] = stage.downsample (sub);
            }
            const double level = std::abs (toneAt (out, start, window, f, c.rate));
            EXPECT_LT (20.0 * std::log10 (level), -tol.rejectionDb) << tone << " Hz folding to " << f;
        }
    }
}

TEST_P (OversamplingResponse, ResetForgetsThePastButKeepsTheDesign)
{
    const auto c = GetParam();
    OversamplingStage fresh;
    OversamplingStage used;
    ASSERT_TRUE (fresh.prepare (c.rate, c.factor));
    ASSERT_TRUE (used.prepare (c.rate, c.factor));

    std::mt19937 random (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> junk (333);
    for (auto& v : junk)
        v = noise (random);
    roundTrip (used, junk);
    used.reset();
    EXPECT_EQ (used.getLatency(), fresh.getLatency());

    std::vector<double> probe (200);
    for (auto& v : probe)
        v = noise (random);
    std::vector<double> subFresh;
    std::vector<double> subUsed;
    EXPECT_EQ (roundTrip (used, probe, &subUsed), roundTrip (fresh, probe, &subFresh));
    EXPECT_EQ (subUsed, subFresh);
}

INSTANTIATE_TEST_SUITE_P (RatesAndFactors, OversamplingResponse, ::testing::ValuesIn (allCases()), caseName);
