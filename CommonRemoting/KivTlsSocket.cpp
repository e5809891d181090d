#include "CommonRemoting/KivTlsSocket.hpp"

#include "CommonRemoting/Internal/FrameworkSocket.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"

#include <openssl/ssl.h>

#include <cxxabi.h>

#include <chrono>
#include <exception>
#include <string>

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

Net::SocketBlockingMode BlockingMode(bool blocking)
{
    return blocking ? Net::SocketBlockingMode::Blocking : Net::SocketBlockingMode::NonBlocking;
}
} // namespace

KivTlsSocket::KivTlsSocket(bool blocking, const TcpSettings& settings)
    : socket(std::make_shared<Net::TlsSocket>(Net::SocketType::Tcp, Net::SocketDomain::Ipv4, BlockingMode(blocking))),
      server(!settings.identityStore.empty())
{
    const std::shared_ptr<Net::Socket>& tcp = this->socket->GetSocket();
    const int results[] = {tcp->SetOptionNoDelay(settings.socketNoDelay), tcp->SetOptionReuseAddress(true),
                           tcp->SetOptionLinger(true, 1)};
    for (int result : results)
    {
        if (result != 0)
        {
            Record(result);
            break;
        }
    }
    // The remoting protocol delimits its messages itself, and Shutdown ends a
    // connection without a close notification (it may come from another
    // thread, which must not touch the TLS state): a peer's end without one is
    // the ordinary end of a connection, as over TCP, and no TLS error to log.
    SSL_CTX_set_options(this->socket->GetContext()->GetSslCtx(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    this->socket->SetCipherList(Kiv::String(CipherList));
    if (this->server)
    {
        // No trust store: clients are not asked for certificates.
        this->socket->InitServer(Kiv::String(settings.identityStore), Kiv::String());
    }
}

KivTlsSocket::KivTlsSocket(std::shared_ptr<Net::TlsSocket> socket) : socket(std::move(socket)), server(true)
{
    if (this->socket && this->socket->IsTlsConnected())
    {
        Record(Native(StopBlocking()));
    }
}

KivTlsSocket::~KivTlsSocket()
{
    try
    {
        Close();
    }
    catch (...)
    {
        // A destructor cannot report; the descriptor is released with the socket.
    }
    this->socket.reset();
}

Net::SocketError KivTlsSocket::StopBlocking()
{
    return static_cast<Net::SocketError>(this->socket->GetSocket()->SetOptionBlocking(false));
}

bool KivTlsSocket::IsConnected()
{
    return !IsDown() && this->socket && this->socket->IsTlsConnected();
}

std::shared_ptr<RemotingSocketBase> KivTlsSocket::Accept(Url& peer, int& error)
{
    Net::IpAddress address;
    int port = 0;
    Net::SocketError native = Net::SocketError::Any;
    std::shared_ptr<Net::TlsSocket> accepted = this->socket ? this->socket->Accept(address, port, native) : nullptr;
    if (!accepted)
    {
        // The handshakes of an accept can last until a stopping listener shuts
        // this socket down from its own thread; that shut-down's result stands.
        if (IsDown())
        {
            error = SocketShutDown;
            return {};
        }
        Record(Native(native), error);
        return {};
    }
    peer = Url(IpAddress(address.GetAddress()).ToString(), port, "tls");
    return std::make_shared<KivTlsSocket>(std::move(accepted));
}

bool KivTlsSocket::Bind(const Url& url, int& error)
{
    const Net::IpAddress address = FrameworkAddress(url);
    return Record(this->socket ? this->socket->GetSocket()->Bind(address, url.GetPort()) : -1, error);
}

bool KivTlsSocket::Connect(const Url& url, int& error)
{
    const Net::IpAddress address = FrameworkAddress(url);
    if (!this->socket)
    {
        return Record(-1, error);
    }
    // Its context would connect without checking the server.
    if (this->server)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
                           "TLS connect to %s:%d refused: a socket with an identity store only serves",
                           url.GetHost().c_str(), url.GetPort());
        return Record(-1, error);
    }
    const std::string& trustStore = RemotingSettings::clientSettings.trustStore;
    if (trustStore.empty())
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error,
                           "TLS connect to %s:%d refused: no trust store is set to verify the server",
                           url.GetHost().c_str(), url.GetPort());
        return Record(-1, error);
    }
    Net::SocketError native = Net::SocketError::Any;
    try
    {
        // Once TCP is connected the client is set up: a later InitClient would
        // run a handshake step of its own beside the one Connect runs.
        if (!this->socket->IsTcpConnected())
        {
            this->socket->InitClient(Kiv::String(trustStore), Kiv::String(), Kiv::String(url.GetHost()));
        }
        native = this->socket->Connect(address, url.GetPort());
    }
    // A trust store that does not exist; the core library has logged why.
    catch (const Kiv::System::Commons::CommonException&)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "TLS connect to %s:%d failed: the trust store cannot be used",
                           url.GetHost().c_str(), url.GetPort());
        return Record(-1, error);
    }
    catch (const std::exception& e)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "TLS connect to %s:%d failed: %s", url.GetHost().c_str(),
                           url.GetPort(), e.what());
        return Record(-1, error);
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "TLS connect to %s:%d failed", url.GetHost().c_str(),
                           url.GetPort());
        return Record(-1, error);
    }
    if (native == Net::SocketError::None)
    {
        native = StopBlocking();
    }
    else if (native == Net::SocketError::WouldBlock && this->socket->IsHandshakePending())
    {
        // The connect goes on, as an unfinished TCP connect reports it, and
        // not as a busy listener that is to be asked again later.
        native = Net::SocketError::InProgress;
    }
    return Record(Native(native), error);
}

