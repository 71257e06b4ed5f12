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

    JUCE_DECLARE_NON_COPYABLE (RawVst3Plugin)
};
} // namespace tarnel_host
