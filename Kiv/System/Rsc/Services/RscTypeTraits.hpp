#pragma once

#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Kiv::System::Rsc::Services
{

// The RscType of a C++ type that travels as an elementary value (tag and raw
// bytes of a fixed width); None for every other type. Integers map by width
// and signedness, so long and long long of 64 bits are both Int64; plain char
// is not an elementary type (its signedness differs between targets).
template <class T>
consteval RscType GetRscElementaryType()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>)
    {
        return RscType::Bool;
    }
    else if constexpr (std::is_same_v<U, char16_t>)
    {
        return RscType::Char;
    }
    else if constexpr (std::is_same_v<U, float> && sizeof(float) == 4)
    {
        return RscType::Real32;
    }
    else if constexpr (std::is_same_v<U, double> && sizeof(double) == 8)
    {
        return RscType::Real64;
    }
    else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, char> && !std::is_same_v<U, wchar_t> &&
                       !std::is_same_v<U, char8_t> && !std::is_same_v<U, char32_t>)
    {
        constexpr bool isSigned = std::is_signed_v<U>;
        if constexpr (sizeof(U) == 1)
        {
            return isSigned ? RscType::Int8 : RscType::Uint8;
        }
        else if constexpr (sizeof(U) == 2)
        {
            return isSigned ? RscType::Int16 : RscType::Uint16;
        }
        else if constexpr (sizeof(U) == 4)
        {
            return isSigned ? RscType::Int32 : RscType::Uint32;
        }
        else if constexpr (sizeof(U) == 8)
        {
            return isSigned ? RscType::Int64 : RscType::Uint64;
        }
        else
        {
            return RscType::None;
        }
    }
    else
    {
        return RscType::None;
    }
}

template <class T>
concept RscElementary = GetRscElementaryType<T>() != RscType::None;

// The raw width on the wire of the types that have a fixed one: 0 for Void,
// -1 for every type without a fixed raw form.
constexpr int GetRscRawSize(RscType type) noexcept
{
    switch (type)
    {
    case RscType::Void: return 0;
    case RscType::Bool:
    case RscType::Int8:
    case RscType::Uint8: return 1;
    case RscType::Char:
    case RscType::Int16:
    case RscType::Uint16: return 2;
    case RscType::Int32:
    case RscType::Uint32:
    case RscType::Real32:
    case RscType::IecTime: return 4;
    case RscType::Int64:
    case RscType::Uint64:
    case RscType::Real64:
    case RscType::DateTime:
    case RscType::IecTime64:
    case RscType::IecDate64:
    case RscType::IecDateTime64:
    case RscType::IecTimeOfDay64: return 8;
    default: return -1;
    }
}

// Bool to Real64, DateTime and the IEC time and date types: the elements that
// array readers and writers move one by one.
constexpr bool IsRscPrimitive(RscType type) noexcept
{
    auto value = static_cast<std::uint8_t>(type);
    return (value >= 2 && value <= 13) || type == RscType::DateTime || (value >= 41 && value <= 48);
}

} // namespace Kiv::System::Rsc::Services
