#include "Kiv/System/Ve/Internal/Linux/SemaphoreService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

constexpr const char* ClassName = "SemaphoreService";

// The file behind a named semaphore, where the C library puts it.
Kiv::String NamedSemaphorePath(const Kiv::String& name)
{
    const char* text = name.c_str();
    while (*text == '/')
    {
        ++text;
    }
    return Kiv::String(SemaphoreService::NamedSemaphoreFolder) + "sem." + text;
}

// ThreadSanitizer does not intercept the clock-selecting timed wait: without
// this it would miss the ordering between the post and the wait.
void AnnounceTimedWait([[maybe_unused]] sem_t* semaphore)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(semaphore);
#endif
}

template <class Operation>
void ReportFailure(const Kiv::String& objectName, Operation operation) noexcept
{
    try
    {
        operation();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << objectName.c_str() << ": " << e.GetMessage().c_str() << std::endl;
    }
}

} // namespace

SemaphoreService::SemaphoreService(std::uint32_t initialValue)
    : SemaphoreServiceBase(ClassName, ServiceType::Semaphore, true)
{
    if (sem_init(&storage, 0, initialValue) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Unnamed semaphore could not be initiated: {1}", ClassName,
                                      ErrorText(error));
    }
    handle = &storage;
}

SemaphoreService::SemaphoreService(const Kiv::String& name, std::uint32_t initialValue)
    : SemaphoreServiceBase(ClassName, ServiceType::Semaphore, true), name(name)
{
    const Kiv::String path = NamedSemaphorePath(name);
    // Asking for 0660 at creation means the umask can only narrow the mode
    // while the semaphore is already visible; the chmod below then sets
    // exactly 0660, whatever the umask took away.
    sem_t* opened = sem_open(name.c_str(), O_CREAT | O_EXCL, static_cast<mode_t>(NamedSemaphoreMode), initialValue);
    if (opened == SEM_FAILED)
    {
        const int error = errno;
        if (error == EEXIST)
        {
            throw Exceptions::AlreadyExistsException("{0}: Semaphore with name {1} already exists.", ClassName, name);
        }
        throw Exceptions::VeException("{0}: Named semaphore could not be created. Error: {1}", ClassName,
                                      ErrorText(error));
    }
    if (chmod(path.c_str(), static_cast<mode_t>(NamedSemaphoreMode)) != 0)
    {
        const int error = errno;
        sem_close(opened);
        sem_unlink(name.c_str());
        throw Exceptions::VeException("{0}: Named semaphore could not be created. Error: {1}", ClassName,
                                      ErrorText(error));
    }
    handle = opened;
    created = true;
}

SemaphoreService::SemaphoreService(const Kiv::String& name)
    : SemaphoreServiceBase(ClassName, ServiceType::Semaphore, true), name(name)
{
    sem_t* opened = sem_open(name.c_str(), 0);
    if (opened == SEM_FAILED)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Named emaphore could not be opened Error: {1}", ClassName,
                                      ErrorText(error));
    }
    handle = opened;
}

SemaphoreService::~SemaphoreService()
{
    if (!name.empty())
    {
        ReportFailure(GetObjectName(), [this] { Close(); });
        if (created)
        {
            ReportFailure(GetObjectName(), [this] { Unlink(); });
        }
    }
    else if (handle != nullptr)
    {
        ReportFailure(GetObjectName(), [this] { Destroy(); });
    }
}

const Kiv::String& SemaphoreService::GetSemaphoreName() const
{
    return name;
}

void SemaphoreService::CheckInitialized(const char* operation) const
{
    if (handle == nullptr)
    {
        throw Exceptions::VeException("{0}: Semaphore not initialized.", operation);
    }
}

void SemaphoreService::Post()
{
    CheckInitialized("Post");
    if (sem_post(handle) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Semaphore could not be posted: {1}", "Post", ErrorText(error));
    }
}

bool SemaphoreService::Wait(std::uint32_t timeoutMs)
{
    CheckInitialized("Wait");
    if (timeoutMs == 0)
    {
        WaitInfinite();
        return true;
    }
    return TimedWait(timeoutMs);
}

void SemaphoreService::WaitInfinite()
{
    CheckInitialized("WaitInfinite");
    // A signal handler that runs in this thread interrupts the wait; it is not
    // a reason to give up waiting.
    while (sem_wait(handle) != 0)
    {
        const int error = errno;
        if (error != EINTR)
        {
            throw Exceptions::VeException("{0}: Semaphore could not be waited for: {1}", "WaitInfinite",
                                          ErrorText(error));
        }
    }
}

bool SemaphoreService::TimedWait(std::uint32_t timeoutMs)
{
    CheckInitialized("TimedWait");
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    // The deadline is absolute, so a wait resumed after a signal still ends on time.
    while (sem_clockwait(handle, CLOCK_MONOTONIC, &deadline) != 0)
    {
        const int error = errno;
        if (error == ETIMEDOUT)
        {
            return false;
        }
        if (error != EINTR)
        {
            throw Exceptions::VeException("{0}: Semaphore could not be timewaited for: {1}", "TimedWait",
                                          ErrorText(error));
        }
    }
    AnnounceTimedWait(handle);
    return true;
}

bool SemaphoreService::TryWait()
{
    CheckInitialized("TryWait");
    if (sem_trywait(handle) == 0)
    {
        return true;
    }
    const int error = errno;
    if (error == EAGAIN)
    {
        return false;
    }
    throw Exceptions::VeException("{0}: Semaphore could not be waited for: {1}", "TryWait", ErrorText(error));
}

std::int32_t SemaphoreService::GetValue() const
{
    CheckInitialized("GetValue");
    int value = 0;
    if (sem_getvalue(handle, &value) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Semaphore value could not be retrieved: {1}", "GetValue",
                                      ErrorText(error));
    }
    return value;
}

void SemaphoreService::Close()
{
    if (handle == nullptr)
    {
        return;
    }
    if (sem_close(handle) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Semaphore could not be closed: {1}", "Close", ErrorText(error));
    }
    handle = nullptr;
}

void SemaphoreService::Unlink()
{
    if (name.empty())
    {
        return;
    }
    if (sem_unlink(name.c_str()) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Semaphore could not be unlinked: {1}", "Unlink", ErrorText(error));
    }
    handle = nullptr;
    name.clear();
}

void SemaphoreService::Destroy()
{
    if (handle == nullptr)
    {
        return;
    }
    if (sem_destroy(handle) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Semaphore could not be destroyed: {1}", "Destroy", ErrorText(error));
    }
    handle = nullptr;
}

} // namespace Kiv::System::Ve::Internal::Linux
