#include "CommonRemoting/KivTcpSocket.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"

#include <chrono>

namespace CommonRemoting
{

namespace
{
namespace Net = Kiv::System::Commons::Net;
using Internal::RemotingLog;

Net::IpAddress FrameworkAddress(const Url& url)
{
    return Net::IpAddress(IpAddress::Parse(url.GetHost()).GetAddress());
}
} // namespace

KivTcpSocket::KivTcpSocket(bool blocking, const TcpSettings& settings)
    : FrameworkSocket(std::make_shared<Net::Socket>(Net::SocketType::Tcp, Net::SocketDomain::Ipv4,
                                           blocking ? Net::SocketBlockingMode::Blocking
                                                    : Net::SocketBlockingMode::NonBlocking))
{
    const int results[] = {this->socket->SetOptionNoDelay(settings.socketNoDelay),
                           this->socket->SetOptionReuseAddress(true), this->socket->SetOptionLinger(true, 1)};
    for (int result : results)
    {
        if (result != 0)
        {
            Record(result);
            break;
        }
    }
}

KivTcpSocket::KivTcpSocket(std::shared_ptr<Net::Socket> socket) : FrameworkSocket(std::move(socket)) {}

KivTcpSocket::~KivTcpSocket()
{
    CloseQuietly();
}

bool KivTcpSocket::IsConnected()
{
    return !IsDown() && this->socket && this->socket->IsConnected();
}

std::shared_ptr<RemotingSocketBase> KivTcpSocket::Accept(Url& peer, int& error)
{
    Net::IpAddress address;
    int port = 0;
    Net::SocketError native = Net::SocketError::Any;
    std::shared_ptr<Net::Socket> accepted = this->socket ? this->socket->Accept(address, port, native) : nullptr;
    if (!accepted)
    {
        Record(Native(native), error);
        return {};
    }
    peer = Url(IpAddress(address.GetAddress()).ToString(), port, "tcp");
    return std::make_shared<KivTcpSocket>(std::move(accepted));
}

bool KivTcpSocket::Bind(const Url& url, int& error)
{
    const Net::IpAddress address = FrameworkAddress(url);
    return Record(this->socket ? this->socket->Bind(address, url.GetPort()) : -1, error);
}

bool KivTcpSocket::Connect(const Url& url, int& error)
{
    const Net::IpAddress address = FrameworkAddress(url);
    return Record(this->socket ? this->socket->Connect(address, url.GetPort()) : -1, error);
}

bool KivTcpSocket::Listen(unsigned backlog, int& error)
{
    return Record(this->socket ? this->socket->Listen(backlog) : -1, error);
}

std::int32_t KivTcpSocket::Send(const void* data, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (data == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    Net::SocketError native = Net::SocketError::Any;
    const int sent = this->socket->Send(data, static_cast<unsigned>(length), native);
    Record(Native(native), error);
    if (native == Net::SocketError::ConnectionReset)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
                           "Possibly remoting error occurs: TCP socket reset detected when sending data.");
    }
    return sent;
}

std::int32_t KivTcpSocket::Receive(void* buffer, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (buffer == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    Net::SocketError native = Net::SocketError::Any;
    const int received = this->socket->Receive(buffer, static_cast<unsigned>(length), native);
    Record(Native(native), error);
    if (native == Net::SocketError::ConnectionReset)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
                           "Possibly remoting error occurs: TCP socket reset detected when receiving data.");
    }
    if (received == -1)
    {
        return native == Net::SocketError::ConnectionAborted ? 0 : -1;
    }
    return received;
}

RemotingSocketError KivTcpSocket::MapErrorCode(std::int32_t nativeError) const
{
    return MapNetSocketError(nativeError);
}

RemotingSocketError KivTcpSocket::MapNetSocketError(std::int32_t nativeError)
{
    switch (static_cast<Net::SocketError>(nativeError))
    {
    case Net::SocketError::None:
        return NoError;
    case Net::SocketError::WouldBlock:
        return WouldBlock;
    case Net::SocketError::ConnectionAborted:
    case Net::SocketError::ConnectionReset:
        return ConnectionLost;
    case Net::SocketError::Shutdown:
        return SocketShutDown;
    case Net::SocketError::TimedOut:
        return TimedOut;
    case Net::SocketError::NotInitialized:
        return NotInitialized;
    default:
        return OtherError;
    }
}

} // namespace CommonRemoting
