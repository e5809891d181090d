#pragma once

#include <chrono>

#include "Kiv/System/Ve/ICondVariableService.hpp"

namespace Kiv::System::Commons::Threading
{

class Mutex;

// A condition variable over one condition variable of the operating-system
// layer, on the monotonic clock.
//
// The caller holds the mutex it passes; each wait releases it while waiting
// and holds it again on return. Wake-ups may be spurious, so callers wait in a
// loop on their own condition. The mutex must not be recursive: the layer
// then unlocks it once and raises VeException.
class ConditionVariable
{
public:
    using Deadline = Ve::ICondVariableService::Deadline;

    // Throws InvalidOperationException when the layer gives no condition
    // variable.
    ConditionVariable();
    ~ConditionVariable();

    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    void WaitInternal(Mutex& mutex);
    // true when woken before the deadline, false when the deadline passed.
    bool WaitUntilInternal(Mutex& mutex, Deadline deadline);

    void NotifyOne()
    {
        this->service->NotifyOne();
    }

    void NotifyAll()
    {
        this->service->NotifyAll();
    }

private:
    Ve::ICondVariableService* service = nullptr;
};

} // namespace Kiv::System::Commons::Threading
