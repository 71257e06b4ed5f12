#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The model of the NKS metadata document: how each parameter is presented (descriptive info) and
// how the host pages through them (navigation). Strings are UTF-8. The writer in
// NksMetadataWriter.h validates a value of this model and packs it.
namespace nks::metadata::v1
{
namespace parameter_descriptive_info
{
enum Type : std::uint8_t
{
    continuous = 0,
    continuousBipolar = 1,
    toggle = 2,
    discrete = 3,
    discreteBipolar = 4
};

enum Style : std::uint8_t
{
    defaultStyle = 0,
    knob = 1,
    value = 2,
    power = 3,
    tempoSync = 4,
    menu = 5,
    waveform = 6,
    filterType = 7
};

// Type and style are kept as raw codes so that a value the writer refuses can still be built.
struct Attributes
{
    Attributes (std::uint8_t typeCode, std::uint8_t styleCode, std::uint32_t count)
        : type (typeCode), style (styleCode), valueCount (count)
    {
    }

    // The value count follows the display values.
    Attributes (std::uint8_t typeCode, std::uint8_t styleCode, std::vector<std::string> values)
        : type (typeCode), style (styleCode), valueCount ((std::uint32_t) values.size()), displayValues (std::move (values))
    {
    }

    std::uint8_t type = continuous;
    std::uint8_t style = defaultStyle;
    std::uint32_t valueCount = 0;
    std::vector<std::string> displayValues;
};

// Keyed by the VST3 parameter number.
using Map = std::map<std::uint32_t, Attributes>;
} // namespace parameter_descriptive_info

namespace parameter_navigation
{
// The number that marks an empty slot in a section.
inline constexpr std::uint32_t emptySlotId = 0xffffffffu;

struct Parameter
{
    std::uint32_t id = emptySlotId;
    std::string name;
};

struct Section
{
    std::string name;
    std::vector<Parameter> parameters;
};

struct Group
{
    std::string name;
    std::vector<Section> sections;
};

struct Navigation
{
    std::vector<Section> performanceMode;
    std::vector<Group> groups;
};
} // namespace parameter_navigation

struct Metadata
{
    parameter_descriptive_info::Map descriptiveInfo;
    parameter_navigation::Navigation navigation;
};

// Code 0 with an empty message is success.
struct Result
{
    std::int32_t code = 0;
    std::string message;
};
} // namespace nks::metadata::v1
