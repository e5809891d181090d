#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::Plc::Commons::Services::Internal
{

// Which checks of the PLC manager a condition provider takes part in (flags).
enum class PlcOperationConstraint : std::int32_t
{
    None = 0,
    BlockPlcLoad = 1,
    SuspendPlcStart = 2,
    DelayPlcStart = 4,
};

constexpr PlcOperationConstraint operator|(PlcOperationConstraint a, PlcOperationConstraint b) noexcept
{
    return static_cast<PlcOperationConstraint>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

// Names joined by "|"; unnamed bits as "0x.." with failbit set.
std::ostream& operator<<(std::ostream& os, PlcOperationConstraint value);
// Reads the rest of the line; a text that does not parse sets failbit.
std::istream& operator>>(std::istream& is, PlcOperationConstraint& value);

} // namespace Kiv::Plc::Commons::Services::Internal

namespace Kiv
{
bool TryGetEnumValue(const char* text, Plc::Commons::Services::Internal::PlcOperationConstraint& value);
} // namespace Kiv
