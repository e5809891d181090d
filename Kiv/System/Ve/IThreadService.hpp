#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One operating-system thread with its settings. The settings may be changed
// before the start (they are only stored) and while the thread lives (the
// Set operations apply them to the thread first).
class IThreadService : public virtual IServiceObject
{
public:
    using StartRoutine = void* (*)(void* argument);

    ~IThreadService() override = default;

    // Returns once the new thread runs its routine; throws VeException when the
    // thread could not be created with the settings.
    virtual void StartThread() = 0;

    // Bit i stands for CPU i; 0 means no affinity was set.
    virtual std::uint32_t GetCpuAffinity() = 0;
    // 0 is time-sharing scheduling, anything else a real-time FIFO priority.
    virtual std::uint32_t GetPriority() = 0;
    // Bytes; 0 is the system's default.
    virtual std::uint32_t GetStackSize() = 0;
    virtual const Kiv::BasicString<char>& GetThreadName() = 0;

    virtual void SetCpuAffinity(std::uint32_t cpuAffinity) = 0;
    virtual void SetPriority(std::uint32_t priority) = 0;
    // Only before the first start.
    virtual void SetStackSize(std::uint32_t stackSize) = 0;
    // Names longer than the system allows are cut.
    virtual void SetName(const Kiv::BasicString<char>& name) = 0;
    // Takes effect at the next start; the argument stays.
    virtual void SetStartRoutine(StartRoutine startRoutine) = 0;

    // These act on the created thread at once and store nothing.
    virtual void ChangeName(const Kiv::BasicString<char>& name) = 0;
    virtual void ChangePriority(std::uint32_t priority) = 0;
    // A mask of 0 binds the thread to CPUs 0 to 9.
    virtual void ChangeCpuAffinity(std::uint32_t cpuAffinity) = 0;

    virtual void Join() = 0;
    virtual void Cancel() = 0;
    // True while a created thread has neither returned from its routine nor
    // been joined.
    virtual bool Joinable() = 0;
};

} // namespace Kiv::System::Ve
