#pragma once

#include <mqueue.h>

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/MessageQueueServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX message queue, created or opened by name.
//
// A queue created here gets exactly QueueMode, whatever the process's umask;
// a queue that already existed keeps its mode. Timed sends and receives end at
// a deadline kept on the monotonic clock: the POSIX calls take the real-time
// clock, so the deadline is handed to them converted to that clock, and
// converted anew after a signal interrupts the wait. A wall-clock change while
// one call waits still moves that call's end. Signals never end a wait early.
//
// The object takes no lock; one owner uses it (the queue itself is safe for
// any number of senders and receivers in any processes).
class MessageQueueService : public MessageQueueServiceBase
{
public:
    static constexpr unsigned QueueMode = 0660;

    // Opens with the flags of openMode, access and blocking; a queue created
    // here gets the capacity and message size given (they are ignored for an
    // existing queue). Throws VeException "'MessageQueueService' Cannot open
    // or create message queue. Error: <text>" when that fails.
    MessageQueueService(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking,
                        std::int32_t maxMessageCount, std::int32_t maxMessageSize);
    // As above; a created queue gets the system's default capacity and size.
    MessageQueueService(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking);
    // Opens an existing queue for reading and writing. Throws VeException
    // "'MessageQueueService' Cannot open message queue <name>. Error <text>.".
    MessageQueueService(const Kiv::BasicString<char>& name, bool blocking);
    // Closes the queue; it stays in the system.
    ~MessageQueueService() override;

    MessageQueueService(const MessageQueueService&) = delete;
    MessageQueueService& operator=(const MessageQueueService&) = delete;

    bool IsBlocking() override;
    std::int32_t GetMessageCount() override;
    std::int32_t GetMaxMessageCount() override;
    std::int32_t GetMaxMessageSize() override;
    void Send(const std::uint8_t* data, std::uint32_t length, std::uint32_t priority, std::uint32_t timeoutMs) override;
    std::int32_t Receive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority,
                         std::uint32_t timeoutMs) override;
    bool TryReceive(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t& priority, std::uint32_t timeoutMs,
                    std::uint32_t& length) override;
    void Close() override;
    void Unlink() override;

    void GetAttributes(std::int32_t& flags, std::int32_t& maxMessageCount, std::int32_t& maxMessageSize,
                       std::int32_t& messageCount);

    // Add the open flags of mode and blocking, or of access, to flags. Throw
    // VeException for a value outside the enumeration.
    static void SetOpenMode(int& flags, OpenMode mode, bool blocking);
    static void SetPermissions(int& flags, Access access);

private:
    mqd_t OpenWithFlags(int flags, mq_attr* attributes);
    mqd_t CreateExclusive(int flags, mq_attr* attributes);
    // The descriptor while the queue is open, else -1, so that an operation
    // after Close fails instead of reaching whatever reuses the number.
    mqd_t OpenDescriptor() const;

    // The POSIX name as given.
    Kiv::BasicString<char> name;
    // Stays set after Close, so that Unlink knows a queue was opened.
    mqd_t descriptor = -1;
    bool isOpen = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
