#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::Plc::Exp
{

// The operator of an expression node. The global data space passes the byte of
// a trigger item unchanged, so the numbers are shared with its trigger
// operations; 13 and above are no operator types.
enum class OperatorType : std::uint8_t
{
    None = 0,
    Equals = 1,
    NotEqual = 2,
    GreaterThan = 3,
    GreaterEqual = 4,
    LessThan = 5,
    LessEqual = 6,
    Modified = 7,
    RisingEdge = 8,
    FallingEdge = 9,
    And = 10,
    Or = 11,
    Not = 12,
};

// The operators that compare a value with its previous value.
constexpr bool IsChanged(OperatorType type) noexcept
{
    return type == OperatorType::Modified || type == OperatorType::RisingEdge || type == OperatorType::FallingEdge;
}
// The operators that take one operand.
constexpr bool IsUnary(OperatorType type) noexcept
{
    return type == OperatorType::Not || IsChanged(type);
}
// Also true for None and for bytes that are no operator type.
constexpr bool IsBinary(OperatorType type) noexcept
{
    return !IsUnary(type);
}

// The nine names of the text form; Modified, RisingEdge, FallingEdge and Not
// have none and are written as numbers (with the fail bit set).
const Kiv::EnumDictionary<OperatorType>& GetEnumDictionary(OperatorType);

KIV_ENUM_STREAM_OPERATORS(OperatorType)

} // namespace Kiv::Plc::Exp
