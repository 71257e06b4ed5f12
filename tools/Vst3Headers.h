#pragma once

// The VST3 interface headers the raw host code needs, with the warnings they raise under the
// project's flags silenced here once.
#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wsign-conversion", "-Wshadow",
                                     "-Wnon-virtual-dtor", "-Wextra-semi", "-Wunused-parameter")
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <array>
#include <cstring>
#include <string>

namespace tarnel_host
{
// A VST3 interface or class id as its 16 bytes.
using Vst3Id = std::array<char, 16>;

// The id written as a GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", laid out in memory as the
// VST3 headers lay ids out on this platform: the COM order on Windows (first three fields
// little-endian), the order of the text elsewhere. Returns all zeros for malformed text.
inline Vst3Id idFromGuid (const std::string& guid)
{
    std::string hex;
    for (char c : guid)
        if (std::isxdigit ((unsigned char) c))
            hex += c;
        else if (c != '{' && c != '}' && c != '-')
            return {};
    if (hex.size() != 32)
        return {};

    Vst3Id bytes {};
    for (size_t i = 0; i < 16; ++i)
        bytes[i] = (char) std::stoi (hex.substr (2 * i, 2), nullptr, 16);
#if COM_COMPATIBLE
    std::swap (bytes[0], bytes[3]);
    std::swap (bytes[1], bytes[2]);
    std::swap (bytes[4], bytes[5]);
    std::swap (bytes[6], bytes[7]);
#endif
    return bytes;
}

inline bool sameId (const Steinberg::TUID a, const Vst3Id& b)
{
    return std::memcmp (a, b.data(), b.size()) == 0;
}
} // namespace tarnel_host
