#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Acf::Internal
{

// What ApplicationBase::SetupBasicComponents sets up, as flags. The system
// configuration manager needs the process manager, so its value holds the
// ProcessManager bit (4) besides its own bit 16.
enum class ApplicationSetupKind : std::uint32_t
{
    None = 0,
    Remoting = 1,
    NotificationManager = 2,
    ProcessManager = 4,
    SystemManager = 8,
    SystemConfigurationManager = 20,
};

constexpr ApplicationSetupKind operator|(ApplicationSetupKind left, ApplicationSetupKind right)
{
    return static_cast<ApplicationSetupKind>(static_cast<std::uint32_t>(left) | static_cast<std::uint32_t>(right));
}

// True when every bit of part is set in kind.
constexpr bool HasAll(ApplicationSetupKind kind, ApplicationSetupKind part)
{
    return (static_cast<std::uint32_t>(kind) & static_cast<std::uint32_t>(part)) == static_cast<std::uint32_t>(part);
}

const Kiv::EnumDictionary<ApplicationSetupKind>& GetEnumDictionary(ApplicationSetupKind);

// A value equal to an entry is written as its name; any other as the names of
// the entries that lie wholly in it, ascending, joined by '|', when they cover
// it; otherwise "0x" and hexadecimal digits with the fail state set. Reading
// takes names separated by '|', ',' or ';'.
std::ostream& operator<<(std::ostream& os, ApplicationSetupKind value);
std::istream& operator>>(std::istream& is, ApplicationSetupKind& value);

} // namespace Kiv::System::Acf::Internal
