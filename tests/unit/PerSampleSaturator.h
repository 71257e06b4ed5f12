#pragma once

// The saturator as one plain loop over samples, one channel at a time, with the library's pow
// in the curve and straight convolution loops in the oversampling filters: the chain as it ran
// before the engine processed channels side by side in vectors. Tests hold the engine to it,
// bit for bit where only the order of independent work changed and within a tight bound where
// the engine evaluates a function its own way. Only unchanged building blocks (filters,
// ramps, meters, the filter design) come from the engine.

#include "engine/BandMeter.h"
#include "engine/FirstOrderFilter.h"
#include "engine/HarmonicBasis.h"
#include "engine/OnePoleLowpass.h"
#include "engine/OversamplingStage.h"
#include "engine/Ramp.h"
#include "engine/SaturatorMakeup.h"
#include "engine/SaturatorSettings.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace per_sample
{
// f(x) = x / (1 + |x|^k)^(1/k) through std::pow.
struct Curve
{
    double k = 2.0;
    double inverseK = 0.5;

    static Curve forShape (double shape) noexcept
    {
        const double c = shape > 0.0 ? (shape < 1.0 ? shape : 1.0) : 0.0;
        Curve curve;
        curve.k = std::exp2 (3.0 * c + 1.0);
        curve.inverseK = 1.0 / curve.k;
        return curve;
    }

    double operator() (double x) const noexcept
    {
        const double p = std::pow (std::abs (x), k);
        if (p == std::numeric_limits<double>::infinity())
            return std::copysign (1.0, x);
        return x / std::pow (1.0 + p, inverseK);
    }
};

// Polyphase interpolation and decimation with the engine's Kaiser design, one host sample per call.
class Oversampler
{
public:
    static constexpr int maxFactor = 8;

    bool prepare (double sampleRate, int factor);
    void reset() noexcept;
    void upsample (double x, double* subSamples) noexcept;
    double downsample (const double* subSamples) noexcept;
    int getLatency() const noexcept { return latency; }

private:
    int32_t factor = 1;
    int32_t latency = 0;
    int32_t historyLength = 0;
    int32_t tapCount = 0;
    int32_t upWriteIndex = 0;
    int32_t downWriteIndex = 0;
    int32_t downRingLength = 0;
    std::vector<double> taps;
    std::vector<double> upHistory;
    std::vector<double> downHistory;
};

double fineMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                       const HarmonicWeights& weights, const HarmonicBasis& fineBasis) noexcept;
double coarseMakeupGain (double driveGain, double bias, double shape, double emphasisGain,
                         const HarmonicWeights& weights, const HarmonicBasis& coarseBasis) noexcept;

// The makeup gain and its glide table, analysed on Curve.
struct Makeup
{
    static constexpr int tablePoints = 17;

    std::array<double, tablePoints> makeupTable {};
    double makeupCurrent = 1.0;
    double makeupTarget = 1.0;
    double makeupStartDrive = 1.0;
    double makeupLogRatio = 0.0;
    int32_t makeupRampLength = 1;
    int32_t makeupRemaining = 0;
    bool makeupFollowsDrive = false;

    void setRampLength (int32_t samples) noexcept { makeupRampLength = samples < 1 ? 1 : samples; }
    void setImmediately (double gain) noexcept;
    void buildMakeupTable (double driveStart, double driveEnd, double biasStart, double biasEnd, double shapeStart,
                           double shapeEnd, double target, double emphasisGain, const HarmonicWeights& weights,
                           const HarmonicBasis& coarseBasis) noexcept;
    double advance (double driveGain) noexcept;
};

class Saturator
{
public:
    static constexpr int numBands = 6;
    static constexpr std::array<double, numBands> bandCentresHz { 3500.0, 5000.0, 7000.0, 9500.0, 12500.0, 16000.0 };

    // Allocates; call from preparation only.
    void prepare (double sampleRate, const SaturatorSettings& settings);

    // reference: the other channel, already given the same settings; it lets this channel reuse
    // that channel's level analysis instead of repeating it.
    void setSettings (const SaturatorSettings& settings, const Saturator* reference = nullptr);

    // In place; duckGains holds numSamples gains for the band above 3 kHz, or is null for unity.
    void process (double* samples, int numSamples, const double* duckGains) noexcept;

