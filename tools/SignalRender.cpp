/*
 * Generates test signals and moves audio buffers to and from WAV files. The functions share no
 * state; the file functions report failure through their return value and an error text.
 */
#include "SignalRender.h"

namespace tarnel_host
{
// Writes the same samples to every channel. An unknown kind gives silence, and frequency matters
// only for the sine.
juce::AudioBuffer<float> makeSignal (const juce::String& kind, int channels, int numSamples, double sampleRate,
                                     double frequency, double levelDb)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    // Decibels to linear gain: -20 dB gives 0.1 and 0 dB gives 1.
    const auto amplitude = std::pow (10.0, levelDb / 20.0);
    // The fixed seed makes the noise identical on each call, so renders can be compared.
    juce::Random random (0x7a3e1);

    for (int i = 0; i < numSamples; ++i)
    {
        double v = 0.0;
        const double t = i / sampleRate;
        if (kind == "sine")
            v = std::sin (juce::MathConstants<double>::twoPi * frequency * t);
        else if (kind == "noise")
            v = random.nextDouble() * 2.0 - 1.0;
        else if (kind == "impulse")
            v = i == 0 ? 1.0 : 0.0;
        else if (kind == "sweep")
        {
            const double duration = numSamples / sampleRate, f0 = 20.0, f1 = 20000.0;
            const double k = std::log (f1 / f0);
            // The phase is the integral of a frequency rising exponentially from f0 to f1. It
            // passes about 632 Hz, their geometric mean, halfway through.
            v = std::sin (juce::MathConstants<double>::twoPi * f0 * duration / k * (std::exp (t / duration * k) - 1.0));
        }
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, (float) (amplitude * v));
    }
    return buffer;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as WAV";
        return false;
    }
    // Resizes the caller's buffer to the file's channels and length; on failure it is left
    // untouched.
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    // JUCE's file stream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return false;
    }
    // Ownership passes only once a writer exists; until then the unique_ptr still frees the
    // stream.
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace tarnel_host
