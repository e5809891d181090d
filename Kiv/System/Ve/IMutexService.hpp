#pragma once

#include <cstdint>

#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// A mutex of the operating-system layer. Every mutex of the layer uses
// priority inheritance, so a real-time waiter raises a low-priority holder.
class IMutexService : public virtual IServiceObject
{
public:
    ~IMutexService() override = default;

    virtual bool IsRecursive() = 0;
    virtual void Lock() = 0;
    // 0 when the mutex was taken, -1 when the timeout passed first.
    virtual std::int32_t TimedLock(std::uint32_t timeoutMs) = 0;
    // false when another thread holds the mutex.
    virtual bool TryLock() = 0;
    virtual void Unlock() = 0;
};

} // namespace Kiv::System::Ve
