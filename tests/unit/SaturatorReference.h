#pragma once

// What the saturator should do, written out from its design formulas so that tests can hold
// the channel against them: the groove mapping, the curve, and the frequency responses of the
// linear sections around the curve. Nothing here calls engine code.

#include "engine/ChannelSaturator.h"

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace saturator_reference
{
constexpr double pi = 3.14159265358979323846;
using Complex = std::complex<double>;

// A snapshot at the plug-in's parameter defaults (drive 12 dB, model "Cycle", 4x).
inline SaturatorSettings defaults()
{
    SaturatorSettings s;
    s.drive = 12.0;
    s.cycleModel = true;
    s.oversamplingFactor = 4;
    return s;
}

// Everything turned to an end of its range.
inline SaturatorSettings extremes (bool cycle, int factor)
{
    SaturatorSettings s;
    s.drive = 48.0;
    s.bias = 1.0;
    s.tone = 1.0;
    s.mix = 1.0;
    s.outGain = 18.0;
    s.shape = 1.0;
    s.groovePosition = 1.0;
    s.character = 1.0;
    s.cutter = 1.0;
    s.air = 1.0;
    s.oversamplingFactor = factor;
    s.cycleModel = cycle;
    return s;
}

inline double clamp (double v, double lo, double hi) { return std::min (std::max (v, lo), hi); }

// How far the groove position has moved the shaping: 0 outside, 1 at the label.
inline double grooveAmount (const SaturatorSettings& s)
{
    const double p = clamp (s.groovePosition, 0.0, 1.0);
    if (s.cycleModel)
        return (3.0 - 2.0 * p) * p * p;
    return (146.0 / (146.0 - 86.0 * p) - 1.0) / (86.0 / 60.0);
}

inline double driveGain (const SaturatorSettings& s)
{
    return std::pow (10.0, (s.drive + (s.cycleModel ? 15.0 : 9.0) * grooveAmount (s)) / 20.0);
}

inline double effectiveBias (const SaturatorSettings& s)
{
    return clamp (s.bias + (s.cycleModel ? 0.4 : 0.35) * grooveAmount (s), -1.0, 1.0);
}

inline double effectiveShape (const SaturatorSettings& s)
{
    const double c = clamp (s.shape, 0.0, 1.0);
    return s.cycleModel ? c + 0.65 * grooveAmount (s) * (1.0 - c) : c;
}

inline double emphasisDb (const SaturatorSettings& s)
{
    return 6.0 * clamp (s.tone, -1.0, 1.0) + (s.cycleModel ? 9.0 : 6.0) * grooveAmount (s);
}

inline double curveExponent (double shape) { return std::pow (2.0, 3.0 * clamp (shape, 0.0, 1.0) + 1.0); }

inline double curve (double x, double k) { return x / std::pow (1.0 + std::pow (std::abs (x), k), 1.0 / k); }

// d/dx of x·(1 + |x|^k)^(−1/k): the curve's small-signal gain around the bias point.
inline double curveSlope (double x, double k) { return std::pow (1.0 + std::pow (std::abs (x), k), -1.0 / k - 1.0); }

inline Complex zInverse (double f, double fs) { return std::polar (1.0, -2.0 * pi * f / fs); }

// First-order shelf (1 + s·g/ω) / (1 + s/(g·ω)) through the bilinear map prewarped at its corner.
inline Complex shelf (double f, double fs, double cornerHz, double gainDb)
{
    const double w = 2.0 * pi * cornerHz;
    const double K = w / std::tan (w / (2.0 * fs));
    const double g = std::pow (10.0, gainDb / 40.0);
    const Complex s (0.0, K * std::tan (pi * f / fs));
    return (1.0 + s * g / w) / (1.0 + s / (g * w));
}

inline Complex onePoleLowpass (double f, double fs, double cornerHz)
{
    const double Q = std::tan (pi * cornerHz / fs);
    const double G = Q / (1.0 + Q), c1 = (1.0 - Q) / (1.0 + Q);
    const auto z1 = zInverse (f, fs);
    return G * (1.0 + z1) / (1.0 - c1 * z1);
}

// 10 Hz DC blocker y = x − x1 + R·y1.
inline Complex dcBlocker (double f, double fs)
{
    const double R = 1.0 - 2.0 * pi * 10.0 / fs;
    const auto z1 = zInverse (f, fs);
    return (1.0 - z1) / (1.0 - R * z1);
}

inline double grooveLowpassCorner (const SaturatorSettings& s, double fs)
{
    const double p = clamp (s.groovePosition, 0.0, 1.0);
    const double N = s.cycleModel ? 18000.0 - 12500.0 * grooveAmount (s) : 18000.0 * (146.0 - 86.0 * p) / 146.0;
    return std::min (std::max (N, 1.0), 0.49 * fs);
}

inline double grooveFade (const SaturatorSettings& s)
{
    const double L = clamp (s.groovePosition / 0.05, 0.0, 1.0);
    return (3.0 - 2.0 * L) * L * L;
}

inline Complex fadedGrooveLowpass (const SaturatorSettings& s, double f, double fs)
{
    const double F = grooveFade (s);
    return F * onePoleLowpass (f, fs, grooveLowpassCorner (s, fs)) + (1.0 - F);
}

// Weight of harmonic f after the curve: the de-emphasis (the exact reciprocal of the
// pre-emphasis shelf) and the faded groove lowpass. The DC blocker is left out; the analysis
// removes the mean instead.
inline double harmonicWeight (const SaturatorSettings& s, double f, double fs)
{
    return std::abs (fadedGrooveLowpass (s, f, fs) / shelf (f, fs, 2000.0, emphasisDb (s)));
}

// The level the makeup must restore: one period of a 1 kHz sine at −12 dBFS, sampled at the
// 1024 midpoints (i + 0.5)·2π/1024, through the drive, the pre-emphasis gain at 1 kHz and the
// curve; its mean removed, harmonics 1 .. 16 taken by a plain full-period DFT and weighted,
// everything above the 16th at the 16th's weight. The gain brings that weighted RMS back to
// the sine's own.
inline double makeupGain (const SaturatorSettings& s, double fs)
{
    const int n = 1024;
    const double tone = std::pow (10.0, -0.6);
    const double a = tone * driveGain (s) * std::abs (shelf (1000.0, fs, 2000.0, emphasisDb (s)));
    const double b = 0.6 * effectiveBias (s);
    const double k = curveExponent (effectiveShape (s));

    std::vector<double> y ((size_t) n);
    double mean = 0.0;
    for (int i = 0; i < n; ++i)
    {
        y[(size_t) i] = curve (a * std::sin ((i + 0.5) * 2.0 * pi / n) + b, k) - curve (b, k);
        mean += y[(size_t) i] / n;
    }
    double meanSquare = 0.0;
    for (auto& v : y)
    {
        v -= mean;
        meanSquare += v * v / n;
    }

    double weighted = 0.0, harmonics = 0.0;
    for (int h = 1; h <= 16; ++h)
    {
        Complex c;
        for (int i = 0; i < n; ++i)
            c += y[(size_t) i] * std::polar (1.0, -h * (i + 0.5) * 2.0 * pi / n);
        const double power = std::norm (c * (2.0 / n)) / 2.0;
        const double w = harmonicWeight (s, 1000.0 * h, fs);
        weighted += w * w * power;
        harmonics += power;
    }
    const double top = harmonicWeight (s, 16000.0, fs);
    weighted += top * top * std::max (0.0, meanSquare - harmonics);
    return tone / std::sqrt (2.0) / std::sqrt (weighted);
}

// Coefficients (b0, b1, a1) of the first-order shelf above, gainDb at high frequencies.
struct ShelfCoefficients
{
    double b0, b1, a1;
};

inline ShelfCoefficients shelfCoefficients (double fs, double cornerHz, double gainDb)
{
    const double w = 2.0 * pi * cornerHz;
    const double K = w / std::tan (w / (2.0 * fs));
    const double g = std::sqrt (std::pow (10.0, gainDb / 20.0));
    const double a = K * g / w, b = K / (g * w);
    return { (a + 1.0) / (b + 1.0), (1.0 - a) / (b + 1.0), (1.0 - b) / (b + 1.0) };
}

// A 20 ms control glide as the channel runs it, sample by sample: each change, given before
// sample `at`, moves the value from where it is then to the new target in `length` equal steps,
// the first taken in sample `at`.
struct GlideChange
{
    int at;
    double target;
};

inline std::vector<double> glidePath (double start, const std::vector<GlideChange>& changes, int length, int n)
{
    std::vector<double> v ((size_t) n, start);
    double from = start, to = start;
    int began = 0;
    size_t next = 0;
    for (int i = 0; i < n; ++i)
    {
        if (next < changes.size() && changes[next].at == i)
        {
            from = i > 0 ? v[(size_t) i - 1] : start;
            to = changes[next].target;
            began = i;
            ++next;
        }
        const int done = i - began + 1;
        v[(size_t) i] = done >= length ? to : from + (to - from) * done / length;
    }
    return v;
}

// Constant-peak band-pass, Q = 3, at rate r.
inline Complex bandPass (double f, double centreHz, double r)
{
    const double w0 = 2.0 * pi * centreHz / r;
    const double alpha = std::sin (w0) / 6.0;
    const double b0 = alpha / (1.0 + alpha), a1 = -2.0 * std::cos (w0) / (1.0 + alpha), a2 = (1.0 - alpha) / (1.0 + alpha);
    const auto z1 = zInverse (f, r);
    return b0 * (1.0 - z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
}

// Stage latencies in host-rate samples that the oversampling design gives.
inline int latencyFor (double fs, int factor)
{
    if (factor == 1)
        return 0;
    if (fs == 48000.0)
        return 32;
    if (fs == 44100.0)
        return factor == 2 ? 56 : 52;
    return -1;
}

inline std::vector<double> noise (int n, unsigned seed, double level)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> d (-level, level);
    std::vector<double> v ((size_t) n);
    for (auto& x : v)
        x = d (random);
    return v;
}

inline std::vector<double> sine (int n, double f, double fs, double amplitude)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * pi * f * i / fs);
    return v;
}

// Runs a signal through in blocks of the given size.
inline void run (ChannelSaturator& sat, std::vector<double>& x, int block = 128, const double* duck = nullptr)
{
    for (int p = 0; p < (int) x.size(); p += block)
    {
        const int n = std::min (block, (int) x.size() - p);
        sat.process (x.data() + p, n, duck != nullptr ? duck + p : nullptr);
    }
}

// DFT of x[start .. start + n) at frequency f.
inline Complex dft (const std::vector<double>& x, int start, int n, double f, double fs)
{
    Complex acc;
    const double w = 2.0 * pi * f / fs;
    for (int i = 0; i < n; ++i)
        acc += x[(size_t) (start + i)] * std::polar (1.0, -w * i);
    return acc;
}

inline double rms (const std::vector<double>& x, int start, int n)
{
    double s = 0.0;
    for (int i = start; i < start + n; ++i)
        s += x[(size_t) i] * x[(size_t) i];
    return std::sqrt (s / n);
}
} // namespace saturator_reference
