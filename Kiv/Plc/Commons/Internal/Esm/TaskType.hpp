#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Esm
{

// The kinds of task. Value 5, a task bound to a named event of the second
// version, has no name: it is written as "5" with failbit and cannot be read.
enum class TaskType : std::int32_t
{
    None = 0,
    Idle = 1,
    Cyclic = 2,
    PreDefinedEvent = 3,
    UserDefinedEvent = 4,
};

const Kiv::EnumDictionary<TaskType>& GetEnumDictionary(TaskType);
KIV_ENUM_STREAM_OPERATORS(TaskType)

} // namespace Kiv::Plc::Commons::Internal::Esm
