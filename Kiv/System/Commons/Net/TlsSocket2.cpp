#include "Kiv/System/Commons/Net/TlsSocket2.hpp"

#include "Kiv/System/Commons/Net/TlsSocket2Impl.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"

#include <utility>

namespace Kiv::System::Commons::Net
{

TlsSocket2::TlsSocket2(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options)
    : impl(new Impl(type, domain, blockingMode, options))
{
}

TlsSocket2::TlsSocket2(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode)
    : TlsSocket2(type, domain, blockingMode, TlsOptions::Default)
{
}

TlsSocket2::TlsSocket2(
    std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> context, bool contextInitialized)
    : impl(new Impl(std::move(connectedSocket), std::move(context), contextInitialized))
{
}

TlsSocket2::TlsSocket2(TlsSocket2&& other) noexcept
    : impl(std::exchange(other.impl, nullptr))
{
}

TlsSocket2& TlsSocket2::operator=(TlsSocket2&& other) noexcept
{
    if (this != &other)
    {
        delete this->impl;
        this->impl = std::exchange(other.impl, nullptr);
    }
    return *this;
}

TlsSocket2::~TlsSocket2()
{
    delete this->impl;
}

TlsSocket2::Impl& TlsSocket2::Checked() const
{
    if (this->impl == nullptr)
    {
        throw ObjectDisposedException("TlsSocket2 was moved from");
    }
    return *this->impl;
}

int TlsSocket2::Bind(const IpAddress& address, int port)
{
    return this->Checked().GetSocket()->Bind(address, port);
}

int TlsSocket2::Bind2(const IpAddress& address, int& port)
{
    return this->Checked().GetSocket()->Bind2(address, port);
}

int TlsSocket2::Listen(unsigned backlog)
{
    return this->Checked().GetSocket()->Listen(backlog);
}

int TlsSocket2::SetSocketOption(SocketOptionName option, const void* value, unsigned length)
{
    return this->Checked().GetSocket()->SetSocketOption(option, value, length);
}

int TlsSocket2::GetSocketOption(SocketOptionName option, void* value, unsigned* length) const
{
    return this->Checked().GetSocket()->GetSocketOption(option, value, length);
}

int TlsSocket2::SetOptionReuseAddress(bool on)
{
    return this->Checked().GetSocket()->SetOptionReuseAddress(on);
}

int TlsSocket2::GetOptionReuseAddress(bool& on) const
{
    return this->Checked().GetSocket()->GetOptionReuseAddress(on);
}

int TlsSocket2::SetOptionKeepAlive(bool on)
{
    return this->Checked().GetSocket()->SetOptionKeepAlive(on);
}

int TlsSocket2::GetOptionKeepAlive(bool& on) const
{
    return this->Checked().GetSocket()->GetOptionKeepAlive(on);
}

int TlsSocket2::SetOptionBroadcast(bool on)
{
    return this->Checked().GetSocket()->SetOptionBroadcast(on);
}

int TlsSocket2::GetOptionBroadcast(bool& on) const
{
    return this->Checked().GetSocket()->GetOptionBroadcast(on);
}

int TlsSocket2::SetOptionNoDelay(bool on)
{
    return this->Checked().GetSocket()->SetOptionNoDelay(on);
}

int TlsSocket2::GetOptionNoDelay(bool& on) const
{
    return this->Checked().GetSocket()->GetOptionNoDelay(on);
}

int TlsSocket2::SetOptionLinger(bool on, unsigned seconds)
{
    return this->Checked().GetSocket()->SetOptionLinger(on, seconds);
}

int TlsSocket2::GetOptionLinger(bool& on, unsigned& seconds)
{
    return this->Checked().GetSocket()->GetOptionLinger(on, seconds);
}

int TlsSocket2::SetOptionUserTimeout(unsigned milliseconds)
{
    return this->Checked().GetSocket()->SetOptionUserTimeout(milliseconds);
}

int TlsSocket2::GetOptionUserTimeout(unsigned& milliseconds)
{
    return this->Checked().GetSocket()->GetOptionUserTimeout(milliseconds);
}

int TlsSocket2::SetOptionKeepAliveIdleTime(int seconds)
{
    return this->Checked().GetSocket()->SetOptionKeepAliveIdleTime(seconds);
}

int TlsSocket2::GetOptionKeepAliveIdleTime(int& seconds)
{
    return this->Checked().GetSocket()->GetOptionKeepAliveIdleTime(seconds);
}

int TlsSocket2::SetOptionKeepAliveProbeInterval(int seconds)
{
    return this->Checked().GetSocket()->SetOptionKeepAliveProbeInterval(seconds);
}

int TlsSocket2::GetOptionKeepAliveProbeInterval(int& seconds)
{
    return this->Checked().GetSocket()->GetOptionKeepAliveProbeInterval(seconds);
}

int TlsSocket2::SetOptionKeepAliveProbeCount(int count)
{
    return this->Checked().GetSocket()->SetOptionKeepAliveProbeCount(count);
}

int TlsSocket2::GetOptionKeepAliveProbeCount(int& count)
{
    return this->Checked().GetSocket()->GetOptionKeepAliveProbeCount(count);
}

int TlsSocket2::SetOptionBlocking(bool blocking)
{
    return this->Checked().GetSocket()->SetOptionBlocking(blocking);
}

SocketType TlsSocket2::GetSocketType() const
{
    return this->Checked().GetSocket()->GetSocketType();
}

SocketDomain TlsSocket2::GetSocketDomain() const
{
    return this->Checked().GetSocket()->GetSocketDomain();
}

bool TlsSocket2::IsBlocking() const
{
    return this->Checked().GetSocket()->IsBlocking();
}

IpAddress TlsSocket2::GetRemoteIpAddress() const
{
    return this->Checked().GetSocket()->GetRemoteIpAddress();
}

int TlsSocket2::GetRemotePort() const
{
    return this->Checked().GetSocket()->GetRemotePort();
}

SocketError TlsSocket2::Connect(const IpAddress& address, int port)
{
    return this->Checked().Connect(address, port);
}

SocketError TlsSocket2::Shutdown(ShutdownMode mode)
{
    return this->Checked().Shutdown(mode);
}

SocketError TlsSocket2::Shutdown()
{
    return this->Checked().Shutdown();
}

SocketError TlsSocket2::Close()
{
    return this->Checked().Close();
}

int TlsSocket2::Send(const void* data, unsigned length, SocketError& error)
{
    return this->Checked().Send(data, length, error);
}

int TlsSocket2::Receive(void* buffer, unsigned capacity, SocketError& error)
{
    return this->Checked().Receive(buffer, capacity, error);
}

bool TlsSocket2::Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error)
{
    return this->Checked().Select(mode, timeout, error);
}

