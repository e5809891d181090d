#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Esm
{

// The system events to which event tasks can be bound. Their names are also
// the names of the named real-time events the bound tasks wait on.
enum class PreDefinedEvents : std::int32_t
{
    None = 0,
    OnColdStart = 1,
    OnWarmStart = 2,
    OnHotStart = 3,
    OnStop = 4,
    OnStop2 = 5,
    OnException = 6,
    OnPowerDown = 7,
    KbtCOnExecuting = 8,
    InterbusOnCycleEnd = 9,
    InterbusOnCycleEndOnExecuted = 10,
};

const Kiv::EnumDictionary<PreDefinedEvents>& GetEnumDictionary(PreDefinedEvents);
KIV_ENUM_STREAM_OPERATORS(PreDefinedEvents)

} // namespace Kiv::Plc::Commons::Internal::Esm
