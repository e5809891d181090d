#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Domain
{

// An action that a PLC component raises or receives.
enum class PlcAction : std::int32_t
{
    None = 0,
    Halt = 1,
    Continue = 2,
    Exception = 3,
    CancelDebug = 4,
    WarmStartNotPossible = 5,
    FatalException = 6,
    EnableForcing = 7,
    DisableForcing = 8,
    EnableDebugging = 9,
    DisableDebugging = 10,
    StoreRetainData = 11,
    DisableStoreRetainData = 12,
    PowerDown = 13,
    TasksDown = 14,
    PlcStartFinished = 15,
    UpsStateOfChargeLow = 16,
    UpsStateOfChargeGood = 17,
    InitExceptionTask = 18,
};

const Kiv::EnumDictionary<PlcAction>& GetEnumDictionary(PlcAction);
KIV_ENUM_STREAM_OPERATORS(PlcAction)

} // namespace Kiv::Plc::Commons::Internal::Domain
