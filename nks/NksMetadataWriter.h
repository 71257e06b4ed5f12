#pragma once

#include "nks/NksMetadata.h"

#include <cstdint>
#include <vector>

namespace nks::metadata::v1
{
// Result codes of writeNksMetadataDocument. The first rule that fails decides the code.
enum ResultCode : std::int32_t
{
    success = 0,
    styleIncompatibleWithType = 2,
    discreteWithoutValues = 3,
    valueCountMismatch = 4,
    toggleWithoutTwoValues = 5,
    discreteBipolarEvenCount = 6,
    discreteTooFewValues = 7,
    discreteTooManyValues = 8,
    styleWithoutDisplayValues = 9,
    packingFailed = 10,
    performanceUndefined = 11,
    performanceTooLarge = 12,
    groupTooLarge = 13,
    groupUnnamed = 14,
    groupNamesNotUnique = 15,
    sectionUnnamed = 16,
    sectionWithoutValidId = 17
};

inline constexpr std::uint32_t maxPerformanceEntries = 16;
inline constexpr std::uint32_t maxGroupEntries = 48;
inline constexpr std::uint32_t maxDiscreteValues = 128;

// Checks the metadata and, when every rule passes, packs it as msgpack into `document` with
// every header and number in its shortest form. On failure `document` is left empty.
Result writeNksMetadataDocument (const Metadata& metadata, std::vector<std::uint8_t>& document);

// Only the checks, in the same order and with the same results.
Result validateNksMetadata (const Metadata& metadata);

// Display names of the type and style codes, as the messages use them.
const char* getTypeName (std::uint8_t type) noexcept;
const char* getStyleName (std::uint8_t style) noexcept;
} // namespace nks::metadata::v1
