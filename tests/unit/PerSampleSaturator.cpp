#include "PerSampleSaturator.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace per_sample
{

bool Oversampler::prepare (double sampleRate, int newFactor)
{
    factor = 1;
    latency = 0;
    historyLength = 0;
    tapCount = 0;
    downRingLength = 0;
    upWriteIndex = 0;
    downWriteIndex = 0;
    taps.clear();
    upHistory.clear();
    downHistory.clear();

    if (newFactor == 1)
        return std::isfinite (sampleRate) && sampleRate > 0.0;

    auto design = designKaiserLowpass (sampleRate, newFactor);
    if (design.empty())
        return false;

    factor = newFactor;
    taps = std::move (design);
    tapCount = (int32_t) taps.size();
    latency = ((tapCount - 1) / 2 * 2) / factor;
    historyLength = (factor + tapCount - 1) / factor;
    downRingLength = tapCount + factor;
    upHistory.assign ((size_t) (2 * historyLength), 0.0);
    downHistory.assign ((size_t) (2 * downRingLength), 0.0);
    return true;
}

void Oversampler::reset() noexcept
{
    std::fill (upHistory.begin(), upHistory.end(), 0.0);
    std::fill (downHistory.begin(), downHistory.end(), 0.0);
    upWriteIndex = 0;
    downWriteIndex = 0;
}

// Phase k sums taps[k + j L] h[j] over the history, newest first; the last tap belongs to phase 0.
void Oversampler::upsample (double x, double* subSamples) noexcept
{
    if (factor == 1)
    {
        subSamples[0] = x;
        return;
    }

    upWriteIndex = (upWriteIndex == 0 ? historyLength : upWriteIndex) - 1;
    const double scaled = (double) factor * x;
    upHistory[(size_t) upWriteIndex] = scaled;
    upHistory[(size_t) (upWriteIndex + historyLength)] = scaled;

    const double* h = upHistory.data() + upWriteIndex;
    const int rows = historyLength - 1;
    const int L = factor;
    double acc[maxFactor];
    for (int k = 0; k < L; ++k)
        acc[k] = taps[(size_t) k] * h[0];
    for (int j = 1; j < rows; ++j)
        for (int k = 0; k < L; ++k)
            acc[k] += taps[(size_t) (j * L + k)] * h[j];
    acc[0] += taps[(size_t) (rows * L)] * h[rows];
    for (int k = 0; k < L; ++k)
        subSamples[k] = acc[k];
}

// The kept output phase in eight partial sums, added pairwise, then the last tap.
double Oversampler::downsample (const double* subSamples) noexcept
{
    if (factor == 1)
        return subSamples[0];

    for (int k = 0; k < factor; ++k)
    {
        downWriteIndex = (downWriteIndex == 0 ? downRingLength : downWriteIndex) - 1;
        downHistory[(size_t) downWriteIndex] = subSamples[k];
        downHistory[(size_t) (downWriteIndex + downRingLength)] = subSamples[k];
    }

    const double* x = downHistory.data() + downWriteIndex + factor - 1;
    double s[8] = {};
    const int body = tapCount - 1;
    for (int i = 0; i < body; i += 8)
        for (int r = 0; r < 8; ++r)
            s[r] += taps[(size_t) (i + r)] * x[i + r];
    const double total = ((s[0] + s[2]) + (s[4] + s[6])) + ((s[1] + s[3]) + (s[5] + s[7]));
    return total + taps[(size_t) body] * x[body];
}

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
    const auto curve = Curve::forShape (shape);
    const double rest = curve (offset);

    // A shaped sine has quarter-wave symmetry: the period is P forwards, P backwards, then N
    // forwards and backwards, so one quarter's positive and negative halves say everything.
    double pos[maxQuarter];
    double neg[maxQuarter];
    const double* tone = basis.sinRow (1);
    for (int i = 0; i < quarter; ++i)
        pos[i] = curve (amplitude * tone[i] + offset) - rest;
    if (offset == 0.0)
    {
        for (int i = 0; i < quarter; ++i)
            neg[i] = -pos[i];
    }
    else
    {
        for (int i = 0; i < quarter; ++i)
            neg[i] = curve (offset - amplitude * tone[i]) - rest;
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

double fineMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                                       const HarmonicWeights& weights, const HarmonicBasis& fineBasis) noexcept
{
    return analyse (driveGain, bias, shape, emphasisGain, weights, fineBasis, false);
}

double coarseMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                                   const HarmonicWeights& weights, const HarmonicBasis& coarseBasis) noexcept
{
    return analyse (driveGain, bias, shape, emphasisGain, weights, coarseBasis, true);
}

