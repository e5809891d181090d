#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"

namespace Kiv::System::Commons::Ipc
{

// A POSIX message queue of whole messages with priorities, kept by the kernel
// and shared by every process that opens it by name ("/" and no further "/").
// Owns one message-queue service of the operating-system layer and forwards
// to it; every failure is the layer's VeException, apart from a Receive that
// got nothing, which returns 0. A queue created here is readable and writable
// by its owner only.
//
// Time-outs are milliseconds, cut to their low 32 bits; 0 means none (a
// blocking queue waits as long as needed, a non-blocking one not at all),
// and a wait ends when the wall clock reaches the call's time plus the
// time-out.
//
// No lock: one thread at a time uses an object; the kernel serialises the
// queue itself.
class MessageQueue
{
public:
    enum class OpenMode : std::uint32_t
    {
        // Fails when the queue exists.
        CreateNew = 0,
        // Fails when it does not.
        Open = 1,
        OpenOrCreate = 2
    };

    enum class Access : std::uint32_t
    {
        ReadOnly = 0,
        WriteOnly = 1,
        ReadWrite = 2
    };

    // Opens an existing queue for sending and receiving.
    MessageQueue(const Kiv::BasicString<char>& name, bool blocking);
    // A created queue gets the system's default limits.
    MessageQueue(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking);
    // A created queue gets these limits; an existing one keeps its own.
    // ArgumentOutOfRangeException for a limit beyond 32 bits.
    MessageQueue(const Kiv::BasicString<char>& name, OpenMode openMode, Access access, bool blocking,
                 long maxMessageCount, long maxMessageSize);
    // Closes the queue; it stays in the system.
    ~MessageQueue();

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // True when operations wait (the queue is not non-blocking).
    bool IsBlocking() const;
    int GetMessageCount() const;
    int GetMaxMessageCount() const;
    // Bytes.
    int GetMaxMessageSize() const;

    // 0; a full non-blocking queue and an elapsed time-out throw as well.
    int Send(const char* data, unsigned length, unsigned priority, std::chrono::milliseconds timeout);
    // The length of the received message with its priority, or 0 when the
    // time-out elapsed or a non-blocking queue was empty. capacity must be at
    // least GetMaxMessageSize, even for a short message.
    int Receive(char* buffer, unsigned capacity, unsigned& priority, std::chrono::milliseconds timeout);
    // As Receive, but tells "no message" (false) from an empty message (true
    // with length 0).
    bool TryReceive(char* buffer, unsigned capacity, unsigned& priority, std::chrono::milliseconds timeout,
                    unsigned& length);
    // A second Close does nothing.
    void Close();
    // Closes and removes the name; processes that have the queue open keep
    // using it. A second Unlink does nothing.
    void Unlink();

private:
    static std::uint32_t ToServiceTimeout(std::chrono::milliseconds timeout);

    std::unique_ptr<Kiv::System::Ve::IMessageQueueService> service;
};

} // namespace Kiv::System::Commons::Ipc
