#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Settings of the execution manager's time model. Lives in the time domain's
// segment: only these fields.
struct EsmTimeModelSettings
{
    // Added to the current time before the first sync point is chosen.
    Duration OffsetStartup = std::chrono::seconds(1);
    // Offsets of the time windows after each sync point.
    Duration OffsetToTimeWindowTask = Duration::zero();
    Duration OffsetToTimeWindowWatchdog = std::chrono::microseconds(500);
    Duration OffsetToTimeWindowIo = std::chrono::microseconds(500);
    // The sync-point interval is a whole multiple of this.
    Duration SyncPointIntervalMin = std::chrono::microseconds(500);
};

// The configuration of one Esm time model.
struct EsmTimeModelConfig
{
    Duration SyncPointInterval = Duration::zero();
    Duration WatchdogInterval = Duration::zero();
    Duration IoInterval = Duration::zero();
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
