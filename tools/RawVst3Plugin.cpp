/*
 * Loads a VST3 module with dlopen and drives it through the Steinberg interfaces directly, using
 * JUCE only for files and strings. load creates the component and its edit controller and connects
 * them; startProcessing then prepares buses and buffers, and processBlock runs the plug-in on
 * them. Teardown goes the opposite way, and the module must stay loaded until the last object from
 * it is released. A failed step reports its reason through the error string and leaves what was
 * already obtained for the destructor to release.
 */
#include "RawVst3Plugin.h"

#include <dlfcn.h>

namespace tarnel_host
{
namespace
{
using Steinberg::kResultOk;

// The returned pointer carries a reference that the caller must release. The cast goes through
// void*, so id has to be the id of Interface itself; the compiler cannot check that they match.
template <typename Interface>
Interface* query (Steinberg::FUnknown* object, const Steinberg::TUID id)
{
    void* obj = nullptr;
    if (object == nullptr || object->queryInterface (id, &obj) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (obj);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. stopProcessing and
// closePlugin rely on this to be repeatable.
template <typename Interface>
void releaseAndClear (Interface*& p)
{
    if (p != nullptr)
        p->release();
    p = nullptr;
}

juce::String fromString128 (const Steinberg::Vst::String128 s)
{
    juce::String out;
    // Stops at the zero or after 128 units, so a title that fills the whole array is not read past
    // its end.
    for (int i = 0; i < 128 && s[i] != 0; ++i)
        out += juce::String::charToString ((juce::juce_wchar) s[i]);
    return out;
}

juce::File findModuleBinary (const juce::File& bundle)
{
    // A bundle is a directory; a plain file is taken to be the module binary itself.
    if (bundle.existsAsFile())
        return bundle;
    // Contents/<architecture>-linux/<name>.so; there is one architecture per build here.
    for (const auto& f : bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so"))
        return f;
    // An empty File fails the existsAsFile check in load, which turns it into an error message.
    return {};
}
} // namespace

// The host context handed to the plug-in: a name, and no objects to create. It lives as long
// as the RawVst3Plugin, longer than anything the plug-in makes from it.
class RawVst3Plugin::HostApplication : public Steinberg::Vst::IHostApplication
{
public:
    virtual ~HostApplication() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        // Interface ids are 16 raw bytes, so they are compared as memory. Any other id gets a null
        // pointer and kNoInterface.
        if (std::memcmp (requested, Steinberg::Vst::IHostApplication_iid, 16) == 0
            || std::memcmp (requested, Steinberg::FUnknown_iid, 16) == 0)
        {
            *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is constant because the RawVst3Plugin owns this object; no number of release calls
    // from the plug-in can delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const char* text = "tarnel-host";
        size_t i = 0;
        for (; text[i] != 0; ++i)
            name[i] = (Steinberg::Vst::TChar) text[i];
        // The text takes 11 units and this zero the twelfth, well within the 128 of a String128.
        name[i] = 0;
        return kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        if (obj != nullptr)
            *obj = nullptr;
        return Steinberg::kResultFalse;
    }
};

RawVst3Plugin::RawVst3Plugin() : host (std::make_unique<HostApplication>()) {}

RawVst3Plugin::~RawVst3Plugin()
{
    // The order matters: the code of the plug-in's objects and of the factory lies in the library,
    // so they go before ModuleExit and dlclose. The host context is a member and is destroyed
    // after this body, so it is still there for the terminate calls.
    closePlugin();
    releaseAndClear (factory);
    if (entered && library != nullptr)
        if (auto exitFn = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exitFn();
    if (library != nullptr)
        dlclose (library);
}

bool RawVst3Plugin::load (const juce::File& bundle, juce::String& error)
{
    const auto binary = findModuleBinary (bundle);
    if (! binary.existsAsFile())
    {
        error = "no VST3 module binary in " + bundle.getFullPathName();
        return false;
    }
    // RTLD_NOW resolves every function at once, so a missing symbol fails here with a message
    // instead of at a later call. RTLD_LOCAL keeps the module's symbols out of later lookups by
    // other libraries.
    library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = "dlopen failed: " + juce::String (dlerror());
        return false;
    }
    auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*) ()> (dlsym (library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr)
    {
        error = "the module exports no ModuleEntry or GetPluginFactory";
        return false;
    }
    // The result is kept because the destructor calls ModuleExit only after a successful
    // ModuleEntry.
    if (! (entered = entry (library)))
    {
        error = "ModuleEntry failed";
        return false;
    }
    factory = getFactory();
    if (factory == nullptr)
    {
        error = "GetPluginFactory returned nothing";
        return false;
    }

    // Takes the first audio effect class that yields a component. Classes of another category, or
    // ones that cannot be created, are passed over.
    for (Steinberg::int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        Steinberg::PClassInfo info {};
        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;
        void* obj = nullptr;
        if (factory->createInstance (info.cid, Steinberg::Vst::IComponent_iid, &obj) == kResultOk)
            component = static_cast<Steinberg::Vst::IComponent*> (obj);
    }
    if (component == nullptr || component->initialize (host.get()) != kResultOk)
    {
        error = "no audio effect component could be created";
        return false;
    }

    // The controller is a class of its own here: the component only names its id, and the factory
    // creates it.
    Steinberg::TUID controllerId {};
    void* obj = nullptr;
    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Steinberg::Vst::IEditController_iid, &obj) != kResultOk || obj == nullptr)
    {
        error = "the component names no edit controller that can be created";
        return false;
    }
    controller = static_cast<Steinberg::Vst::IEditController*> (obj);
    if (controller->initialize (host.get()) != kResultOk)
    {
        error = "the edit controller refused to initialise";
        return false;
    }

    componentPoint = query<Steinberg::Vst::IConnectionPoint> (component, Steinberg::Vst::IConnectionPoint_iid);
    controllerPoint = query<Steinberg::Vst::IConnectionPoint> (controller, Steinberg::Vst::IConnectionPoint_iid);
    // The connection is optional. When either side lacks the interface, load still succeeds and
    // the two are simply not connected.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
    return true;
}

// On success the caller owns a reference to the interface and must release it. obj must not be
// null, since it is written without a check.
Steinberg::tresult RawVst3Plugin::queryController (const Vst3Id& id, void** obj)
{
    if (controller == nullptr)
    {
        *obj = nullptr;
        return Steinberg::kNotInitialized;
    }
    return controller->queryInterface (id.data(), obj);
}

std::vector<RawVst3Plugin::Parameter> RawVst3Plugin::parameters() const
{
    std::vector<Parameter> result;
    if (controller == nullptr)
        return result;
    for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info {};
        // A parameter whose info is refused is left out, so a position in the result can differ
        // from the controller's index; the id is what identifies it.
        if (controller->getParameterInfo (i, info) == kResultOk)
            result.push_back ({ info.id, fromString128 (info.title) });
    }
    return result;
}

bool RawVst3Plugin::startProcessing (double sampleRate, int maxBlockSize, bool sidechainActive, juce::String& error)
{
    using namespace Steinberg::Vst;
    // Ends an earlier run first, so this can be called again with another rate or block size.
    stopProcessing();
    audioProcessor = query<IAudioProcessor> (component, IAudioProcessor_iid);
    if (audioProcessor == nullptr)
    {
        error = "the component has no IAudioProcessor";
        return false;
    }

    // Input bus 0 is the main signal and bus 1 the side-chain. Both are arranged as stereo even
    // when the side-chain stays inactive.
    SpeakerArrangement in[] = { SpeakerArr::kStereo, SpeakerArr::kStereo }, out[] = { SpeakerArr::kStereo };
    if (audioProcessor->setBusArrangements (in, 2, out, 1) != kResultOk)
    {
        error = "stereo main and side-chain buses were refused";
        return false;
    }
    component->activateBus (kAudio, kInput, 0, true);
    component->activateBus (kAudio, kInput, 1, sidechainActive);
    component->activateBus (kAudio, kOutput, 0, true);

    // VST3 accepts a new setup only while the component is inactive, so this comes before
    // setActive.
    ProcessSetup setup { kRealtime, kSample32, maxBlockSize, sampleRate };
    if (audioProcessor->setupProcessing (setup) != kResultOk)
    {
        error = "setupProcessing failed";
        return false;
    }

    // Each bus points to an array of channel pointers, which point into the sample vectors.
    // Resizing either afterwards would leave the plug-in with dangling pointers. A block size of
    // 512 gives two silent channels of 512 floats.
    auto makeBus = [maxBlockSize] (std::vector<std::vector<float>>& channels, std::vector<float*>& pointers,
                                   AudioBusBuffers& bus)
    {
        channels.assign (2, std::vector<float> ((size_t) maxBlockSize, 0.0f));
        pointers = { channels[0].data(), channels[1].data() };
        bus = {};
        bus.numChannels = 2;
        bus.channelBuffers32 = pointers.data();
    };
    for (int b = 0; b < 2; ++b)
        makeBus (inputs[b], inputPointers[b], inputBuses[b]);
    makeBus (outputs, outputPointers, outputBus);

    data = {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = 2;
    data.numOutputs = 1;
    data.inputs = inputBuses;
    data.outputs = &outputBus;

    if (component->setActive (true) != kResultOk)
    {
        error = "the component refused to become active";
        return false;
    }
    audioProcessor->setProcessing (true);
    // Set only once every checked step has succeeded, so after a failed start processBlock returns
    // kNotInitialized.
    processing = true;
    return true;
}

Steinberg::tresult RawVst3Plugin::processBlock (int numSamples)
{
    if (! processing)
        return Steinberg::kNotInitialized;
    // Must not exceed the maxBlockSize given to startProcessing, which is the length of every
    // channel buffer.
    data.numSamples = numSamples;
    return audioProcessor->process (data);
}

void RawVst3Plugin::stopProcessing()
{
    if (processing)
    {
        audioProcessor->setProcessing (false);
        component->setActive (false);
        processing = false;
    }
    // Outside the condition because a start that failed halfway holds the interface without
    // processing being set.
    releaseAndClear (audioProcessor);
}

void RawVst3Plugin::closePlugin()
{
    stopProcessing();
    // Disconnecting needs both points alive, so it precedes their release; likewise terminate
    // comes before the final release of each object. Afterwards all the pointers are null, and
    // another call does nothing.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    releaseAndClear (componentPoint);
    releaseAndClear (controllerPoint);
    if (controller != nullptr)
        controller->terminate();
    if (component != nullptr)
        component->terminate();
    releaseAndClear (controller);
    releaseAndClear (component);
}
} // namespace tarnel_host
