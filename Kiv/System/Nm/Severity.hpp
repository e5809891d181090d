#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Nm
{

// How serious a notification is; fixed by the registration of its name.
enum class Severity : std::uint8_t
{
    Internal = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    Critical = 4,
    Fatal = 5,
    Emerge = 6,
    // Shares the value of Internal, which keeps the name: 0 prints as
    // "Internal" and "Default" is not read back.
    Default = 0,
};

const Kiv::EnumDictionary<Severity>& GetEnumDictionary(Severity);

std::ostream& operator<<(std::ostream& os, Severity value);
std::istream& operator>>(std::istream& is, Severity& value);

} // namespace Kiv::System::Nm
