#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Domain
{

// The PLC manager operation that OnPlcManagerOperationCompleted reports.
enum class PlcManagerOperation : std::int32_t
{
    None = 0,
    Load = 1,
    Start = 2,
    Stop = 3,
    Reset = 4,
    Restart = 5,
    Change = 6,
    GetPlcState = 7,
};

const Kiv::EnumDictionary<PlcManagerOperation>& GetEnumDictionary(PlcManagerOperation);
KIV_ENUM_STREAM_OPERATORS(PlcManagerOperation)

} // namespace Kiv::Plc::Commons::Internal::Domain
