#pragma once

#include <pthread.h>

#include <cstdint>
#include <ctime>

#include "Kiv/System/Ve/Internal/CondVariableServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX condition variable, local to the process, that measures its
// time-outs on the monotonic clock, so setting the wall clock neither shortens
// nor stretches a wait.
//
// The mutexes passed in must be Linux::MutexService objects: their POSIX mutex
// is waited on directly. Another implementation raises std::bad_cast.
class ConditionVariableService : public CondVariableServiceBase
{
public:
    // Throws VeException when the condition variable cannot be set up; no
    // object results then.
    ConditionVariableService();
    // Destroying a condition variable that threads still wait on is a caller
    // error: the failure is reported on standard error, since a destructor
    // cannot pass it on.
    ~ConditionVariableService() override;

    ConditionVariableService(const ConditionVariableService&) = delete;
    ConditionVariableService& operator=(const ConditionVariableService&) = delete;

    void NotifyOne() override;
    void NotifyAll() override;

    // Waits until the absolute time on the monotonic clock.
    bool WaitUntilInternal(IMutexService& mutex, const timespec& absoluteTime);
    void Destroy();

protected:
    void WaitInternal(IMutexService& mutex) override;
    bool WaitForInternal(IMutexService& mutex, std::uint32_t timeoutMs) override;
    bool WaitUntilInternal(IMutexService& mutex, Deadline deadline) override;

private:
    pthread_cond_t condition{};
    bool isInitialized = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
