#pragma once

#include "engine/BandMeter.h"
#include "engine/FirstOrderFilter.h"
#include "engine/OnePoleLowpass.h"
#include "engine/OversamplingStage.h"
#include "engine/Ramp.h"
#include "engine/HarmonicBasis.h"
#include "engine/SaturatorCurve.h"
#include "engine/SaturatorMakeup.h"
#include "engine/SaturatorSettings.h"

#include <array>
#include <cstdint>
#include <vector>

// One channel's colouring stage: ducking of the high band, drive and pre-emphasis, a limiter on
// the band above 3 kHz, the waveshaper and air exciter at the oversampled rate, level
// compensation, DC blocking, de-emphasis, the groove lowpass, the character shelf on the added
// distortion and the dry/wet mix. Dry signal and makeup gain are delayed by the active stage's
// latency, so dry and wet line up and a makeup change lands on the samples it was computed for.
class ChannelSaturator
{
public:
    static constexpr int numBands = 6;
    static constexpr std::array<double, numBands> bandCentresHz { 3500.0, 5000.0, 7000.0, 9500.0, 12500.0, 16000.0 };

    // Allocates; call from preparation only.
    void prepare (double sampleRate, const SaturatorSettings& settings);

    // reference: the other channel, already given the same settings; it lets this channel reuse
    // that channel's level analysis instead of repeating it.
    void setSettings (const SaturatorSettings& settings, const ChannelSaturator* reference = nullptr);

    // In place; duckGains holds numSamples gains for the band above 3 kHz, or is null for unity.
    void process (double* samples, int numSamples, const double* duckGains) noexcept;

    // Both channels of a stereo pair over the same duck gains, bit for bit what a process call
    // on each gives. Channels whose controls run in step (the same settings given to both, as
    // block processing does) share the control work and run their signals side by side.
    static void processPair (ChannelSaturator& left, ChannelSaturator& right, double* leftSamples,
                             double* rightSamples, int numSamples, const double* duckGains) noexcept;

    // True when every control the sample loop reads or moves is the same, to the bit, in both
    // channels, so that they keep moving identically.
    bool controlsMatch (const ChannelSaturator& other) const noexcept;

    // Clears every signal state after a non-finite output; controls and makeup state stay.
    void reset() noexcept;

    void updateCoefficients() noexcept;

    int getLatencySamples() const noexcept { return stages[(size_t) stageIndex].getLatency(); }
    const OversamplingStage& getActiveStage() const noexcept { return stages[(size_t) stageIndex]; }
    int getStageIndex() const noexcept { return stageIndex; }

    // Mean square of band meter `band` of the active stage (the caller takes the root).
    double getBandMeanSquare (int band) const noexcept { return bandMeters[(size_t) stageIndex].meters[(size_t) band].meanSquare; }

    const SaturatorSettings& getAppliedSettings() const noexcept { return appliedSettings; }
    const SaturatorMakeup& getMakeup() const noexcept { return makeup; }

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

    // The waveshaper's constants for one bias and shape.
    struct Shaper
    {
        SaturatorCurve curve;
        double offset = 0.0;       // h = 0.6·bias
        double offsetOutput = 0.0; // the curve at h, subtracted so silence stays silent
    };

    // The filter coefficients the coefficient ramps give.
    struct RampedCoefficients
    {
        FirstOrderCoefficients preEmphasis;
        FirstOrderCoefficients deEmphasis;
        double grooveLowpassG = 1.0;
        double grooveLowpassC1 = 0.0;
    };

    void clearFilterState (FilterBank& bank) noexcept;
    void clearStage (int index) noexcept;
    std::array<Ramp*, 15> allRamps() noexcept;
    void snapAllRamps() noexcept;
    void applyCoefficientRamps() noexcept;
    void updateShaper() noexcept;
    static Shaper shaperFor (double shape, double bias) noexcept;
    static void coefficientsFromRamps (const Ramp& b0, const Ramp& b1, const Ramp& a1, const Ramp& grooveG,
                                       const FirstOrderCoefficients& deEmphasisTarget, double grooveC1Target,
                                       RampedCoefficients& out) noexcept;
    void copyRunningControlsFrom (const ChannelSaturator& other) noexcept;
    bool canProcess (const double* samples, int numSamples) const noexcept;

    // The sample loop over one channel (V = double) or two side by side (V = DoublePair);
    // every control comes from channels[0].
    template <int Factor, typename V>
    static void processLanes (ChannelSaturator* const* channels, double* const* samples, int numSamples,
                              const double* duckGains) noexcept;
    template <typename V>
    static void processLanesAnyFactor (ChannelSaturator* const* channels, double* const* samples, int numSamples,
                                       const double* duckGains) noexcept;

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

    std::array<OversamplingStage, 4> stages;
    std::array<FilterBank, 4> stageFilters;
    std::array<StageMeters, 4> bandMeters;
    bool airActive = false;
    bool wideKernels = false; // AVX2 passes, chosen at preparation
    int32_t stageIndex = 0;
    int32_t maxLatency = 0;

    std::vector<double> dryLine;
    std::vector<double> makeupLine;
    int32_t lineWriteIndex = 0;

    SaturatorMakeup makeup;

    Ramp driveGainRamp, biasRamp, shapeRamp, mixRamp, outputGainRamp, airRamp, grooveFadeRamp;
    Ramp characterRamp, characterOnRamp, dampingRamp, dampingOnRamp;

    // Waveshaper constants of the current bias and shape, recomputed only while those move.
    Shaper shaper;
};