int TlsSocket2::Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error)
{
    return this->Checked().Poll(mode, timeout, error);
}

std::shared_ptr<TlsSocket2> TlsSocket2::Accept(IpAddress& address, int& port, SocketError& error)
{
    return this->Checked().Accept(address, port, error);
}

SocketError TlsSocket2::InitClient(
    const String& trustStoreName, const String& identityStoreName, const String& hostName)
{
    return this->Checked().InitClient(trustStoreName, identityStoreName, hostName);
}

SocketError TlsSocket2::InitServer(const String& identityStoreName, const String& trustStoreName)
{
    return this->Checked().InitServer(identityStoreName, trustStoreName);
}

void TlsSocket2::SetCipherList(const String& cipherList)
{
    this->Checked().SetCipherList(cipherList);
}

void TlsSocket2::SetHandshakeTimeout(std::chrono::milliseconds timeout)
{
    this->Checked().SetHandshakeTimeout(timeout);
}

SocketError TlsSocket2::RenegotiateSession()
{
    return this->Checked().RenegotiateSession();
}

SocketError TlsSocket2::UpdateSessionKeys(bool updatePeerKeys)
{
    return this->Checked().UpdateSessionKeys(updatePeerKeys);
}

SocketError TlsSocket2::GetPeerCertificate(Security::Certificate& certificate)
{
    return this->Checked().GetPeerCertificate(certificate);
}

bool TlsSocket2::IsConnected() const
{
    return this->Checked().IsConnected();
}

bool TlsSocket2::IsTlsConnected() const
{
    return this->Checked().IsTlsConnected();
}

TlsSocket2::TimePoint TlsSocket2::GetLastRenegotionTime() const
{
    return this->Checked().GetLastRenegotionTime();
}

TlsSocket2::TimePoint TlsSocket2::GetLastKeyUpdateTime() const
{
    return this->Checked().GetLastKeyUpdateTime();
}

String TlsSocket2::GetTlsVerificationErrorString(const TlsVerificationError& error)
{
    return Impl::GetTlsVerificationErrorString(error);
}

void TlsSocket2::AddVerifyHandler(const VerifyHandler& handler)
{
    this->Checked().AddVerifyHandler(handler);
}

void TlsSocket2::RemoveVerifyHandler(const VerifyHandler& handler)
{
    this->Checked().RemoveVerifyHandler(handler);
}

void TlsSocket2::AddAlertSendHandler(const AlertHandler& handler)
{
    this->Checked().AddAlertSendHandler(handler);
}

void TlsSocket2::RemoveAlertSendHandler(const AlertHandler& handler)
{
    this->Checked().RemoveAlertSendHandler(handler);
}

void TlsSocket2::AddAlertReceivedHandler(const AlertHandler& handler)
{
    this->Checked().AddAlertReceivedHandler(handler);
}

void TlsSocket2::RemoveAlertReceivedHandler(const AlertHandler& handler)
{
    this->Checked().RemoveAlertReceivedHandler(handler);
}

} // namespace Kiv::System::Commons::Net
