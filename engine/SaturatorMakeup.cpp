#include "engine/SaturatorMakeup.h"

#include "engine/SaturatorCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// The reference tone's amplitude, -12 dBFS.
const double referenceAmplitude = std::pow (10.0, -0.6);

double analyse (double driveGain, double bias, double shape, double emphasisGain, const HarmonicWeights& weights,
                const HarmonicBasis& basis, bool skipSumsForEqualWeights) noexcept
{
    const int n = basis.getSize();
    if (n == 0)
        return 1.0;

    constexpr int maxQuarter = HarmonicBasis::maxPoints / 4;
    const int quarter = n / 4;
    const double half = (double) (n / 2);

    const double amplitude = referenceAmplitude * driveGain * emphasisGain;
    const double offset = 0.6 * bias;
    const auto curve = SaturatorCurve::forShape (shape);
    const double rest = curve (offset);

    // A shaped sine has quarter-wave symmetry: the period is P forwards, P backwards, then N
    // forwards and backwards, so one quarter's positive and negative halves say everything.
    double pos[maxQuarter];
    double neg[maxQuarter];
    double swing[maxQuarter];
    const double* tone = basis.sinRow (1);
    for (int i = 0; i < quarter; ++i)
        swing[i] = amplitude * tone[i];
    curve.shapeRun (offset, rest, swing, pos, quarter);
    if (offset == 0.0)
    {
        for (int i = 0; i < quarter; ++i)
            neg[i] = -pos[i];
    }
    else
    {
        // offset + (-swing) is offset - swing to the bit.
        for (int i = 0; i < quarter; ++i)
            swing[i] = -swing[i];
        curve.shapeRun (offset, rest, swing, neg, quarter);
    }

    // The DC blocker after the shaper removes the mean before anything is heard.
    double sumPos = 0.0;
    double sumNeg = 0.0;
    for (int i = 0; i < quarter; ++i)
        sumPos += pos[i];
    for (int i = 0; i < quarter; ++i)
        sumNeg += neg[i];
    const double mean = (sumPos + sumNeg) / half;
    for (int i = 0; i < quarter; ++i)
    {
        pos[i] -= mean;
        neg[i] -= mean;
    }

    double squarePos = 0.0;
    double squareNeg = 0.0;
    for (int i = 0; i < quarter; ++i)
        squarePos += pos[i] * pos[i];
    for (int i = 0; i < quarter; ++i)
        squareNeg += neg[i] * neg[i];
    const double meanSquare = (squarePos + squareNeg) / half;

    const double referenceRms = referenceAmplitude / std::sqrt (2.0);
    double weightedPower = 0.0;

    bool allEqual = true;
    for (const double w : weights)
        allEqual = allEqual && w == weights[0];

    if (skipSumsForEqualWeights && allEqual)
    {
        const double gain = referenceRms / (std::sqrt (meanSquare) * weights[0]);
        return std::isfinite (gain) && gain > 0.0 ? gain : 1.0;
    }

    // Odd harmonics live in the sine terms of P - N, even ones in the cosine terms of P + N.
    // Points run outermost so the sixteen sums advance side by side, each in point order.
    constexpr int harmonics = HarmonicBasis::numHarmonics;
    const double* sines = basis.getSinTable().data();
    const double* cosines = basis.getCosTable().data();
    double acc[harmonics] = {};
    for (int i = 0; i < quarter; ++i)
    {
        const double odd = pos[i] - neg[i];
        const double even = pos[i] + neg[i];
        for (int h = 1; h <= harmonics; h += 2)
            acc[h - 1] += odd * sines[(h - 1) * n + i];
        for (int h = 2; h <= harmonics; h += 2)
            acc[h - 1] += even * cosines[(h - 1) * n + i];
    }

    double harmonicPower = 0.0;
    for (int h = 0; h < harmonics; ++h)
    {
        const double c = acc[h] / half;
        const double power = 2.0 * c * c;
        weightedPower += weights[(size_t) h] * weights[(size_t) h] * power;
        harmonicPower += power;
    }
    const double top = weights[harmonics - 1];
    weightedPower += top * top * std::max (0.0, meanSquare - harmonicPower);

    const double gain = referenceRms / std::sqrt (weightedPower);
    return std::isfinite (gain) && gain > 0.0 ? gain : 1.0;
}
} // namespace

double computeSaturatorMakeupGainFine (double driveGain, double bias, double shape, double emphasisGain,
                                       const HarmonicWeights& weights, const HarmonicBasis& fineBasis) noexcept
{
    return analyse (driveGain, bias, shape, emphasisGain, weights, fineBasis, false);
}

double computeSaturatorMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                                   const HarmonicWeights& weights, const HarmonicBasis& coarseBasis) noexcept
{
    return analyse (driveGain, bias, shape, emphasisGain, weights, coarseBasis, true);
}

void SaturatorMakeup::setImmediately (double gain) noexcept
{
    makeupCurrent = gain;
    makeupTarget = gain;
    makeupRemaining = 0;
}

void SaturatorMakeup::buildMakeupTable (double driveStart, double driveEnd, double biasStart, double biasEnd,
                                        double shapeStart, double shapeEnd, double target, double emphasisGain,
                                        const HarmonicWeights& weights, const HarmonicBasis& coarseBasis) noexcept
{
    makeupTarget = target;
    makeupStartDrive = driveStart;
    makeupLogRatio = std::log (driveEnd / driveStart);
    // A drive gain of 0 (or a non-finite one) has no logarithm to follow: run by time instead.
    makeupFollowsDrive = std::isfinite (makeupLogRatio) && std::abs (makeupLogRatio) > 1e-6;

    const double r = makeupLogRatio;
    const double span = makeupFollowsDrive ? std::exp (r) - 1.0 : 1.0;
    std::array<double, tablePoints> fraction{};
    for (int j = 0; j < tablePoints; ++j)
    {
        const double t = (double) j / 16.0;
        // Where a drive gain moving linearly from start to end reaches start * e^(t r).
        const double q = makeupFollowsDrive ? (std::exp (t * r) - 1.0) / span : t;
        fraction[(size_t) j] = q;
        makeupTable[(size_t) j] =
            computeSaturatorMakeupGain (driveStart + (driveEnd - driveStart) * q, biasStart + (biasEnd - biasStart) * q,
                                        shapeStart + (shapeEnd - shapeStart) * q, emphasisGain, weights, coarseBasis);
    }

    // The coarse analysis is a little off; scale its curve so that it starts on the gain in use
    // and ends on the precise target, blending the correction between the two.
    const double v = makeupCurrent / makeupTable[0];
    const double c = target / makeupTable[tablePoints - 1];
    for (int j = 0; j < tablePoints; ++j)
        makeupTable[(size_t) j] *= v + (c - v) * fraction[(size_t) j];

    makeupTable[0] = makeupCurrent;
    makeupTable[tablePoints - 1] = target;
    makeupRemaining = makeupRampLength;
}