void Makeup::setImmediately (double gain) noexcept
{
    makeupCurrent = gain;
    makeupTarget = gain;
    makeupRemaining = 0;
}

void Makeup::buildMakeupTable (double driveStart, double driveEnd, double biasStart, double biasEnd,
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
            coarseMakeupGain (driveStart + (driveEnd - driveStart) * q, biasStart + (biasEnd - biasStart) * q,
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

double Makeup::advance (double driveGain) noexcept
{
    if (makeupRemaining == 0)
        return makeupCurrent;

    const int32_t m = makeupRemaining--;
    if (m == 1)
    {
        makeupCurrent = makeupTarget;
        return makeupCurrent;
    }

    const double o = makeupFollowsDrive ? std::log (driveGain / makeupStartDrive) / makeupLogRatio
                                        : (double) (makeupRampLength - m + 1) / (double) makeupRampLength;
    // A NaN position (a non-finite drive gain) holds the start of the table.
    const double t = 16.0 * (o > 0.0 ? (o < 1.0 ? o : 1.0) : 0.0);
    const int i = std::min ((int) t, 15);
    makeupCurrent = makeupTable[(size_t) i] + (makeupTable[(size_t) i + 1] - makeupTable[(size_t) i]) * (t - (double) i);
    return makeupCurrent;
}

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double emphasisCornerHz = 2000.0;
constexpr double characterCornerHz = 3000.0;
constexpr double splitCornerLimitHz = 3000.0;
constexpr double makeupToneWeightsSpacingHz = 1000.0;

double clampTo (double v, double lo, double hi) noexcept
{
    return std::min (std::max (v, lo), hi);
}

double dampingThresholdFor (double damping) noexcept
{
    return std::pow (10.0, (6.0 - 30.0 * clampTo (damping, 0.0, 1.0)) / 20.0);
}

double characterSqrtGainFor (double character) noexcept
{
    // sqrt(10^(9·c / 20)): the shelf design's g for 9·c dB.
    return std::pow (10.0, 9.0 * character / 40.0);
}

// Non-finite control values fall back to a fresh snapshot's, so nothing downstream (the level
// analysis, the makeup table position) ever sees a NaN.
SaturatorSettings sanitised (SaturatorSettings s) noexcept
{
    const SaturatorSettings fresh;
    auto fix = [] (double& v, double fallback)
    {
        if (! std::isfinite (v))
            v = fallback;
    };
    fix (s.drive, fresh.drive);
    fix (s.bias, fresh.bias);
    fix (s.tone, fresh.tone);
    fix (s.mix, fresh.mix);
    fix (s.outGain, fresh.outGain);
    fix (s.shape, fresh.shape);
    fix (s.groovePosition, fresh.groovePosition);
    fix (s.character, fresh.character);
    fix (s.cutter, fresh.cutter);
    fix (s.air, fresh.air);
    return s;
}

int stageIndexFor (int factor) noexcept
{
    switch (factor)
    {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

// Exact shortcuts of the waveshaper for the two ends of the shape range, where the powers
// reduce to square roots: shape 0 gives k = 2, shape 1 gives k = 16.
// Beyond the input limit the curve is ±1 to double precision, and the squares stay finite.
constexpr double shortcutInputLimit = 1.0e15;

struct RoundKnee // k = 2
{
    double operator() (double x) const noexcept
    {
        x = clampTo (x, -shortcutInputLimit, shortcutInputLimit);
        return x / std::sqrt (1.0 + x * x);
    }
};

struct HardKnee // k = 16
{
    double operator() (double x) const noexcept
    {
        x = clampTo (x, -shortcutInputLimit, shortcutInputLimit);
        double p = x * x;
        p *= p;
        p *= p;
        p *= p;
        return x / std::sqrt (std::sqrt (std::sqrt (std::sqrt (1.0 + p))));
    }
};
} // namespace

//==============================================================================
void Saturator::prepare (double newSampleRate, const SaturatorSettings& settings)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;
    initialised = false;
    const double fs = sampleRate;

    for (int j = 0; j < 4; ++j)
    {
        const int factor = 1 << j;
        stages[(size_t) j].prepare (fs, factor);

        const double r = factor * fs;
        const double e = 0.49 * r;
        auto& bank = stageFilters[(size_t) j];
        for (auto& s : bank.airHighpass)
            s.design (std::min (e, 2500.0), r);
        bank.airBandLowpass.design (std::min (e, 8000.0), r);
        bank.airSquareLowpass.design (std::min (e, 4500.0), r);
        for (auto& s : bank.airSmoothing)
            s.design (std::min (e, 14000.0), r);
        bank.airShelf.c = designShelf (r, std::min (0.35 * r, 8000.0), 9.0, false);
        clearFilterState (bank);

        auto& meters = bandMeters[(size_t) j];
        meters.activeCount = 0;
        for (int b = 0; b < numBands; ++b)
        {
            const double centre = bandCentresHz[(size_t) b];
            const bool active = 0.45 * fs > centre;
            meters.meters[(size_t) b].prepare (centre, r, active);
            meters.activeCount += active ? 1 : 0;
        }
        meters.smoothing = std::exp (-1.0 / (r * 0.012));
    }

    maxLatency = 0;
    for (const auto& s : stages)
        maxLatency = std::max (maxLatency, (int32_t) s.getLatency());
    dryLine.assign ((size_t) maxLatency + 1, 0.0);
    makeupLine.assign ((size_t) maxLatency + 1, 1.0);
    lineWriteIndex = 0;

    dcBlocker.R = 1.0 - 62.83185307179586 / fs;

    splitCornerHz = std::min (0.49 * fs, splitCornerLimitHz);
    dampingSplit.prepare (splitCornerHz, fs);
    dampingThreshold = dampingThresholdFor (sanitised (settings).cutter);
    dampingAttack = 1.0 - std::exp (-1.0 / (fs * 0.0005));
    dampingRelease = 1.0 - std::exp (-1.0 / (fs * 0.04));

    duckSplit.prepare (splitCornerHz, fs);

    fineBasis.prepare (1024);
    coarseBasis.prepare (64);

    const int32_t rampLength = Ramp::lengthFor (fs);
    for (auto* r : allRamps())
        r->setLength (rampLength);
    makeup.setRampLength (rampLength);

    characterWarp = shelfWarp (fs, characterCornerHz);

    setSettings (settings, nullptr);

    snapAllRamps();
    makeup.setImmediately (makeup.makeupTarget);
    updateCoefficients();
    std::fill (makeupLine.begin(), makeupLine.end(), makeup.makeupCurrent);

    characterSqrtGain = characterSqrtGainTarget;
    characterShelf.c = designShelfFromWarp (characterWarp, characterSqrtGain, false);
    dampingThreshold = dampingThresholdTarget;

    reset();
}

std::array<Ramp*, 15> Saturator::allRamps() noexcept
{
    return { &preB0Ramp, &preB1Ramp, &preA1Ramp, &grooveLowpassRamp, &driveGainRamp, &biasRamp, &shapeRamp, &mixRamp,
             &outputGainRamp, &airRamp, &grooveFadeRamp, &characterRamp, &characterOnRamp, &dampingRamp, &dampingOnRamp };
}

void Saturator::snapAllRamps() noexcept
{
    for (auto* r : allRamps())
        r->snap();
    characterSqrtGainRatio = 1.0;
    dampingThresholdRatio = 1.0;
}

//==============================================================================
void Saturator::setSettings (const SaturatorSettings& newSettings, const Saturator* reference)
{
    const auto s = sanitised (newSettings);

    // Only the six shaping inputs change the level the curve produces.
    const bool makeupDue = ! initialised || ! SaturatorSettings::sameMakeupInputs (s, appliedSettings);
    appliedSettings = s;

    // A newly chosen stage starts from silence rather than from whatever it last held.
    const int newStage = stageIndexFor (s.oversamplingFactor);
    if (newStage != stageIndex)
    {
        stageIndex = newStage;
        clearStage (newStage);
        airActive = false;
    }

    // Groove amount o: 0 at the outer groove, 1 at the label.
    const double p = clampTo (s.groovePosition, 0.0, 1.0);
    const bool cycle = s.cycleModel;
    double o, driveRangeDb, biasSlope;
    if (cycle)
    {
        o = (3.0 - 2.0 * p) * p * p;
        driveRangeDb = 15.0;
        biasSlope = 0.4;
    }
    else
    {
        // 146 / (146 − 86·p) is the ratio of outer to current groove radius; 86/60 normalises it.
        o = (146.0 / (146.0 - 86.0 * p) - 1.0) / 1.4333333333333336;
        driveRangeDb = 9.0;
        biasSlope = 0.35;
    }

    const double u = std::pow (10.0, (s.drive + driveRangeDb * o) / 20.0);
    const double w = clampTo (s.bias + biasSlope * o, -1.0, 1.0);
    const double c = clampTo (s.shape, 0.0, 1.0);
    const double A = cycle ? c + 0.65 * o * (1.0 - c) : c;
    driveGainRamp.retarget (u);
    biasRamp.retarget (w);
    shapeRamp.retarget (A);

    characterRamp.retarget (clampTo (s.character, -1.0, 1.0));
    characterOnRamp.retarget (s.character != 0.0 ? 1.0 : 0.0);
    // The shelf's gain is exponential in the ramped value, so while it glides linearly the
    // shelf's g moves by a constant ratio per sample: no power function in the sample loop.
    characterSqrtGainTarget = characterSqrtGainFor (characterRamp.target);
    characterSqrtGainRatio = characterRamp.isMoving() ? std::pow (10.0, 9.0 * characterRamp.step / 40.0) : 1.0;

    dampingRamp.retarget (clampTo (s.cutter, 0.0, 1.0));
    dampingOnRamp.retarget (s.cutter > 0.0 ? 1.0 : 0.0);
    dampingThresholdTarget = dampingThresholdFor (dampingRamp.target);
    dampingThresholdRatio = dampingRamp.isMoving() ? std::pow (10.0, -1.5 * dampingRamp.step) : 1.0;

    airRamp.retarget (clampTo (s.air, 0.0, 1.0));
    mixRamp.retarget (clampTo (s.mix, 0.0, 1.0));
    outputGainRamp.retarget (std::pow (10.0, s.outGain / 20.0));

    // Emphasis around the curve: what is lifted before it is lowered after it, so only the
    // distortion keeps the tilt.
    const double emphasisDb = 6.0 * clampTo (s.tone, -1.0, 1.0) + (cycle ? 9.0 : 6.0) * o;
    preEmphasisDesign = designShelf (sampleRate, emphasisCornerHz, emphasisDb, false);
    deEmphasisDesign = designShelf (sampleRate, emphasisCornerHz, emphasisDb, true);
    preB0Ramp.retarget (preEmphasisDesign.b0);
    preB1Ramp.retarget (preEmphasisDesign.b1);
    preA1Ramp.retarget (preEmphasisDesign.a1);

    // The groove lowpass fades in over the first 5 % of the groove.
    const double L = clampTo (p / 0.05, 0.0, 1.0);
    const double fade = (3.0 - 2.0 * L) * L * L;
    grooveFadeRamp.retarget (fade);

    // The groove lowpass closes towards the label.
    const double N = cycle ? 18000.0 - 12500.0 * o : 18000.0 * (146.0 - 86.0 * p) / 146.0;
    const double fc = std::min (std::max (N, 1.0), 0.49 * sampleRate);
    const double Q = std::tan (pi * fc / sampleRate);
    grooveLowpassTargetG = Q / (1.0 + Q);
    grooveLowpassTargetC1 = (1.0 - Q) / (1.0 + Q);
    grooveLowpassRamp.retarget (grooveLowpassTargetG);

    if (! makeupDue)
        return;

    // What the filters after the curve do to each harmonic of the 1 kHz reference tone.
    HarmonicWeights weights {};
    for (int h = 1; h <= 16; ++h)
    {
        const double f = h * makeupToneWeightsSpacingHz;
        double lowpassFactor = 1.0;
        if (fade != 0.0)
        {
            const auto z1 = std::polar (1.0, -2.0 * pi * f / sampleRate); // z⁻¹ on the unit circle
            const auto H = grooveLowpassTargetG * (1.0 + z1) / (1.0 - grooveLowpassTargetC1 * z1);
            lowpassFactor = fade == 1.0 ? std::abs (H) : std::abs (fade * H + (1.0 - fade));
        }
        weights[(size_t) h - 1] = filterMagnitudeAt (deEmphasisDesign, f, sampleRate) * lowpassFactor;
    }
    const double d = filterMagnitudeAt (preEmphasisDesign, 1000.0, sampleRate);

    // The other channel saw the same inputs moments ago: take its precise gain.
    const bool reusable = reference != nullptr && reference->initialised && reference->sampleRate == sampleRate
                          && SaturatorSettings::sameMakeupInputs (reference->appliedSettings, s);
    const double target = reusable ? reference->makeup.makeupTarget
                                   : fineMakeupGain (u, w, A, d, weights, fineBasis);

    if (! initialised)
    {
        makeup.setImmediately (target);
    }
    else if (reusable && reference->makeup.makeupRemaining == reference->makeup.makeupRampLength
             && reference->driveGainRamp.current == driveGainRamp.current
             && reference->biasRamp.current == biasRamp.current
             && reference->shapeRamp.current == shapeRamp.current
             && reference->makeup.makeupCurrent == makeup.makeupCurrent)
    {
        makeup = reference->makeup;
    }
    else
    {
        makeup.buildMakeupTable (driveGainRamp.current, u, biasRamp.current, w, shapeRamp.current, A, target, d,
                           weights, coarseBasis);
    }

    // Drive, bias and shape glide in step with the makeup table.
    driveGainRamp.restart();
    biasRamp.restart();
    shapeRamp.restart();
    initialised = true;
}

//==============================================================================
void Saturator::updateCoefficients() noexcept
{
    applyCoefficientRamps();
    updateShaper();
}

inline void Saturator::applyCoefficientRamps() noexcept
{
    preEmphasis.c = { preB0Ramp.current, preB1Ramp.current, preA1Ramp.current };
    if ((preB0Ramp.remaining | preB1Ramp.remaining | preA1Ramp.remaining) != 0)
    {
        // The exact reciprocal of the forward section in use keeps the pair cancelling mid-glide.
        const double b0 = preEmphasis.c.b0;
        deEmphasis.c = { 1.0 / b0, preEmphasis.c.a1 / b0, preEmphasis.c.b1 / b0 };
    }
    else
    {
        deEmphasis.c = deEmphasisDesign;
    }

    grooveLowpass.G = grooveLowpassRamp.current;
    grooveLowpass.c1 = grooveLowpassRamp.isMoving() ? 1.0 - 2.0 * grooveLowpass.G : grooveLowpassTargetC1;
}

void Saturator::updateShaper() noexcept
{
    shaperCurve = Curve::forShape (shapeRamp.current);
    shaperOffset = 0.6 * biasRamp.current;
    // The same curve the sample loop picks for this exponent, so that f(0 + h) − f(h) is exactly 0
    // and silence stays digital silence.
    if (shaperCurve.k == 2.0)
        shaperOffsetOutput = RoundKnee {}(shaperOffset);
    else if (shaperCurve.k == 16.0)
        shaperOffsetOutput = HardKnee {}(shaperOffset);
    else
        shaperOffsetOutput = shaperCurve (shaperOffset);
}

void Saturator::clearFilterState (FilterBank& bank) noexcept
{
    for (auto& s : bank.airHighpass)
        s.clear();
    bank.airBandLowpass.clear();
    bank.airSquareLowpass.clear();
    for (auto& s : bank.airSmoothing)
        s.clear();
    bank.airShelf.clear();
}

void Saturator::clearStage (int index) noexcept
{
    stages[(size_t) index].reset();
    clearFilterState (stageFilters[(size_t) index]);
    for (auto& m : bandMeters[(size_t) index].meters)
        m.clear();
}

void Saturator::reset() noexcept
{
    preEmphasis.clear();
    deEmphasis.clear();
    dcBlocker.x1 = dcBlocker.y1 = 0.0;
    grooveLowpass.clear();
    characterShelf.clear();
    dampingSplit.clear();
    dampingEnvelope = 0.0;
    duckSplit.prepare (splitCornerHz, sampleRate);
    for (int j = 0; j < 4; ++j)
        clearStage (j);
    airActive = false;
    std::fill (dryLine.begin(), dryLine.end(), 0.0);
    // The makeup line keeps the gain in use, so the first samples after a reset are not
    // played at a stale level.
    std::fill (makeupLine.begin(), makeupLine.end(), makeup.makeupCurrent);
}

//==============================================================================
void Saturator::process (double* samples, int numSamples, const double* duckGains) noexcept
{
    if (numSamples < 1 || samples == nullptr || dryLine.empty())
        return;

    switch (stageIndex)
    {
        case 1: processSamples<2> (samples, numSamples, duckGains); break;
        case 2: processSamples<4> (samples, numSamples, duckGains); break;
        case 3: processSamples<8> (samples, numSamples, duckGains); break;
        default: processSamples<1> (samples, numSamples, duckGains); break;
    }
}

template <int Factor>
void Saturator::processSamples (double* __restrict samples, int numSamples, const double* __restrict duckGains) noexcept
{
    auto& stage = stages[(size_t) stageIndex];
    auto& bank = stageFilters[(size_t) stageIndex];
    auto& meters = bandMeters[(size_t) stageIndex];
    const int latency = stage.getLatency();
    const int lineSize = (int) dryLine.size();
    const int activeMeters = meters.activeCount;
    const double meterSmoothing = meters.smoothing;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];

        // Filter coefficients move only while their ramps run.
        if ((preB0Ramp.remaining | preB1Ramp.remaining | preA1Ramp.remaining | grooveLowpassRamp.remaining) != 0)
        {
            preB0Ramp.advance();
            preB1Ramp.advance();
            preA1Ramp.advance();
            grooveLowpassRamp.advance();
            applyCoefficientRamps();
        }

        // Drive and the curve's constants.
        const bool shaperMoving = biasRamp.isMoving() || shapeRamp.isMoving();
        const double X = driveGainRamp.advance();
        biasRamp.advance();
        shapeRamp.advance();
        if (shaperMoving)
            updateShaper();

        // Level compensation follows the drive along the current transition.
        const double makeupNow = makeup.advance (X);

        const double mix = mixRamp.advance();
        const double outputGain = outputGainRamp.advance();
        const double air = airRamp.advance();

        // Dry signal and makeup gain, delayed to meet the wet signal.
        dryLine[(size_t) lineWriteIndex] = x;
        makeupLine[(size_t) lineWriteIndex] = makeupNow;
        int readIndex = lineWriteIndex - latency;
        if (readIndex < 0)
            readIndex += lineSize;
        const double dry = dryLine[(size_t) readIndex];
        const double g = makeupLine[(size_t) readIndex];
        if (++lineWriteIndex == lineSize)
            lineWriteIndex = 0;

        // Ducking touches only the band above the split.
        const double low = duckSplit.process (x);
        double s = x;
        if (duckGains != nullptr)
        {
            const double duck = duckGains[i];
            if (duck != 1.0)
                s = (s - low) * duck + low;
        }

        const double C = preEmphasis.process (s * X);

        // Damping: a fast limiter on the band above the split.
        if (dampingRamp.isMoving())
        {
            dampingRamp.advance();
            dampingThreshold = dampingRamp.isMoving() ? dampingThreshold * dampingThresholdRatio : dampingThresholdTarget;
        }
        const double D = dampingSplit.process (C);
        const double e = std::abs (C - D);
        dampingEnvelope += (e - dampingEnvelope) * (e > dampingEnvelope ? dampingAttack : dampingRelease);
        double F = D + (C - D) * (dampingEnvelope > dampingThreshold ? dampingThreshold / dampingEnvelope : 1.0);
        const double dampingOn = dampingOnRamp.advance();
        if (dampingOn != 1.0)
            F = dampingOn > 0.0 ? C + (F - C) * dampingOn : C;

        double sub[Oversampler::maxFactor];
        if constexpr (Factor == 1)
            sub[0] = F;
        else
            stage.upsample (F, sub);

        // Meters read only the exciter's contribution; with air off they rest at zero.
        if (air <= 0.0 && airActive)
            for (auto& m : meters.meters)
                m.clear();
        airActive = air > 0.0;
        const double airSquared = air * air;

        // The curve and the exciter at the oversampled rate.
        const double h = shaperOffset;
        const double oh = shaperOffsetOutput;
        auto shapeAll = [&] (auto curve)
        {
            for (int j = 0; j < Factor; ++j)
            {
                const double y = curve (sub[j] + h) - oh;

                double l = bank.airHighpass[0].processHighpass (y);
                l = bank.airHighpass[1].processHighpass (l);
                const double M = bank.airBandLowpass.process (l);
                const double m3 = 3.0 * M;
                double q = (m3 * m3) / (m3 * m3 + 1.0);
                q -= bank.airSquareLowpass.process (q);
                q = bank.airSmoothing[1].process (bank.airSmoothing[0].process (q));
                const double P = bank.airShelf.process (y);

                const double z = air != 0.0 ? y + airSquared * ((P - y) + 0.65 * q) : y;

                if (air > 0.0)
                {
                    const double t = z - y;
                    for (int b = 0; b < activeMeters; ++b)
                        meters.meters[(size_t) b].process (t, meterSmoothing);
                }
                sub[j] = z;
            }
        };
        if (shaperCurve.k == 2.0)
            shapeAll (RoundKnee {});
        else if (shaperCurve.k == 16.0)
            shapeAll (HardKnee {});
        else
            shapeAll (shaperCurve);

        double y0;
        if constexpr (Factor == 1)
            y0 = sub[0];
        else
            y0 = stage.downsample (sub);

        // Makeup first, then DC blocking, de-emphasis, groove lowpass, character and mix.
        const double y1 = dcBlocker.process (g * y0);
        const double y2 = deEmphasis.process (y1);
        double y3 = grooveLowpass.process (y2);
        const double grooveFade = grooveFadeRamp.advance();
        if (grooveFade != 1.0)
            y3 = grooveFade > 0.0 ? y2 + (y3 - y2) * grooveFade : y2;

        if (characterRamp.isMoving())
        {
            characterRamp.advance();
            characterSqrtGain = characterRamp.isMoving() ? characterSqrtGain * characterSqrtGainRatio : characterSqrtGainTarget;
            characterShelf.c = designShelfFromWarp (characterWarp, characterSqrtGain, false);
        }
        // The shelf colours only what the saturator added, not the dry signal underneath.
        double y4 = dry + characterShelf.process (y3 - dry);
        const double characterOn = characterOnRamp.advance();
        if (characterOn != 1.0)
            y4 = characterOn > 0.0 ? y3 + (y4 - y3) * characterOn : y3;

        samples[i] = ((1.0 - mix) * dry + mix * y4) * outputGain;
    }
}
} // namespace per_sample
