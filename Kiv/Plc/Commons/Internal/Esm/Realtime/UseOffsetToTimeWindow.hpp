#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

#include "Kiv/EnumDictionary.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Which time-window offset of the Esm time-model settings a schedule is
// shifted by after each sync point.
enum class UseOffsetToTimeWindow : std::int32_t
{
    None = 0,
    Task = 1,
    Watchdog = 2,
    Io = 3,
};

const Kiv::EnumDictionary<UseOffsetToTimeWindow>& GetEnumDictionary(UseOffsetToTimeWindow);
KIV_ENUM_STREAM_OPERATORS(UseOffsetToTimeWindow)

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
