#pragma once

// The NKS interfaces as a host sees them: what it calls through the pointers the plug-in's edit
// controller hands out. Declared here from the host's side, with the ids taken from their GUID
// text, so that the host checks the plug-in's own declarations rather than sharing them.
#include "Vst3Headers.h"

namespace tarnel_host::nks_host
{
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    virtual bool PLUGIN_API queryProperty (Steinberg::uint32 key, Steinberg::uint64 size, void* data) = 0;
};

class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::tresult PLUGIN_API writeMetadata (Steinberg::IBStream* stream) = 0;
};

inline const Vst3Id nks1PluginId = idFromGuid ("{4E93AF45-A490-4C68-BF41-B535443028AE}");
inline const Vst3Id nksMetadataPluginId = idFromGuid ("{5F2E1675-46C2-4B61-8768-448753E4FD07}");
inline const Vst3Id funknownId = idFromGuid ("{00000000-0000-0000-C000-000000000046}");

// A property key: two tag characters in the upper 16 bits, the first one higher.
constexpr Steinberg::uint32 propertyKey (char first, char second, Steinberg::uint16 number) noexcept
{
    return ((Steinberg::uint32) (unsigned char) first << 24) | ((Steinberg::uint32) (unsigned char) second << 16) | number;
}
} // namespace tarnel_host::nks_host
