#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::Acf
{

// The states of the system manager that its state notification tells.
enum class SystemManagerState : std::int32_t
{
    None = 0,
    Ready = 1,
    Stop = 2,
    Running = 3,
};

const Kiv::EnumDictionary<SystemManagerState>& GetEnumDictionary(SystemManagerState);
KIV_ENUM_STREAM_OPERATORS(SystemManagerState)

} // namespace Kiv::System::NmPayload::Acf
