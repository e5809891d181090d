#pragma once

#include "CommonRemoting/Url.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace CommonRemoting
{

// The small error scale that every socket kind reports in place of the
// platform's native codes: 0 no error, 1 connection lost (refused, aborted or
// reset by the peer), 2 shut down, 3 timed out, 4 would block, 5 socket layer
// not initialised, -1 anything else.
using RemotingSocketError = std::int32_t;

// A transport socket of the library (local, TCP or TLS): a thin layer over a
// socket of the framework that records the native code of every call and
// turns it into a RemotingSocketError. Never throws on socket failures.
//
// No locks: Shutdown may come from another thread while one is blocked in
// Accept, Receive or a wait, and releases it through the framework socket.
class RemotingSocketBase
{
public:
    static constexpr RemotingSocketError NoError = 0;
    static constexpr RemotingSocketError ConnectionLost = 1;
    static constexpr RemotingSocketError SocketShutDown = 2;
    static constexpr RemotingSocketError TimedOut = 3;
    static constexpr RemotingSocketError WouldBlock = 4;
    static constexpr RemotingSocketError NotInitialized = 5;
    static constexpr RemotingSocketError OtherError = -1;

    RemotingSocketBase() = default;
    virtual ~RemotingSocketBase();
    RemotingSocketBase(const RemotingSocketBase&) = delete;
    RemotingSocketBase& operator=(const RemotingSocketBase&) = delete;

    virtual bool IsDown() const;
    virtual bool IsConnected() = 0;
    // A socket of the same kind for the next connection, the peer's address in
    // peer; empty with error set when none came.
    virtual std::shared_ptr<RemotingSocketBase> Accept(Url& peer, int& error) = 0;
    virtual bool Bind(const Url& url, int& error) = 0;
    virtual bool Listen(unsigned backlog, int& error) = 0;
    virtual bool Connect(const Url& url, int& error) = 0;
    // Bytes sent, or -1.
    virtual std::int32_t Send(const void* data, std::int32_t length, int& error) = 0;
    // Bytes received, 0 when the peer closed, or -1.
    virtual std::int32_t Receive(void* buffer, std::int32_t length, int& error) = 0;
    virtual bool Shutdown() = 0;
    virtual bool ShutdownListening() = 0;
    // Readable data within timeout milliseconds (negative: no limit).
    virtual bool IsDataAvailable(std::int32_t timeout, int& error) = 0;
    virtual RemotingSocketError MapErrorCode(std::int32_t nativeError) const = 0;

    // Waits up to timeout milliseconds (negative: no limit) until a Receive
    // (or, with forSend, a Send) would not block. False only when the time ran
    // out; a failed wait returns true so that the transfer itself reports the
    // failure. Records nothing.
    virtual bool WaitUntilReady(bool forSend, std::int32_t timeout) = 0;

    std::int32_t GetLastNativeError() const noexcept { return this->lastNativeError.load(); }
    RemotingSocketError GetLastError() const noexcept { return this->lastError.load(); }
    bool IsClosed() const noexcept { return this->closed.load(); }

protected:
    // Stores the native code and its mapping, hands the mapping to the caller;
    // true when it is NoError.
    bool Record(std::int32_t nativeError, int& error);
    bool Record(std::int32_t nativeError);

    // Written by whichever thread used the socket last (a stopping thread's
    // shut-down meets an accepting thread's result), so atomic.
    std::atomic<std::int32_t> lastNativeError{0};
    std::atomic<RemotingSocketError> lastError{NoError};
    std::atomic<bool> down{false};
    std::atomic<bool> closed{false};
};

} // namespace CommonRemoting
