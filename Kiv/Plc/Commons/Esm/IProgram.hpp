#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Event.hpp"

namespace Kiv::Plc::Commons::Esm
{

// What a task needs of a program. The task fires Executing immediately before
// and Executed immediately after Execute; subscribers are added while the PLC
// is set up (the events take no lock of their own).
class IProgram
{
public:
    using ExecutionEvent = Kiv::Event<void()>;

    virtual ~IProgram() = default;

    // The owning component's name, "/", the program's name.
    virtual const String& GetFullName() const = 0;
    // Empty until the execution manager assigns the program to a task.
    virtual const String& GetTaskName() const = 0;
    virtual void SetTaskName(const String& taskName) = 0;
    virtual void ProgramHook() = 0;
    virtual void Execute() = 0;
    virtual void AbortRequest() = 0;
    virtual bool IsAbortRequested() const = 0;

    ExecutionEvent Executing;
    ExecutionEvent Executed;
};

} // namespace Kiv::Plc::Commons::Esm
