#include "Kiv/System/Commons/Ipc/AutoResetEvent2.hpp"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Ipc/EventFunctions.hpp"
#include "Kiv/System/Commons/Threading/Internal/LogOrPrint.hpp"

namespace Kiv::System::Commons::Ipc
{

namespace
{

// Longer time-outs are waited as this one (about 31 years), so that the
// deadline in nanoseconds cannot overflow whatever the caller passes.
constexpr unsigned long longestTimeoutMs = 1000000000000UL;

[[noreturn]] void ThrowWithErrorText(const char* format, int errorNumber)
{
    throw InvalidOperationException(format, GetErrorString(errorNumber));
}

} // namespace

void AutoResetEvent2::RecoverFromDeadOwner(int& result)
{
    if (result != EOWNERDEAD)
    {
        return;
    }
    // The mutex is ours now; the flag it guards is a single word, whole
    // whatever the dead owner did. Marked usable again, it serves on.
    result = pthread_mutex_consistent(&this->mutex);
    Threading::Internal::LogOrPrint<AutoResetEvent2>(
        Diagnostics::Logging::LogLevel::Error,
        "Process-shared event: the process holding its mutex ended without releasing it; the mutex was taken over.",
        "Process-shared event at {0}: the process holding its mutex ended without releasing it; the mutex was "
        "taken over.",
        static_cast<const void*>(this));
}

AutoResetEvent2::AutoResetEvent2(bool initialState)
    : signalled(initialState)
{
    pthread_mutexattr_t mutexAttributes;
    int result = pthread_mutexattr_init(&mutexAttributes);
    if (result != 0)
    {
        ThrowWithErrorText("Could not initialize mutex condattr: {}", result);
    }
    const char* failure = nullptr;
    if ((result = pthread_mutexattr_settype(&mutexAttributes, PTHREAD_MUTEX_NORMAL)) != 0)
    {
        failure = "Could not set the mutex type: {}";
    }
    else if ((result = pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED)) != 0)
    {
        failure = "Could not set shared-flag on mutex condattr: {}";
    }
    else if ((result = pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST)) != 0)
    {
        // A process that dies holding the mutex must not block the others.
        failure = "Could not make the mutex robust: {}";
    }
    else if ((result = pthread_mutexattr_setprotocol(&mutexAttributes, PTHREAD_PRIO_INHERIT)) != 0)
    {
        failure = "Could not update the protocol information for the mutex: {}";
    }
    else if ((result = pthread_mutex_init(&this->mutex, &mutexAttributes)) != 0)
    {
        failure = "Mutex could not be initiated: {}";
    }
    pthread_mutexattr_destroy(&mutexAttributes);
    if (failure != nullptr)
    {
        ThrowWithErrorText(failure, result);
    }

    pthread_condattr_t conditionAttributes;
    result = pthread_condattr_init(&conditionAttributes);
    if (result != 0)
    {
        pthread_mutex_destroy(&this->mutex);
        ThrowWithErrorText("Could not initialize condition variable condattr: {}", result);
    }
    if ((result = pthread_condattr_setclock(&conditionAttributes, CLOCK_MONOTONIC)) != 0)
    {
        failure = "Could not set MONOTONIC clock as reference for condition variable: {}";
    }
    else if ((result = pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED)) != 0)
    {
        failure = "Could not mark event as process shared: {}";
    }
    else if ((result = pthread_cond_init(&this->condition, &conditionAttributes)) != 0)
    {
        failure = "{}";
    }
    pthread_condattr_destroy(&conditionAttributes);
    if (failure != nullptr)
    {
        pthread_mutex_destroy(&this->mutex);
        ThrowWithErrorText(failure, result);
    }
}

AutoResetEvent2::~AutoResetEvent2()
{
    pthread_cond_destroy(&this->condition);
    pthread_mutex_destroy(&this->mutex);
}

void AutoResetEvent2::Lock()
{
    int result = pthread_mutex_lock(&this->mutex);
    this->RecoverFromDeadOwner(result);
    if (result != 0)
    {
        ThrowWithErrorText("Mutex could not be locked: {}", result);
    }
}

void AutoResetEvent2::Unlock()
{
    const int result = pthread_mutex_unlock(&this->mutex);
    if (result != 0)
    {
        ThrowWithErrorText("Mutex could not be unlocked: {}", result);
    }
}

void AutoResetEvent2::Set()
{
    this->Lock();
    this->signalled = true;
    const int result = pthread_cond_signal(&this->condition);
    if (result != 0)
    {
        this->Unlock();
        ThrowWithErrorText("{}", result);
    }
    this->Unlock();
}

void AutoResetEvent2::Reset()
{
    this->Lock();
    this->signalled = false;
    this->Unlock();
}

bool AutoResetEvent2::WaitOne(unsigned long timeout)
{
    return timeout == 0 ? this->WaitOneInfinite() : this->WaitOneTimed(timeout);
}

bool AutoResetEvent2::WaitOneInfinite()
{
    this->Lock();
    while (!this->signalled)
    {
        int result = pthread_cond_wait(&this->condition, &this->mutex);
        this->RecoverFromDeadOwner(result);
        if (result != 0)
        {
            this->Unlock();
            ThrowWithErrorText("{}", result);
        }
    }
    this->signalled = false;
    this->Unlock();
    return true;
}

bool AutoResetEvent2::WaitOneTimed(unsigned long timeout)
{
    this->Lock();
    const auto waited = std::chrono::milliseconds(static_cast<std::int64_t>(timeout < longestTimeoutMs ? timeout : longestTimeoutMs));
    timespec deadline{};
    ConvertToTimespec(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(waited),
                      deadline);
    // A wake-up without the flag (spurious, or a signal another waiter took)
    // waits again up to the same deadline.
    while (!this->signalled)
    {
        int result = pthread_cond_timedwait(&this->condition, &this->mutex, &deadline);
        this->RecoverFromDeadOwner(result);
        if (result == ETIMEDOUT)
        {
            break;
        }
        if (result != 0)
        {
            this->Unlock();
            ThrowWithErrorText("{}", result);
        }
    }
    // Read after the time-out too: a Set that came while the waiter re-took
    // the mutex is taken, and reported, rather than cleared unseen.
    const bool result = this->signalled;
    this->signalled = false;
    this->Unlock();
    return result;
}

} // namespace Kiv::System::Commons::Ipc
