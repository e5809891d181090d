#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Json
{

// The kind of a JSON value as a set of flags. A value carries one of a few
// fixed combinations: Number+Integral (20), Number+Float (12), and for arrays
// Array plus ComplexArray, or Array plus SimpleArray plus the flag of the
// first element (without Number). Only the single flags have names; a
// combination is written as its decimal number and fails the stream.
enum class JsonValueKind : std::uint32_t
{
    None = 0,
    Null = 1,
    Bool = 2,
    Number = 4,
    Float = 8,
    Integral = 16,
    String = 32,
    Object = 64,
    Array = 128,
    SimpleArray = 256,
    ComplexArray = 512,
};

constexpr JsonValueKind operator|(JsonValueKind a, JsonValueKind b) noexcept
{
    return static_cast<JsonValueKind>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr JsonValueKind operator&(JsonValueKind a, JsonValueKind b) noexcept
{
    return static_cast<JsonValueKind>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// True when every flag of flags is set in kind.
constexpr bool HasFlags(JsonValueKind kind, JsonValueKind flags) noexcept
{
    return (kind & flags) == flags;
}

// True when at least one flag of flags is set in kind.
constexpr bool HasAnyFlag(JsonValueKind kind, JsonValueKind flags) noexcept
{
    return (kind & flags) != JsonValueKind::None;
}

const Kiv::EnumDictionary<JsonValueKind>& GetEnumDictionary(JsonValueKind);

KIV_ENUM_STREAM_OPERATORS(JsonValueKind)

} // namespace Kiv::System::Commons::Json
