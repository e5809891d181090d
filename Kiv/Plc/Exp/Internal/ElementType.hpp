#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"

#include <cstdint>
#include <type_traits>

namespace Kiv::Plc::Exp::Internal
{

// The twelve element types of operands, in the order of their registries.
// Char8 is plain char, so that it stays a type apart from UInt8 and Int8; its
// value is always taken as unsigned.
template <class... T>
struct TypeList
{
};
using ElementTypes = TypeList<bool, std::uint8_t, std::int8_t, char, std::uint16_t, std::int16_t, std::uint32_t,
    std::int32_t, std::uint64_t, std::int64_t, float, double>;

template <class T>
struct ElementType;

#define KIV_PLC_EXP_ELEMENT_TYPE(Type, Code)                                                                        \
    template <>                                                                                                     \
    struct ElementType<Type>                                                                                        \
    {                                                                                                               \
        static constexpr Kiv::Plc::Commons::DataType dataType = Kiv::Plc::Commons::DataType::Code;                  \
    };
KIV_PLC_EXP_ELEMENT_TYPE(bool, Boolean)
KIV_PLC_EXP_ELEMENT_TYPE(std::uint8_t, UInt8)
KIV_PLC_EXP_ELEMENT_TYPE(std::int8_t, Int8)
KIV_PLC_EXP_ELEMENT_TYPE(char, Char8)
KIV_PLC_EXP_ELEMENT_TYPE(std::uint16_t, UInt16)
KIV_PLC_EXP_ELEMENT_TYPE(std::int16_t, Int16)
KIV_PLC_EXP_ELEMENT_TYPE(std::uint32_t, UInt32)
KIV_PLC_EXP_ELEMENT_TYPE(std::int32_t, Int32)
KIV_PLC_EXP_ELEMENT_TYPE(std::uint64_t, UInt64)
KIV_PLC_EXP_ELEMENT_TYPE(std::int64_t, Int64)
KIV_PLC_EXP_ELEMENT_TYPE(float, Float32)
KIV_PLC_EXP_ELEMENT_TYPE(double, Float64)
#undef KIV_PLC_EXP_ELEMENT_TYPE

template <class T>
inline constexpr Kiv::Plc::Commons::DataType DataTypeOf = ElementType<T>::dataType;

template <class T>
inline constexpr bool IsFloat = std::is_floating_point_v<T>;

} // namespace Kiv::Plc::Exp::Internal
