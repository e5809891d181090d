#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

namespace CommonRemoting
{

// The lock of the library, held through a shared pointer. The platform's
// implementation is recursive: code holding a lock may call operations that
// take it again on the same thread, and the library relies on it.
class RemotingMutexBase : public CRemotingObject
{
public:
    RemotingMutexBase() = default;
    virtual ~RemotingMutexBase() = default;
    RemotingMutexBase(const RemotingMutexBase&) = delete;
    RemotingMutexBase& operator=(const RemotingMutexBase&) = delete;

    virtual void Lock() = 0;
    // Takes the lock when nobody else holds it; false at once otherwise.
    virtual bool TryLock() = 0;
    virtual void Unlock() = 0;

    // The standard names, so std::lock_guard releases the lock on every way out.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
};

} // namespace CommonRemoting
