#pragma once

#include <memory>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocketError.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"

namespace Kiv::System::Commons::Ipc::Internal
{

// A blocking local datagram socket that binds its own end to an abstract
// name and connects to a socket that is a file (a daemon's control socket).
// A name longer than the abstract namespace allows is refused as for
// Ipc::IpcSocket, and so is a path too long for the address: either, cut,
// would reach another socket. Only datagrams whose sender runs with this
// process's effective user or as root are received; any other fails Receive
// with ConnectionAborted.
class IpcSocket
{
public:
    // Destroys the socket service through its virtual destructor; nothing
    // for none.
    struct Finalizer
    {
        void operator()(Kiv::System::Ve::ISocketService* service) const noexcept;
    };

    // NotSupportedException "Local domain socket not supported." when the
    // platform gives no local socket.
    IpcSocket();

    // 0, or -1 on any failure.
    int Bind(const Kiv::BasicString<char>& name);
    // 0, or the IpcSocketError code of the failure.
    int Connect(const Kiv::BasicString<char>& path);
    // Bytes sent, or -1; the error is 0, or -1 for every failure.
    int Send(const void* data, unsigned length, IpcSocketError& error) const;
    // Bytes received, or -1 with the error.
    int Receive(void* buffer, unsigned capacity, IpcSocketError& error) const;

private:
    std::unique_ptr<Kiv::System::Ve::ISocketService, Finalizer> service;
};

} // namespace Kiv::System::Commons::Ipc::Internal
