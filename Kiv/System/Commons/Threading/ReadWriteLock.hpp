#pragma once

#include "Kiv/System/Ve/IRWLockService.hpp"

namespace Kiv::System::Commons::Threading
{

// A read-write lock over one lock of the operating-system layer, local to the
// process. The thread that holds the lock releases it; both release
// operations release whichever hold the calling thread has. Failures of the
// layer pass through as VeException.
class ReadWriteLock
{
public:
    // Throws InvalidOperationException when the layer gives no lock.
    ReadWriteLock();
    virtual ~ReadWriteLock();

    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void AcquireReadLock()
    {
        this->GetService().AcquireReadLock();
    }

    // false when a writer holds the lock.
    bool TryAcquireReadLock()
    {
        return this->GetService().TryAcquireReadLock();
    }

    void AcquireWriteLock()
    {
        this->GetService().AcquireWriteLock();
    }

    // false when any reader or writer holds the lock.
    bool TryAcquireWriteLock()
    {
        return this->GetService().TryAcquireWriteLock();
    }

    void ReleaseReadLock()
    {
        this->GetService().ReleaseReadLock();
    }

    void ReleaseWriteLock()
    {
        this->GetService().ReleaseWriteLock();
    }

private:
    Ve::IRWLockService& GetService()
    {
        if (this->service == nullptr)
        {
            ThrowNotInitialized();
        }
        return *this->service;
    }

    [[noreturn]] static void ThrowNotInitialized();

    Ve::IRWLockService* service = nullptr;
};

} // namespace Kiv::System::Commons::Threading
