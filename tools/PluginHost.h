#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tarnel_host
{
struct ParameterInfo
{
    int index = 0;
    uint32_t hostId = 0;   // the VST3 ParamID the host sees
    juce::String name;
    float defaultNormalised = 0.0f;
    float normalised = 0.0f;
    juce::String text;
    bool automatable = false;
    int numSteps = 0;
};

struct BusInfo
{
    juce::String name;
    bool isInput = true;
    int channels = 0;
    bool enabled = false;
};

// The host's transport, as a DAW's timeline: it advances by every processed block.
struct Transport
{
    bool playing = true;
    double bpm = 120.0;
    int numerator = 4, denominator = 4;
    bool sendPosition = true;   // false: the host tells no position (tempo and signature only)
    juce::int64 samplePosition = 0;
};

// Loads the built Tarnel.vst3 through JUCE's VST3 hosting, as a DAW does, and drives it:
// buses, parameters, audio and state. All calls belong on the message thread.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    // TARNEL_VST3 names the bundle when set; otherwise the one installed in ~/.vst3.
    static juce::File defaultBundle();

    bool load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);
    juce::AudioPluginInstance& plugin() { return *instance; }
    const juce::PluginDescription& description() const { return desc; }

    juce::String describe() const;
    std::vector<ParameterInfo> parameters() const;
    std::vector<BusInfo> buses() const;

    // By host id, by name, or by the plug-in's own id (whose host id is its hash).
    juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    // "name=text" sets a value in the parameter's own units through its text parser;
    // "name=0.25n" sets a normalised value.
    bool applySetting (const juce::String& assignment, juce::String& error);
    void setNormalised (juce::AudioProcessorParameter& p, float normalised);

    // Main bus mono or stereo, side-chain off, mono or stereo. False when the plug-in refuses.
    bool setLayout (int mainChannels, int sidechainChannels);
    bool prepare (double sampleRate, int blockSize);
    void release();

    // Runs the whole buffer through the plug-in in blocks of at most blockSize samples. The
    // buffer holds the main channels and then, when enabled, the side-chain channels; the main
    // channels are replaced by the output.
    void process (juce::AudioBuffer<float>& buffer, int blockSize);
    // One block as the host hands it over, of any length (0 included).
    void processBlock (juce::AudioBuffer<float>& buffer);

    // The host's project state (JUCE's own container of component and controller state).
    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

    // The component's own chunk, exactly as the plug-in wrote it through IComponent::getState,
    // and a restore of arbitrary bytes through IComponent::setState.
    juce::MemoryBlock getComponentChunk() const;
    bool setComponentChunk (const juce::MemoryBlock& chunk);

    Transport transport;

    double sampleRate() const { return currentRate; }
    int maxBlockSize() const { return currentBlock; }

private:
    struct HostPlayHead : juce::AudioPlayHead
    {
        PluginHost* owner = nullptr;
        juce::Optional<PositionInfo> getPosition() const override;
    };

    HostPlayHead playHead;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription desc;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
    double currentRate = 48000.0;
    int currentBlock = 512;
    bool isPrepared = false;
};
} // namespace tarnel_host
