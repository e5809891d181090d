#pragma once

#include "Kiv/EnumFlagsDictionary.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::System::Um::Commons
{

// The operations a permission grants on an object, as flags. Bits 0x1 to
// 0x10000 sit where OPC UA's PermissionType has them; Login is the system's own.
enum class Operation : std::uint32_t
{
    None = 0,
    Browse = 0x1,
    ReadRoleOperations = 0x2,
    WriteAttribute = 0x4,
    WriteRoleOperations = 0x8,
    WriteHistorizing = 0x10,
    ReadValue = 0x20,
    WriteValue = 0x40,
    ReadHistory = 0x80,
    InsertHistory = 0x100,
    ModifyHistory = 0x200,
    DeleteHistory = 0x400,
    ReceiveEvents = 0x800,
    Call = 0x1000,
    AddReference = 0x2000,
    RemoveReference = 0x4000,
    DeleteNode = 0x8000,
    AddNode = 0x10000,
    Login = 0x20000,
};

constexpr Operation operator|(Operation a, Operation b) noexcept
{
    return static_cast<Operation>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

using OperationDictionary = EnumFlagsDictionary<Operation, '|'>;
const OperationDictionary& GetEnumFlagsDictionary(Operation);

// Names joined by "|"; unnamed bits as "0x.." with failbit set.
std::ostream& operator<<(std::ostream& os, Operation value);
// Reads the rest of the line; a text that does not parse sets failbit.
std::istream& operator>>(std::istream& is, Operation& value);

} // namespace Kiv::System::Um::Commons

namespace Kiv
{
// The parse of the text form (names split at "|", "," or ";").
bool TryGetEnumValue(const char* text, System::Um::Commons::Operation& value);
} // namespace Kiv
