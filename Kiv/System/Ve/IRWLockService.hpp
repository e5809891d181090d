#pragma once

#include <cstdint>

namespace Kiv::System::Ve
{

// A read-write lock of the operating-system layer, local to the process. The
// thread that holds the lock releases it.
class IRWLockService
{
public:
    virtual ~IRWLockService() = default;

    virtual void AcquireReadLock() = 0;
    virtual void AcquireWriteLock() = 0;
    // Both release operations release whichever hold the calling thread has.
    virtual void ReleaseReadLock() = 0;
    virtual void ReleaseWriteLock() = 0;
    // false when the lock is busy.
    virtual bool TryAcquireReadLock() = 0;
    virtual bool TryAcquireWriteLock() = 0;
    // false when the timeout passed before the lock was taken.
    virtual bool TimedAcquireReadLock(std::uint32_t timeoutMs) = 0;
    virtual bool TimedAcquireWriteLock(std::uint32_t timeoutMs) = 0;
};

} // namespace Kiv::System::Ve
