#include "engine/ChannelSaturator.h"

#include "engine/SimdSupport.h"

#include <algorithm>
#include <cmath>
#include <complex>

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

} // namespace

//==============================================================================
void ChannelSaturator::prepare (double newSampleRate, const SaturatorSettings& settings)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;
    initialised = false;
    wideKernels = simd::useAvx2();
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

std::array<Ramp*, 15> ChannelSaturator::allRamps() noexcept
{
    return { &preB0Ramp, &preB1Ramp, &preA1Ramp, &grooveLowpassRamp, &driveGainRamp, &biasRamp, &shapeRamp, &mixRamp,
             &outputGainRamp, &airRamp, &grooveFadeRamp, &characterRamp, &characterOnRamp, &dampingRamp, &dampingOnRamp };
}

void ChannelSaturator::snapAllRamps() noexcept
{
    for (auto* r : allRamps())
        r->snap();
    characterSqrtGainRatio = 1.0;
    dampingThresholdRatio = 1.0;
}

//==============================================================================
void ChannelSaturator::setSettings (const SaturatorSettings& newSettings, const ChannelSaturator* reference)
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
                                   : computeSaturatorMakeupGainFine (u, w, A, d, weights, fineBasis);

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
void ChannelSaturator::clearFilterState (FilterBank& bank) noexcept
{
    for (auto& s : bank.airHighpass)
        s.clear();
    bank.airBandLowpass.clear();
    bank.airSquareLowpass.clear();
    for (auto& s : bank.airSmoothing)
        s.clear();
    bank.airShelf.clear();
}

void ChannelSaturator::clearStage (int index) noexcept
{
    stages[(size_t) index].reset();
    clearFilterState (stageFilters[(size_t) index]);
    for (auto& m : bandMeters[(size_t) index].meters)
        m.clear();
}

void ChannelSaturator::reset() noexcept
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

