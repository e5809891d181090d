#include "Kiv/System/Ve/Internal/Linux/MessageQueueService.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

constexpr const char* ClassName = "MessageQueueService";
constexpr const char* OpenOrCreateFailure = "'{0}' Cannot open or create message queue. Error: {1}";

// How often an open-or-create retries when the queue vanishes or appears
// between its exclusive create and its plain open.
constexpr int OpenOrCreateAttempts = 16;

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// The end of a timed send or receive, kept on the monotonic clock as well.
// The POSIX queue calls take an absolute real-time deadline; after a signal
// interrupts one, the time left is converted to the real-time clock anew, so a
// wall-clock change does not carry over into the next call.
class WaitDeadline
{
public:
    explicit WaitDeadline(std::uint32_t timeoutMs)
    {
        TimeoutConversion::Convert(timeoutMs, monotonicEnd, TimeoutConversion::ClockId::Monotonic);
        TimeoutConversion::Convert(timeoutMs, realtimeEnd, TimeoutConversion::ClockId::Realtime);
    }

    const timespec& OnRealtimeClock() const
    {
        return realtimeEnd;
    }

    void AfterInterruption()
    {
        timespec now{};
        TimeoutConversion::Convert(0, now, TimeoutConversion::ClockId::Monotonic);
        std::int64_t remaining = Nanoseconds(monotonicEnd) - Nanoseconds(now);
        if (remaining < 0)
        {
            remaining = 0;
        }
        timespec realtimeNow{};
        TimeoutConversion::Convert(0, realtimeNow, TimeoutConversion::ClockId::Realtime);
        TimeoutConversion::NsAbsoluteToTimespec(Nanoseconds(realtimeNow) + remaining, realtimeEnd);
    }

private:
    timespec monotonicEnd{};
    timespec realtimeEnd{};
};

void CloseQuietly(mqd_t queue)
{
    mq_close(queue);
}

} // namespace

MessageQueueService::MessageQueueService(const Kiv::BasicString<char>& name, OpenMode openMode, Access access,
                                         bool blocking, std::int32_t maxMessageCount, std::int32_t maxMessageSize)
    : MessageQueueServiceBase(ClassName, ServiceType::MessageQueue, true)
    , name(name)
{
    int flags = 0;
    SetOpenMode(flags, openMode, blocking);
    SetPermissions(flags, access);
    mq_attr attributes{};
    attributes.mq_flags = blocking ? 0 : O_NONBLOCK;
    attributes.mq_maxmsg = maxMessageCount;
    attributes.mq_msgsize = maxMessageSize;
    attributes.mq_curmsgs = 0;
    descriptor = OpenWithFlags(flags, &attributes);
    isOpen = true;
}

MessageQueueService::MessageQueueService(const Kiv::BasicString<char>& name, OpenMode openMode, Access access,
                                         bool blocking)
    : MessageQueueServiceBase(ClassName, ServiceType::MessageQueue, true)
    , name(name)
{
    int flags = 0;
    SetOpenMode(flags, openMode, blocking);
    SetPermissions(flags, access);
    descriptor = OpenWithFlags(flags, nullptr);
    isOpen = true;
}

MessageQueueService::MessageQueueService(const Kiv::BasicString<char>& name, bool blocking)
    : MessageQueueServiceBase(ClassName, ServiceType::MessageQueue, true)
    , name(name)
{
    int flags = 0;
    SetOpenMode(flags, OpenMode::OpenExisting, blocking);
    SetPermissions(flags, Access::ReadWrite);
    const mqd_t opened = mq_open(name.c_str(), flags);
    if (opened == static_cast<mqd_t>(-1))
    {
        const int error = errno;
        throw Exceptions::VeException("'{0}' Cannot open message queue {1}. Error {2}.", ClassName, name,
                                      ErrorText(error));
    }
    descriptor = opened;
    isOpen = true;
}

MessageQueueService::~MessageQueueService()
{
    try
    {
        Close();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << GetObjectName().c_str() << ": " << e.GetMessage().c_str() << std::endl;
    }
}

