#include "Kiv/Plc/Commons/Esm/RtEvent.hpp"

#include <time.h>

#include <boost/interprocess/exceptions.hpp>

#include <cerrno>
#include <chrono>

#include "Kiv/System/Commons/Ipc/EventFunctions.hpp"

namespace Kiv::Plc::Commons::Esm
{

namespace
{

namespace bip = boost::interprocess;

[[noreturn]] void ThrowError(int error)
{
    throw bip::interprocess_exception(bip::error_info(error));
}

} // namespace

RtEvent::RtEvent() : RtEvent(0)
{
}

RtEvent::RtEvent(std::uint32_t initialDoneCount)
{
    if (::sem_init(&this->signalSemaphore, 1, 0) != 0)
    {
        ThrowError(errno);
    }
    if (::sem_init(&this->doneSemaphore, 1, initialDoneCount) != 0)
    {
        const int error = errno;
        ::sem_destroy(&this->signalSemaphore);
        ThrowError(error);
    }
}

RtEvent::~RtEvent()
{
    ::sem_destroy(&this->doneSemaphore);
    ::sem_destroy(&this->signalSemaphore);
}

void RtEvent::Set()
{
    while (::sem_trywait(&this->doneSemaphore) == 0)
    {
    }
    if (errno != EAGAIN)
    {
        ThrowError(errno);
    }
    if (::sem_post(&this->signalSemaphore) != 0)
    {
        ThrowError(errno);
    }
}

void RtEvent::Done()
{
    if (::sem_post(&this->doneSemaphore) != 0)
    {
        ThrowError(errno);
    }
}

bool RtEvent::WaitOne(std::uint32_t timeout, bool markSubscriberReady)
{
    if (markSubscriberReady)
    {
        this->subscriberReady.store(true);
    }
    return Take(this->signalSemaphore, timeout);
}

bool RtEvent::SetAndWaitOne(std::uint32_t timeout)
{
    if (!this->subscriberReady.load())
    {
        return false;
    }
    this->Set();
    return Take(this->doneSemaphore, timeout);
}

bool RtEvent::Take(sem_t& semaphore, std::uint32_t timeout)
{
    if (timeout == 0)
    {
        while (::sem_wait(&semaphore) != 0)
        {
            if (errno != EINTR)
            {
                ThrowError(errno);
            }
        }
        return true;
    }
    // On the monotonic clock, so that a change of the wall clock neither
    // stretches nor cuts the wait; a signal does not end it.
    timespec deadline{};
    Kiv::System::Commons::Ipc::ConvertToTimespec(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now()) +
            std::chrono::milliseconds(timeout),
        deadline);
    while (::sem_clockwait(&semaphore, CLOCK_MONOTONIC, &deadline) != 0)
    {
        if (errno == ETIMEDOUT)
        {
            return false;
        }
        if (errno != EINTR)
        {
            ThrowError(errno);
        }
    }
    return true;
}

} // namespace Kiv::Plc::Commons::Esm
