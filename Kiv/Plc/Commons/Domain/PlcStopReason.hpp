#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// Why the PLC was stopped.
enum class PlcStopReason : std::int32_t
{
    None = 0,
    PlcStop = 1,
    PlcError = 2,
    SystemShutdown = 3,
    SystemTerminate = 4,
};

const Kiv::EnumDictionary<PlcStopReason>& GetEnumDictionary(PlcStopReason);
KIV_ENUM_STREAM_OPERATORS(PlcStopReason)

} // namespace Kiv::Plc::Commons::Domain
