#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocketError.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"
#include "Kiv/System/Commons/Net/ShutdownMode.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"

namespace Kiv::System::Commons::Ipc
{

// The local stream socket over which the processes of the system talk to
// each other. Its names lie in Linux's abstract namespace: a zero byte and at
// most MaxNameLength characters, padded with zero bytes, passed with the full
// address length. Longer names are refused (Bind -1, Connect InvalidArgument),
// not cut: two names that share their first characters must never meet in
// one socket.
//
// Abstract names carry no file permissions, so both ends check each other: a
// connection is handed out only when the peer runs with this process's
// effective user or as root. Any other peer's connection is closed at once
// and Accept fails with ConnectionAborted; Connect to a name that another
// user listens on (squatted) closes the socket before anything is sent and
// returns ConnectionRefused.
//
// A thin owner of one socket service of the operating-system layer; failures
// come back as results and error outputs, never as exceptions (only what the
// socket service throws passes on). One thread at a time uses an object;
// Shutdown and Close may come from another thread while one polls.
class IpcSocket
{
public:
    static constexpr std::size_t MaxNameLength = 106;

    // NotSupportedException "Local domain socket not supported." when the
    // platform gives no local socket.
    explicit IpcSocket(bool blocking);
    // Adopts the service (an accepted connection); null makes a socket whose
    // operations all fail.
    explicit IpcSocket(std::unique_ptr<Kiv::System::Ve::ISocketService> service);
    ~IpcSocket();

    IpcSocket(const IpcSocket&) = delete;
    IpcSocket& operator=(const IpcSocket&) = delete;

    // 0, or -1 on any failure (a name in use included).
    int Bind(const Kiv::BasicString<char>& name);
    // 0, or -1 on any failure.
    int Listen(unsigned backlog);
    // 0, or the IpcSocketError code of the failure (ConnectionRefused when
    // nobody listens on the name, or another user does); -1 without a service.
    int Connect(const Kiv::BasicString<char>& name);
    // The next connection, or an empty pointer with the error set (WouldBlock
    // on a non-blocking socket without a pending connection, ConnectionAborted
    // for a peer of another user).
    std::shared_ptr<IpcSocket> Accept(IpcSocketError& error);
    // True when the socket is ready; a time-out of -1 microseconds waits
    // without limit. The time-out is cut to its low 32 bits.
    bool Select(Net::SelectMode mode, std::chrono::microseconds timeout, IpcSocketError& error);
    // 1 ready (the error tells a closed peer or a local shutdown), 0 time-out,
    // -1 failure. A negative time-out (as a 32-bit number) waits without
    // limit. The time-out is cut to its low 32 bits.
    int Poll(Net::PollMode mode, std::chrono::milliseconds timeout, IpcSocketError& error);
    // 0, or -1 on any failure.
    int Shutdown(Net::ShutdownMode mode);
    // Both directions.
    int Shutdown();
    // 0, or -1 on any failure. The service stays owned until destruction.
    int Close();
    // Bytes sent, or -1; the error is 0, or -1 for every failure.
    int Send(const void* data, unsigned length, IpcSocketError& error);
    // Bytes received, 0 when the peer closed, or -1 with the error.
    int Receive(void* buffer, unsigned capacity, IpcSocketError& error);

private:
    // The peer runs as this process's effective user or as root; side names
    // the peer in the log line of a refusal.
    static bool IsTrustedPeer(Kiv::System::Ve::ISocketService& connection, const char* side);

    std::unique_ptr<Kiv::System::Ve::ISocketService> service;
};

} // namespace Kiv::System::Commons::Ipc
