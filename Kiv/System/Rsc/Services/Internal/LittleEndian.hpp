#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kiv::System::Rsc::Services::Internal
{

// The wire is little-endian whatever the host is: values are put together
// byte by byte, never copied as host memory.
template <class T>
    requires std::is_trivially_copyable_v<T> && (sizeof(T) <= 8)
void EncodeLittleEndian(const T& value, std::uint8_t* bytes) noexcept
{
    std::uint64_t word = 0;
    if constexpr (sizeof(T) == 1)
    {
        std::uint8_t raw;
        std::memcpy(&raw, &value, 1);
        word = raw;
    }
    else if constexpr (sizeof(T) == 2)
    {
        std::uint16_t raw;
        std::memcpy(&raw, &value, 2);
        word = raw;
    }
    else if constexpr (sizeof(T) == 4)
    {
        std::uint32_t raw;
        std::memcpy(&raw, &value, 4);
        word = raw;
    }
    else
    {
        std::memcpy(&word, &value, 8);
    }
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
}

template <class T>
    requires std::is_trivially_copyable_v<T> && (sizeof(T) <= 8)
T DecodeLittleEndian(const std::uint8_t* bytes) noexcept
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    T value;
    if constexpr (sizeof(T) == 1)
    {
        auto raw = static_cast<std::uint8_t>(word);
        std::memcpy(&value, &raw, 1);
    }
    else if constexpr (sizeof(T) == 2)
    {
        auto raw = static_cast<std::uint16_t>(word);
        std::memcpy(&value, &raw, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        auto raw = static_cast<std::uint32_t>(word);
        std::memcpy(&value, &raw, 4);
    }
    else
    {
        std::memcpy(&value, &word, 8);
    }
    return value;
}

} // namespace Kiv::System::Rsc::Services::Internal
