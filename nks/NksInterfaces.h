#pragma once

// The two interfaces an NKS-aware host asks a VST3 edit controller for. They are plain
// FUnknowns: the host reaches them through queryInterface with the ids below.
//
// The ids are built with the VST3 headers' INLINE_UID, so their bytes follow the platform's
// layout (COM order on Windows, plain order elsewhere) exactly as the host's own ids do. They
// are constant byte arrays rather than the SDK's FUID statics, which exist only inside the VST3
// wrapper's translation unit and would leave everything else (the unit tests) unable to link.

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wsign-conversion", "-Wshadow",
                                     "-Wnon-virtual-dtor", "-Wextra-semi", "-Wunused-parameter")
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace nks
{
// Small numbered properties the host asks of the plug-in.
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    // True when the property was answered; the key's upper 16 bits are a two-character tag,
    // the lower 16 bits the property number.
    virtual bool PLUGIN_API queryProperty (Steinberg::uint32 key, Steinberg::uint64 size, void* data) = 0;
};

// Hands the host the msgpack document that describes the parameters.
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    virtual Steinberg::tresult PLUGIN_API writeMetadata (Steinberg::IBStream* stream) = 0;
};

// {4E93AF45-A490-4C68-BF41-B535443028AE}
inline constexpr Steinberg::TUID INKS1Plugin_iid = INLINE_UID (0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE);
// {5F2E1675-46C2-4B61-8768-448753E4FD07}
inline constexpr Steinberg::TUID INKSMetadataPlugin_iid = INLINE_UID (0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07);

// Property key tags: two characters, the first in the higher byte.
inline constexpr Steinberg::uint16 propertyTagValue = 0x4E49;  // 'N','I': the value itself
inline constexpr Steinberg::uint16 propertyTagRecord = 0x4E69; // 'N','i': size and presence record
inline constexpr Steinberg::uint16 propertyTagProbe = 0x6E69;  // 'n','i': is this size right?

constexpr Steinberg::uint32 makePropertyKey (Steinberg::uint16 tag, Steinberg::uint16 number) noexcept
{
    return ((Steinberg::uint32) tag << 16) | number;
}
} // namespace nks
