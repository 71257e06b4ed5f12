#pragma once

// What the NKS property answers look like in memory, built from their definition: values in the
// machine's own byte order, the record as an unsigned 64-bit size followed by one byte.

#include <cstdint>
#include <cstring>
#include <vector>

namespace nks_test
{
template <typename T> std::vector<std::uint8_t> bytesOf (T value)
{
    std::vector<std::uint8_t> b (sizeof (T));
    std::memcpy (b.data(), &value, sizeof (T));
    return b;
}

inline std::vector<std::uint8_t> propertyRecord (std::uint64_t size, std::uint8_t offered)
{
    auto b = bytesOf (size);
    b.push_back (offered);
    return b;
}
} // namespace nks_test
