#pragma once

#include <semaphore.h>

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/SemaphoreServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX counting semaphore: unnamed and local to the process, or named and
// shared with the other processes of the same user or group.
//
// Named semaphores are created with the mode 0660 whatever the process's umask,
// so other users can neither post nor wait on them. The name goes to the
// operating system unchanged; it names the file "sem.<name>" in the folder of
// named semaphores (leading slashes are dropped).
//
// Timed waits run on the monotonic clock, so setting the wall clock back does
// not stretch them; a signal that interrupts a wait does not end it.
class SemaphoreService : public SemaphoreServiceBase
{
public:
    // The folder in which the C library keeps named semaphores.
    static constexpr const char* NamedSemaphoreFolder = "/dev/shm/";
    // The permission bits of every named semaphore this class creates.
    static constexpr unsigned NamedSemaphoreMode = 0660;

    // Unnamed semaphore, local to the process.
    explicit SemaphoreService(std::uint32_t initialValue);
    // Creates a new named semaphore. Throws AlreadyExistsException when the
    // name exists, VeException on any other failure.
    SemaphoreService(const Kiv::String& name, std::uint32_t initialValue);
    // Opens an existing named semaphore; throws VeException when there is none.
    explicit SemaphoreService(const Kiv::String& name);
    // A named semaphore is closed, and its name removed when this object
    // created it; an unnamed one is destroyed. Failures are reported on
    // standard error, since a destructor cannot pass them on.
    ~SemaphoreService() override;

    SemaphoreService(const SemaphoreService&) = delete;
    SemaphoreService& operator=(const SemaphoreService&) = delete;

    const Kiv::String& GetSemaphoreName() const override;
    void Post() override;
    bool Wait(std::uint32_t timeoutMs) override;
    bool TryWait() override;
    std::int32_t GetValue() const override;

    void Close();
    void Unlink();
    void Destroy();
    void WaitInfinite();
    bool TimedWait(std::uint32_t timeoutMs);

private:
    void CheckInitialized(const char* operation) const;

    Kiv::String name;
    sem_t storage{};
    sem_t* handle = nullptr;
    bool created = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
