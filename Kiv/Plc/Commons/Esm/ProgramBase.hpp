#pragma once

#include "Kiv/Plc/Commons/Esm/IProgram.hpp"

#include <atomic>

namespace Kiv::Plc::Commons::Esm
{

// Every operation but Execute. The abort flag is set from the execution
// manager's thread and read on the task thread, hence atomic; it is never
// cleared once set.
class ProgramBase : public IProgram
{
public:
    explicit ProgramBase(const String& fullName) : fullName(fullName) {}

    const String& GetFullName() const override { return fullName; }
    const String& GetTaskName() const override { return taskName; }
    void SetTaskName(const String& value) override { taskName = value; }
    void ProgramHook() override {}
    void AbortRequest() override { abortRequested.store(true, std::memory_order_release); }
    bool IsAbortRequested() const override { return abortRequested.load(std::memory_order_acquire); }

private:
    String fullName;
    String taskName;
    std::atomic<bool> abortRequested{false};
};

} // namespace Kiv::Plc::Commons::Esm