void MessageQueueService::SetOpenMode(int& flags, OpenMode mode, bool blocking)
{
    switch (mode)
    {
    case OpenMode::CreateNew:
        flags = O_CREAT | O_EXCL;
        break;
    case OpenMode::OpenExisting:
        break;
    case OpenMode::OpenOrCreate:
        flags = O_CREAT;
        break;
    default:
        throw Exceptions::VeException("'{0}' Unsupported OpenMode requested.", "SetOpenMode");
    }
    if (!blocking)
    {
        flags |= O_NONBLOCK;
    }
}

void MessageQueueService::SetPermissions(int& flags, Access access)
{
    switch (access)
    {
    case Access::ReadOnly:
        break;
    case Access::WriteOnly:
        flags |= O_WRONLY;
        break;
    case Access::ReadWrite:
        flags |= O_RDWR;
        break;
    default:
        throw Exceptions::VeException("'{0}' Unsupported Permissions requested.", "SetPermissions");
    }
}

mqd_t MessageQueueService::OpenWithFlags(int flags, mq_attr* attributes)
{
    if ((flags & O_CREAT) == 0)
    {
        const mqd_t opened = mq_open(name.c_str(), flags);
        if (opened == static_cast<mqd_t>(-1))
        {
            const int error = errno;
            throw Exceptions::VeException(OpenOrCreateFailure, ClassName, ErrorText(error));
        }
        return opened;
    }
    if ((flags & O_EXCL) != 0)
    {
        const mqd_t created = CreateExclusive(flags, attributes);
        if (created == static_cast<mqd_t>(-1))
        {
            const int error = errno;
            throw Exceptions::VeException(OpenOrCreateFailure, ClassName, ErrorText(error));
        }
        return created;
    }

    // Open or create: only a queue made by this call may have its mode set,
    // so find out which of the two happens.
    int error = 0;
    for (int attempt = 0; attempt < OpenOrCreateAttempts; ++attempt)
    {
        const mqd_t created = CreateExclusive(flags | O_EXCL, attributes);
        if (created != static_cast<mqd_t>(-1))
        {
            return created;
        }
        error = errno;
        if (error != EEXIST)
        {
            break;
        }
        const mqd_t opened = mq_open(name.c_str(), flags & ~O_CREAT);
        if (opened != static_cast<mqd_t>(-1))
        {
            return opened;
        }
        error = errno;
        if (error != ENOENT)
        {
            break;
        }
        // Removed between both calls: create it after all.
    }
    throw Exceptions::VeException(OpenOrCreateFailure, ClassName, ErrorText(error));
}

mqd_t MessageQueueService::CreateExclusive(int flags, mq_attr* attributes)
{
    // Asking for owner-only access first means the umask can only narrow the
    // mode while the queue is already visible; fchmod then sets exactly
    // QueueMode.
    const mqd_t created = mq_open(name.c_str(), flags, static_cast<mode_t>(S_IRUSR | S_IWUSR), attributes);
    if (created == static_cast<mqd_t>(-1))
    {
        return created;
    }
    if (fchmod(created, static_cast<mode_t>(QueueMode)) != 0)
    {
        const int error = errno;
        CloseQuietly(created);
        mq_unlink(name.c_str());
        throw Exceptions::VeException(OpenOrCreateFailure, ClassName, ErrorText(error));
    }
    return created;
}

mqd_t MessageQueueService::OpenDescriptor() const
{
    return isOpen ? descriptor : static_cast<mqd_t>(-1);
}

void MessageQueueService::GetAttributes(std::int32_t& flags, std::int32_t& maxMessageCount,
                                        std::int32_t& maxMessageSize, std::int32_t& messageCount)
{
    mq_attr attributes{};
    if (mq_getattr(OpenDescriptor(), &attributes) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("VeException in function '{0}'. Error {1}", "GetAttributes", ErrorText(error));
    }
    flags = static_cast<std::int32_t>(attributes.mq_flags);
    maxMessageCount = static_cast<std::int32_t>(attributes.mq_maxmsg);
    maxMessageSize = static_cast<std::int32_t>(attributes.mq_msgsize);
    messageCount = static_cast<std::int32_t>(attributes.mq_curmsgs);
}

