#pragma once

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The anchor of a schedule.
enum class TimeModel : std::int32_t
{
    // The clock's zero point: the clock's own grid of whole intervals.
    Unsynced = 0,
    // The first sync point of the Esm time model in the time domain.
    Esm = 1,
    // The first cycle start of the master-I/O time model in the time domain.
    MasterIo = 2,
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
