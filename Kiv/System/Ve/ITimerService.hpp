#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// Calls a handler periodically on a thread of its own, on absolute deadlines
// of the monotonic clock: the first call right after the start, then one per
// interval. A call that overruns is followed by immediate calls until the
// timer is back on its grid; no period is skipped.
//
// Start and Stop belong to the owner's thread; Stop (and destruction) may
// also come from inside the handler, which then ends the timer thread once the
// handler returns.
class ITimerService : public virtual IServiceObject
{
public:
    ~ITimerService() override = default;

    // Microseconds.
    virtual std::uint32_t GetInterval() = 0;
    virtual std::uint32_t GetPriority() = 0;
    virtual const Kiv::BasicString<char>& GetTimerName() = 0;
    virtual std::uint32_t GetCpuAffinity() = 0;

    // A running timer keeps its interval until it is started again.
    virtual void SetInterval(std::uint32_t intervalUs) = 0;
    // 0 is time-sharing scheduling, anything else a real-time FIFO priority.
    virtual void SetPriority(std::uint32_t priority) = 0;
    virtual void SetName(const Kiv::BasicString<char>& name) = 0;
    // Bit i stands for CPU i; 0 means not set.
    virtual void SetCPUAffinity(std::uint32_t cpuAffinity) = 0;

    // These act on the running timer thread at once and store nothing.
    virtual void ChangeName(const Kiv::BasicString<char>& name) = 0;
    virtual void ChangePriority(std::uint32_t priority) = 0;
    virtual void ChangeCpuAffinity(std::uint32_t cpuAffinity) = 0;

    virtual std::uint32_t GetMaxNameLength() = 0;

    virtual void Start() = 0;
    virtual void Stop() = 0;
};

} // namespace Kiv::System::Ve
