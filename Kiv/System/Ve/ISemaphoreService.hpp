#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// A counting semaphore of the operating-system layer, unnamed (local to the
// process) or named (shared with other processes of the same user or group).
class ISemaphoreService : public virtual IServiceObject
{
public:
    ~ISemaphoreService() override = default;

    // The semaphore's own name; empty for an unnamed semaphore. Not to be
    // confused with GetObjectName, the name of the service class.
    virtual const Kiv::BasicString<char>& GetSemaphoreName() const = 0;
    virtual void Post() = 0;
    // A timeout of 0 waits without limit and then returns true; otherwise false
    // when the timeout passed before a unit could be taken.
    virtual bool Wait(std::uint32_t timeoutMs) = 0;
    // false when the value is 0.
    virtual bool TryWait() = 0;
    virtual std::int32_t GetValue() const = 0;
};

} // namespace Kiv::System::Ve
