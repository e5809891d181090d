#pragma once

#include <cstdint>

#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One POSIX message queue. Failures are raised as VeException.
class IMessageQueueService : public virtual IServiceObject
{
public:
    enum class OpenMode : std::uint32_t
    {
        // Fails when the queue exists.
        CreateNew = 0,
        OpenExisting = 1,
        OpenOrCreate = 2
    };

    enum class Access : std::uint32_t
    {
        ReadOnly = 0,
        WriteOnly = 1,
        ReadWrite = 2
    };

    ~IMessageQueueService() override = default;

    // False when the queue was opened non-blocking.
    virtual bool IsBlocking() = 0;
    virtual std::int32_t GetMessageCount() = 0;
    virtual std::int32_t GetMaxMessageCount() = 0;
    // Bytes.
    virtual std::int32_t GetMaxMessageSize() = 0;
    // A timeout of 0 waits without limit (a non-blocking queue does not
    // wait). A full queue at the end of the wait, an expired timeout and a
    // message larger than the maximum size are failures. Higher priorities
    // are received first.
    virtual void Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t priority,
                      std::uint32_t timeoutMs) = 0;
    // The length of the oldest message of the highest priority, copied into
    // buffer; its priority is written. Returns 0 also when timeoutMs (not 0)
    // expired or a non-blocking queue is empty: TryReceive tells those apart
    // from an empty message. bufferSize must be at least the maximum message
    // size, else the receive fails.
    virtual std::int32_t Receive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority,
                                 std::uint32_t timeoutMs) = 0;
    // Closes the descriptor; the queue stays in the system. Later operations
    // other than Unlink fail.
    virtual void Close() = 0;
    // Closes and removes the queue's name from the system; processes that have
    // it open keep using it. A second call does nothing.
    virtual void Unlink() = 0;
    // As Receive, but returns false (writing neither length nor priority) when
    // no message came: timeoutMs (not 0) expired or a non-blocking queue is
    // empty. True with length 0 is an empty message.
    virtual bool TryReceive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority,
                            std::uint32_t timeoutMs, std::uint32_t& length) = 0;
};

} // namespace Kiv::System::Ve