    // Clears every signal state after a non-finite output; controls and makeup state stay.
    void reset() noexcept;

    void updateCoefficients() noexcept;

    int getLatencySamples() const noexcept { return stages[(size_t) stageIndex].getLatency(); }
    const Oversampler& getActiveStage() const noexcept { return stages[(size_t) stageIndex]; }
    int getStageIndex() const noexcept { return stageIndex; }

    // Mean square of band meter `band` of the active stage (the caller takes the root).
    double getBandMeanSquare (int band) const noexcept { return bandMeters[(size_t) stageIndex].meters[(size_t) band].meanSquare; }

    const SaturatorSettings& getAppliedSettings() const noexcept { return appliedSettings; }
    const Makeup& getMakeup() const noexcept { return makeup; }

private:
    // Per oversampling stage: the air exciter's filters, running at that stage's rate.
    struct FilterBank
    {
        std::array<OnePoleLowpass, 2> airHighpass;
        OnePoleLowpass airBandLowpass;
        OnePoleLowpass airSquareLowpass;
        std::array<OnePoleLowpass, 2> airSmoothing;
        FirstOrderSection airShelf;
    };

    struct StageMeters
    {
        std::array<BandMeter, numBands> meters;
        double smoothing = 0.0;
        int activeCount = 0; // active meters are a prefix: centres ascend
    };

    struct DcBlocker
    {
        double R = 1.0;
        double x1 = 0.0;
        double y1 = 0.0;

        double process (double x) noexcept
        {
            const double y = x - x1 + R * y1;
            x1 = x;
            y1 = y;
            return y;
        }
    };

    void clearFilterState (FilterBank& bank) noexcept;
    void clearStage (int index) noexcept;
    std::array<Ramp*, 15> allRamps() noexcept;
    void snapAllRamps() noexcept;
    void applyCoefficientRamps() noexcept;
    void updateShaper() noexcept;

    template <int Factor>
    void processSamples (double* __restrict samples, int numSamples, const double* __restrict duckGains) noexcept;

    bool initialised = false;
    double sampleRate = 48000.0;
    SaturatorSettings appliedSettings;

    FirstOrderSection preEmphasis;
    FirstOrderSection deEmphasis;
    FirstOrderCoefficients preEmphasisDesign;
    FirstOrderCoefficients deEmphasisDesign;
    Ramp preB0Ramp, preB1Ramp, preA1Ramp, grooveLowpassRamp;

    DcBlocker dcBlocker;
    OnePoleLowpass grooveLowpass;
    double grooveLowpassTargetG = 1.0;
    double grooveLowpassTargetC1 = 0.0;

    FirstOrderSection characterShelf;
    double characterWarp = 1.0;      // the shelf's bilinear constant at 3 kHz, fixed per rate
    double characterSqrtGain = 1.0;  // follows characterRamp geometrically while it moves
    double characterSqrtGainRatio = 1.0;
    double characterSqrtGainTarget = 1.0;

    OnePoleSections<3> dampingSplit;
    double dampingThreshold = 1.0;
    double dampingThresholdRatio = 1.0;
    double dampingThresholdTarget = 1.0;
    double dampingAttack = 0.0;
    double dampingRelease = 0.0;
    double dampingEnvelope = 0.0;

    OnePoleSections<3> duckSplit;
    double splitCornerHz = 3000.0;

    HarmonicBasis fineBasis;
    HarmonicBasis coarseBasis;

    std::array<Oversampler, 4> stages;
    std::array<FilterBank, 4> stageFilters;
    std::array<StageMeters, 4> bandMeters;
    bool airActive = false;
    int32_t stageIndex = 0;
    int32_t maxLatency = 0;

    std::vector<double> dryLine;
    std::vector<double> makeupLine;
    int32_t lineWriteIndex = 0;

    Makeup makeup;

    Ramp driveGainRamp, biasRamp, shapeRamp, mixRamp, outputGainRamp, airRamp, grooveFadeRamp;
    Ramp characterRamp, characterOnRamp, dampingRamp, dampingOnRamp;

    // Waveshaper constants of the current bias and shape, recomputed only while those move.
    Curve shaperCurve;
    double shaperOffset = 0.0;       // h = 0.6·bias
    double shaperOffsetOutput = 0.0; // the curve at h, subtracted so silence stays silent
};
} // namespace per_sample