bool KivTlsSocket::Listen(unsigned backlog, int& error)
{
    const bool listened = Record(this->socket ? this->socket->GetSocket()->Listen(backlog) : -1, error);
    if (listened)
    {
        this->listening = true;
    }
    return listened;
}

std::int32_t KivTlsSocket::Send(const void* data, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (data == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    // OpenSSL takes an empty write for a failure of the connection.
    if (length == 0)
    {
        Record(0, error);
        return 0;
    }
    Net::SocketError native = Net::SocketError::Any;
    const int sent = this->socket->Send(data, static_cast<unsigned>(length), native);
    Record(Native(native), error);
    if (native == Net::SocketError::ConnectionReset)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
                           "Possibly remoting error occurs: TLS socket reset detected when sending data.");
    }
    return sent;
}

std::int32_t KivTlsSocket::Receive(void* buffer, std::int32_t length, int& error)
{
    if (!this->socket || length < 0 || (buffer == nullptr && length > 0))
    {
        Record(-1, error);
        return -1;
    }
    if (length == 0)
    {
        Record(0, error);
        return 0;
    }
    Net::SocketError native = Net::SocketError::Any;
    const int received = this->socket->Receive(buffer, static_cast<unsigned>(length), native);
    // The core socket reports the peer's end of the connection as "not
    // connected" any more; the remoting layer sees it as TCP reports it.
    if (received == 0)
    {
        native = Net::SocketError::None;
    }
    Record(Native(native), error);
    if (native == Net::SocketError::ConnectionReset)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Warning,
                           "Possibly remoting error occurs: TLS socket reset detected when receiving data.");
    }
    if (received == -1)
    {
        return native == Net::SocketError::ConnectionAborted ? 0 : -1;
    }
    return received;
}

bool KivTlsSocket::Shutdown()
{
    if (this->down.exchange(true))
    {
        return this->lastError == NoError;
    }
    // The descriptor alone, in both directions: safe beside a transfer or a
    // handshake running on another thread, which it ends.
    return Record(this->socket ? Native(this->socket->Shutdown()) : -1);
}

bool KivTlsSocket::ShutdownListening()
{
    return Shutdown();
}

bool KivTlsSocket::IsDataAvailable(std::int32_t timeout, int& error)
{
    if (IsDown())
    {
        error = SocketShutDown;
        return false;
    }
    if (!this->socket)
    {
        Record(-1, error);
        return false;
    }
    Net::SocketError native = Net::SocketError::Any;
    // Also counts what TLS holds decrypted already.
    const int ready = this->socket->Poll(Net::PollMode::Read, std::chrono::milliseconds(timeout), native);
    return Record(Native(native), error) && ready > 0;
}

// With Select, as the other transports wait: it does not probe the peer after
// the wait, which the transfer that follows does anyway.
bool KivTlsSocket::WaitUntilReady(bool forSend, std::int32_t timeout)
{
    if (!this->socket || IsDown())
    {
        return true;
    }
    const std::chrono::microseconds limit = Internal::SelectTimeout(timeout);
    Net::SocketError native = Net::SocketError::Any;
    bool ready = false;
    if (forSend && !this->socket->IsTlsConnected())
    {
        // A client's connect under way: the end of the TCP connect, or what
        // the handshake's next step waits for (the server's answer, mostly).
        ready = this->socket->Select(Net::SelectMode::Connect, limit, native);
    }
    else if (forSend)
    {
        // The TLS socket has no wait for writing once the handshake is done;
        // room in the descriptor is what a write needs.
        ready = this->socket->GetSocket()->Select(Net::SelectMode::Write, limit, native);
    }
    else
    {
        // Counts what TLS holds decrypted already, and on a listener the
        // handshakes under way.
        ready = this->socket->Select(this->listening ? Net::SelectMode::Accept : Net::SelectMode::Read, limit, native);
    }
    // A listener's wait for handshakes under way reports its time-out as such.
    return ready || (native != Net::SocketError::None && native != Net::SocketError::TimedOut);
}

// The TLS socket reports the same native codes as the TCP socket.
RemotingSocketError KivTlsSocket::MapErrorCode(std::int32_t nativeError) const
{
    return KivTcpSocket::MapNetSocketError(nativeError);
}

void KivTlsSocket::Close()
{
    // Claimed first, so that two closing threads close the framework socket once.
    if (!this->socket || this->closed.exchange(true))
    {
        return;
    }
    if (!IsDown())
    {
        Shutdown();
    }
    this->lastError = MapErrorCode(Native(this->socket->Close()));
}

} // namespace CommonRemoting
