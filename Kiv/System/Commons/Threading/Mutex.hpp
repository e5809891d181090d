#pragma once

#include "Kiv/System/Ve/IMutexService.hpp"

namespace Kiv::System::Commons::Threading
{

class ConditionVariable;

// Mutual exclusion over one mutex of the operating-system layer: priority
// inheritance, local to the process, recursive on request.
//
// The lock operations are inline: the hot path is one check and one virtual
// call into the layer, with nothing allocated or formatted. Failures of the
// layer pass through as VeException. Lock and Unlock also go by their
// standard names (lock, unlock, try_lock), so std::lock_guard and
// std::unique_lock can release the mutex on every way out.
class Mutex
{
public:
    // Throws InvalidOperationException when the layer gives no mutex.
    explicit Mutex(bool recursive = false);
    // The new object takes the service object; the old one is left empty.
    Mutex(Mutex&& other) noexcept;
    Mutex& operator=(Mutex&& other) noexcept;
    virtual ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock()
    {
        this->GetService().Lock();
    }

    void Unlock()
    {
        this->GetService().Unlock();
    }

    // false when another thread holds the mutex.
    bool TryLock()
    {
        return this->GetService().TryLock();
    }

    void lock()
    {
        this->Lock();
    }

    void unlock()
    {
        this->Unlock();
    }

    bool try_lock()
    {
        return this->TryLock();
    }

private:
    friend class ConditionVariable;

    // A moved-from mutex has no service object; using it raises
    // Kiv::Exception instead of calling through null.
    Ve::IMutexService& GetService()
    {
        if (this->service == nullptr)
        {
            ThrowNotInitialized();
        }
        return *this->service;
    }

    [[noreturn]] static void ThrowNotInitialized();

    Ve::IMutexService* service = nullptr;
};

} // namespace Kiv::System::Commons::Threading
