#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/TaskType.hpp"

#include <chrono>
#include <cstdint>

namespace Kiv::Plc::Commons::Esm
{

// A task of the execution manager as the PLC domain and the connectors see it.
// The record the PLC domain keeps per task (TaskData, see
// Kiv/Plc/Commons/Internal/Domain/TaskData.hpp) is reached through the domain;
// the task class itself keeps its pointer to it.
class ITask
{
public:
    struct TaskData;

    virtual ~ITask() = default;

    virtual const String& GetName() const = 0;
    // The PLC domain and the execution manager key their task tables by it.
    virtual const std::uint32_t& GetId() const = 0;
    virtual Kiv::Plc::Commons::Internal::Esm::TaskType GetTaskType() const = 0;
    // The cycle interval; zero for tasks that are not cyclic.
    virtual std::chrono::microseconds GetInterval() const = 0;
};

} // namespace Kiv::Plc::Commons::Esm
