#include "Kiv/System/Commons/Net/TlsSocket.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <utility>

namespace Kiv::System::Commons::Net
{

namespace
{

Diagnostics::Logging::Internal::LogAdapter& ClassLog()
{
    return Diagnostics::Logging::Loggable<TlsSocket>::GetLog();
}

} // namespace

TlsSocket::TlsSocket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options)
    : TlsChannel(ClassLog(), "TlsSocket", type, domain, blockingMode, options)
{
}

TlsSocket::TlsSocket(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode)
    : TlsSocket(type, domain, blockingMode, TlsOptions::Default)
{
}

TlsSocket::TlsSocket(
    std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> context, bool contextInitialized)
    : TlsChannel(ClassLog(), "TlsSocket", std::move(connectedSocket), std::move(context), contextInitialized)
{
}

TlsSocket::~TlsSocket() = default;

std::shared_ptr<TlsSocket> TlsSocket::Accept(IpAddress& address, int& port, SocketError& error)
{
    return std::static_pointer_cast<TlsSocket>(this->AcceptChannel(address, port, error).owner);
}

std::shared_ptr<TlsSocket> TlsSocket::TcpAccept(IpAddress& address, int& port, SocketError& error)
{
    return std::static_pointer_cast<TlsSocket>(this->TcpAcceptChannel(address, port, error).owner);
}

void TlsSocket::SetCipherList(String cipherList)
{
    TlsChannel::SetCipherList(cipherList);
}

TlsSocket::Accepted TlsSocket::MakeAccepted(
    std::shared_ptr<Socket> acceptedSocket, std::shared_ptr<TlsContext> sharedContext, bool initialized)
{
    auto accepted = std::make_shared<TlsSocket>(std::move(acceptedSocket), std::move(sharedContext), initialized);
    return {accepted, accepted.get()};
}

} // namespace Kiv::System::Commons::Net
