#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Settings of the time model of a component that drives its own I/O cycle.
// Lives in the time domain's segment: only this field.
struct MasterIoTimeModelSettings
{
    Duration OffsetStartup = Duration::zero();
};

// The master's cycle.
struct MasterIoTimeModelConfig
{
    Duration Interval = Duration::zero();
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
