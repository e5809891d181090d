#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Esm
{

// The classification of an exception that a task reports.
enum class ExceptionTypeId : std::int32_t
{
    None = 0,
    KivException = 1,
    StdException = 2,
    UnknownException = 3,
    Signal = 4,   // a fatal signal in the task
    Watchdog = 5, // the task's watchdog expired
};

const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId);
KIV_ENUM_STREAM_OPERATORS(ExceptionTypeId)

} // namespace Kiv::Plc::Commons::Esm
