#pragma once

#include <cstdint>
#include <vector>

// Modified Bessel function of the first kind, order 0, by its power series. Used for the
// Kaiser window, where the argument never exceeds the window's beta.
double besselI0 (double x) noexcept;

// Linear-phase Kaiser-windowed lowpass for running at `factor` times `sampleRate`: passband up
// to min(0.45 fs, 20 kHz), stopband from the first image of that edge, 80 dB attenuation,
// cutoff at the host rate's Nyquist frequency and unity gain at 0 Hz. The half length is a
// multiple of 8, so the tap count is 2H + 1 and the stage latency 2H / factor is an integer.
// Returns no taps for a factor other than 2, 4 or 8 or a rate that is not finite and positive.
std::vector<double> designKaiserLowpass (double sampleRate, int factor);

// One oversampling factor of a channel: polyphase interpolation of each host-rate sample into
// `factor` sub-samples and decimation of the processed sub-samples back to one sample, both
// with the same Kaiser lowpass. Everything is sized in prepare; the per-sample calls neither
// allocate nor branch on anything but the factor.
class OversamplingStage
{
public:
    static constexpr int maxFactor = 8;

    // Designs the filter and sizes the histories for `factor` (1, 2, 4 or 8) at `sampleRate`.
    // Allocates. Anything unusable leaves a pass-through factor-1 stage and returns false.
    bool prepare (double sampleRate, int factor);

    // Clears both histories, as when the stage becomes active or its output went bad; the
    // design and the latency stay.
    void reset() noexcept;

    // Writes `factor` sub-samples of the host-rate sample x to subSamples (room for
    // maxFactor). Factor 1 copies x.
    void upsample (double x, double* subSamples) noexcept;

    // Takes the `factor` processed sub-samples of the current host-rate sample and returns the
    // decimated sample; only the one output phase that is kept is computed. Factor 1 returns
    // subSamples[0].
    double downsample (const double* subSamples) noexcept;

    // The same over a run of host samples: sample i is in[i·inStride], its sub-sample j goes to
    // out[(i·factor + j)·outStride]. Strides let two channels share interleaved buffers.
    void upsampleBlock (const double* in, int inStride, double* out, int outStride, int count) noexcept;

    // Sub-sample j of host sample i is in[(i·factor + j)·inStride]; output i goes to out[i·outStride].
    void downsampleBlock (const double* in, int inStride, double* out, int outStride, int count) noexcept;

    // Two channels' stages of the same design (sameDesign) over interleaved buffers, channel c of
    // host sample i at in[2 i + c] and its sub-sample j at out[2 (i·factor + j) + c]: bit for bit
    // what each stage's own block call gives, with every tap load serving both.
    static bool sameDesign (const OversamplingStage& a, const OversamplingStage& b) noexcept;
    static void upsamplePair (OversamplingStage& a, OversamplingStage& b, const double* in, double* out, int count) noexcept;
    static void downsamplePair (OversamplingStage& a, OversamplingStage& b, const double* in, double* out, int count) noexcept;

    int getFactor() const noexcept { return factor; }
    // Delay of the up and down filters together, in host-rate samples; 0 for factor 1.
    int getLatency() const noexcept { return latency; }
    int getHistoryLength() const noexcept { return historyLength; }
    const std::vector<double>& getTaps() const noexcept { return taps; }

private:
    friend struct OversamplingKernels;

    int32_t factor = 1;
    int32_t latency = 0;
    int32_t historyLength = 0;
    int32_t tapCount = 0;

    // Both rings are stored twice over (slot i and slot i + ring length hold the same value)
    // and their write positions move backwards, so the k-th newest value is always at
    // position + k: the filter loops read one contiguous run forwards and never wrap.
    int32_t upWriteIndex = 0;
    int32_t downWriteIndex = 0;
    int32_t downRingLength = 0;

    bool wideKernels = false; // AVX2 loops, chosen at preparation

    std::vector<double> taps;
    std::vector<double> upHistory;   // input samples already multiplied by the factor
    std::vector<double> downHistory; // sub-samples
};
