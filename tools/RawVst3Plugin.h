#pragma once

#include "Vst3Headers.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tarnel_host
{
// The bundle reached without JUCE's hosting layer, through the VST3 interfaces alone, as a DAW
// does: dlopen the module, ModuleEntry, GetPluginFactory, create the audio-effect component
// and its edit controller, initialise and connect them. This gives tests the controller itself,
// for interfaces JUCE's host classes do not expose.
class RawVst3Plugin
{
public:
    struct Parameter
    {
        Steinberg::Vst::ParamID id = 0;
        juce::String title;
    };

    RawVst3Plugin();
    // Closes the plug-in if still open, then leaves the module.
    ~RawVst3Plugin();

    bool load (const juce::File& bundle, juce::String& error);

    bool isOpen() const noexcept { return controller != nullptr; }

    // queryInterface on the edit controller; the caller owns any reference it returns.
    Steinberg::tresult queryController (const Vst3Id& id, void** obj);

    // The parameters as the controller lists them to the host.
    std::vector<Parameter> parameters() const;

    // Audio through IAudioProcessor as a DAW's engine drives it: stereo main buses, the stereo
    // side-chain bus active or not, 32-bit samples. Every buffer is made here, so processBlock
    // itself allocates nothing on the host's side.
    bool startProcessing (double sampleRate, int maxBlockSize, bool sidechainActive, juce::String& error);
    // One block of numSamples (at most the maximum) from the input buffers into the output ones.
    Steinberg::tresult processBlock (int numSamples);
    void stopProcessing();

    // bus 0 is the main input, 1 the side-chain; numSamples at most the maximum block size.
    float* inputChannel (int bus, int channel) { return inputs[(size_t) bus][(size_t) channel].data(); }
    const float* outputChannel (int channel) const { return outputs[(size_t) channel].data(); }

    // Disconnects, terminates and releases component and controller, which destroys the
    // plug-in instance. The module stays loaded, so objects the caller still holds remain
    // callable, as they do in a host that keeps them.
    void closePlugin();

private:
    class HostApplication;

    std::unique_ptr<HostApplication> host;
    void* library = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    bool processing = false;

    std::vector<std::vector<float>> inputs[2], outputs;
    std::vector<float*> inputPointers[2], outputPointers;
    Steinberg::Vst::AudioBusBuffers inputBuses[2] {}, outputBus {};
    Steinberg::Vst::ProcessData data {};

    JUCE_DECLARE_NON_COPYABLE (RawVst3Plugin)
};
} // namespace tarnel_host
