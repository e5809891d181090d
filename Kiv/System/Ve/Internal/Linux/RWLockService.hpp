#pragma once

#include <pthread.h>

#include <cstdint>

#include "Kiv/System/Ve/Internal/RWLockServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX read-write lock, local to the process, with the C library's default
// preference between readers and writers.
//
// Timed acquisitions wait on the monotonic clock, so setting the wall clock
// back does not stretch them.
class RWLockService : public RWLockServiceBase
{
public:
    // Throws VeException when the lock cannot be set up; no object results then.
    RWLockService();
    // Destroying a lock that is still held is a caller error: the failure is
    // reported on standard error, since a destructor cannot pass it on.
    ~RWLockService() override;

    RWLockService(const RWLockService&) = delete;
    RWLockService& operator=(const RWLockService&) = delete;

    void AcquireReadLock() override;
    void AcquireWriteLock() override;
    void ReleaseReadLock() override;
    void ReleaseWriteLock() override;
    bool TryAcquireReadLock() override;
    bool TryAcquireWriteLock() override;
    bool TimedAcquireReadLock(std::uint32_t timeoutMs) override;
    bool TimedAcquireWriteLock(std::uint32_t timeoutMs) override;

    void Unlock();
    void Destroy();

private:
    pthread_rwlock_t lock{};
    bool isInitialized = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
