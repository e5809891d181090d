#pragma once

#include "Kiv/Plc/Commons/Esm/ITask.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/TaskHandlerList.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Esm
{

// The PLC domain's record of one task, read by the task every cycle: the task
// calls Executing.Invoke(task) before its programs and Executed.Invoke(task)
// after them. The handler lists are changed by other threads while the task
// runs (see TaskHandlerList); the record itself is added and removed while the
// task does not run.
struct ITask::TaskData
{
    explicit TaskData(std::shared_ptr<ITask> task) : task(std::move(task)) {}
    TaskData(const TaskData&) = delete;
    TaskData& operator=(const TaskData&) = delete;

    std::shared_ptr<ITask> task;
    Kiv::Plc::Commons::Internal::Domain::TaskHandlerList Executing;
    Kiv::Plc::Commons::Internal::Domain::TaskHandlerList Executed;
};

} // namespace Kiv::Plc::Commons::Esm
