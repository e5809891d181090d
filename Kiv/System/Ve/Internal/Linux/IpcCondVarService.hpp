#pragma once

#include <pthread.h>

#include <cstdint>

#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A condition variable that threads of several processes share, used with an
// IpcMutexService.
//
// The object is the POSIX condition variable itself: exactly one process
// constructs it in memory that every user maps (placement new into a
// shared-memory segment); the others use it in place without constructing it
// again. One process calls Destroy when no process uses it any more; the
// destructor leaves the POSIX object alone.
//
// Time-outs run on the monotonic clock.
class IpcCondVarService
{
public:
    // Throws VeException when the condition variable cannot be set up.
    IpcCondVarService();
    ~IpcCondVarService() = default;

    IpcCondVarService(const IpcCondVarService&) = delete;
    IpcCondVarService& operator=(const IpcCondVarService&) = delete;

    // The caller holds mutex (once: a recursive mutex held more than once
    // stays held while waiting).
    void Wait(IpcMutexService& mutex);
    // False when timeoutMs passed before a notification.
    bool WaitFor(IpcMutexService& mutex, std::uint32_t timeoutMs);
    void NotifyOne();
    void NotifyAll();
    void Destroy();

private:
    pthread_cond_t condition;
};

} // namespace Kiv::System::Ve::Internal::Linux
