#include "Kiv/System/Commons/Ipc/MessageQueue.hpp"

#include <limits>

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Ipc
{

namespace
{

using Kiv::System::Ve::IMessageQueueService;

Kiv::System::Ve::Internal::ServiceFactory& Factory()
{
    return Kiv::System::Ve::Internal::ServiceFactory::GetInstance();
}

// Limits come from settings: a value the queue service cannot take is an
// error, not a silently different limit.
std::int32_t CheckedLimit(const char* parameter, long value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, parameter, value);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

MessageQueue::MessageQueue(const Kiv::BasicString<char>& name, bool blocking)
    : service(Factory().CreateMessageQueue(name, blocking))
{
    if (!this->service)
    {
        throw InvalidOperationException("{0}: Can not instantiate message-queue-service.", "MessageQueue");
    }
}

MessageQueue::MessageQueue(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking)
    : service(Factory().CreateMessageQueue(name, static_cast<IMessageQueueService::OpenMode>(openMode),
                                           static_cast<IMessageQueueService::Access>(access), blocking))
{
    if (!this->service)
    {
        throw InvalidOperationException("{0}: Can not instantiate message-queue-service.", "MessageQueue");
    }
}

MessageQueue::MessageQueue(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking,
                           long maxMessageCount, long maxMessageSize)
    : service(Factory().CreateMessageQueue(name, static_cast<IMessageQueueService::OpenMode>(openMode),
                                           static_cast<IMessageQueueService::Access>(access), blocking,
                                           CheckedLimit("maxMessageCount", maxMessageCount),
                                           CheckedLimit("maxMessageSize", maxMessageSize)))
{
    if (!this->service)
    {
        throw InvalidOperationException("{0}: Can not instanciate message-queue-service.", "MessageQueue");
    }
}

MessageQueue::~MessageQueue() = default;

std::uint32_t MessageQueue::ToServiceTimeout(std::chrono::milliseconds timeout)
{
    return static_cast<std::uint32_t>(timeout.count());
}

bool MessageQueue::IsBlocking() const
{
    return this->service->IsBlocking();
}

int MessageQueue::GetMessageCount() const
{
    return this->service->GetMessageCount();
}

int MessageQueue::GetMaxMessageCount() const
{
    return this->service->GetMaxMessageCount();
}

int MessageQueue::GetMaxMessageSize() const
{
    return this->service->GetMaxMessageSize();
}

int MessageQueue::Send(const char* data, unsigned length, unsigned priority, std::chrono::milliseconds timeout)
{
    this->service->Send(reinterpret_cast<const std::uint8_t*>(data), length, priority, ToServiceTimeout(timeout));
    return 0;
}

int MessageQueue::Receive(char* buffer, unsigned capacity, unsigned& priority, std::chrono::milliseconds timeout)
{
    return this->service->Receive(reinterpret_cast<std::uint8_t*>(buffer), capacity, priority,
                                  ToServiceTimeout(timeout));
}

bool MessageQueue::TryReceive(char* buffer, unsigned capacity, unsigned& priority, std::chrono::milliseconds timeout,
                              unsigned& length)
{
    std::uint32_t received = 0;
    if (!this->service->TryReceive(reinterpret_cast<std::uint8_t*>(buffer), capacity, priority,
                                   ToServiceTimeout(timeout), received))
    {
        return false;
    }
    length = received;
    return true;
}

void MessageQueue::Close()
{
    this->service->Close();
}

void MessageQueue::Unlink()
{
    this->service->Unlink();
}

} // namespace Kiv::System::Commons::Ipc
