#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"

namespace Kiv::System::Commons::Threading
{

// A counting semaphore over one semaphore of the operating-system layer:
// unnamed (local to the process), or named (created here or opened, shared
// with other processes).
//
// Creating a named semaphore reports an existing name as
// Io::AlreadyExistsException and any other failure as
// InvalidOperationException, both with the layer's message. All other
// failures of the layer pass through as VeException.
class Semaphore
{
public:
    // An unnamed semaphore.
    explicit Semaphore(std::uint32_t initialValue);
    // Creates a new named semaphore; the name must not exist yet.
    Semaphore(const Kiv::String& name, std::uint32_t initialValue);
    // Opens an existing named semaphore.
    explicit Semaphore(const Kiv::String& name);
    virtual ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Post()
    {
        this->service->Post();
    }

    // A timeout of 0 waits without limit and returns true; otherwise false
    // when the timeout (milliseconds) passed before a unit could be taken.
    bool Wait(std::uint32_t timeoutMs)
    {
        return this->service->Wait(timeoutMs);
    }

    // false when the value is 0.
    bool TryWait()
    {
        return this->service->TryWait();
    }

    std::int32_t GetValue() const
    {
        return this->service->GetValue();
    }

    // Empty for an unnamed semaphore.
    Kiv::String GetName() const
    {
        return this->service->GetSemaphoreName();
    }

private:
    Ve::ISemaphoreService* service = nullptr;
};

} // namespace Kiv::System::Commons::Threading