bool MessageQueueService::IsBlocking()
{
    std::int32_t flags = 0, maxMessageCount = 0, maxMessageSize = 0, messageCount = 0;
    GetAttributes(flags, maxMessageCount, maxMessageSize, messageCount);
    return flags == 0;
}

std::int32_t MessageQueueService::GetMessageCount()
{
    std::int32_t flags = 0, maxMessageCount = 0, maxMessageSize = 0, messageCount = 0;
    GetAttributes(flags, maxMessageCount, maxMessageSize, messageCount);
    return messageCount;
}

std::int32_t MessageQueueService::GetMaxMessageCount()
{
    std::int32_t flags = 0, maxMessageCount = 0, maxMessageSize = 0, messageCount = 0;
    GetAttributes(flags, maxMessageCount, maxMessageSize, messageCount);
    return maxMessageCount;
}

std::int32_t MessageQueueService::GetMaxMessageSize()
{
    std::int32_t flags = 0, maxMessageCount = 0, maxMessageSize = 0, messageCount = 0;
    GetAttributes(flags, maxMessageCount, maxMessageSize, messageCount);
    return maxMessageSize;
}

void MessageQueueService::Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t priority,
                               std::uint32_t timeoutMs)
{
    const mqd_t queue = OpenDescriptor();
    const char* bytes = reinterpret_cast<const char*>(data);
    int result;
    if (timeoutMs == 0)
    {
        do
        {
            result = mq_send(queue, bytes, length, priority);
        } while (result != 0 && errno == EINTR);
    }
    else
    {
        WaitDeadline deadline(timeoutMs);
        while ((result = mq_timedsend(queue, bytes, length, priority, &deadline.OnRealtimeClock())) != 0 &&
               errno == EINTR)
        {
            deadline.AfterInterruption();
        }
    }
    if (result != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("Could not send message. Error {0}.", ErrorText(error));
    }
}

std::int32_t MessageQueueService::Receive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority,
                                          std::uint32_t timeoutMs)
{
    std::uint32_t length = 0;
    if (!TryReceive(buffer, bufferSize, priority, timeoutMs, length))
    {
        return 0;
    }
    return static_cast<std::int32_t>(length);
}

bool MessageQueueService::TryReceive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority,
                                     std::uint32_t timeoutMs, std::uint32_t& length)
{
    const mqd_t queue = OpenDescriptor();
    char* bytes = reinterpret_cast<char*>(buffer);
    unsigned int receivedPriority = 0;
    ssize_t received;
    if (timeoutMs == 0)
    {
        do
        {
            received = mq_receive(queue, bytes, bufferSize, &receivedPriority);
        } while (received < 0 && errno == EINTR);
    }
    else
    {
        WaitDeadline deadline(timeoutMs);
        while ((received = mq_timedreceive(queue, bytes, bufferSize, &receivedPriority,
                                           &deadline.OnRealtimeClock())) < 0 &&
               errno == EINTR)
        {
            deadline.AfterInterruption();
        }
    }
    if (received >= 0)
    {
        priority = receivedPriority;
        length = static_cast<std::uint32_t>(received);
        return true;
    }

    const int error = errno;
    if (error == EAGAIN && !IsBlocking())
    {
        return false;
    }
    if (error == ETIMEDOUT && timeoutMs != 0)
    {
        return false;
    }
    throw Exceptions::VeException("Could not receive message. Error {0}.", ErrorText(error));
}

void MessageQueueService::Close()
{
    if (!isOpen || descriptor == static_cast<mqd_t>(-1))
    {
        isOpen = false;
        return;
    }
    isOpen = false;
    if (mq_close(descriptor) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("Could not close message queue. Error {0}.", ErrorText(error));
    }
}

void MessageQueueService::Unlink()
{
    if (descriptor == static_cast<mqd_t>(-1))
    {
        return;
    }
    Close();
    descriptor = static_cast<mqd_t>(-1);
    if (mq_unlink(name.c_str()) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("Could not unlink message queue. Error {0}.", ErrorText(error));
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
