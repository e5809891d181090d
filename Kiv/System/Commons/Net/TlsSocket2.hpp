#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"
#include "Kiv/System/Commons/Net/ShutdownMode.hpp"
#include "Kiv/System/Commons/Net/Socket.hpp"
#include "Kiv/System/Commons/Net/SocketBlockingMode.hpp"
#include "Kiv/System/Commons/Net/SocketDomain.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"
#include "Kiv/System/Commons/Net/SocketOptionName.hpp"
#include "Kiv/System/Commons/Net/SocketType.hpp"
#include "Kiv/System/Commons/Net/TlsAlertLevel.hpp"
#include "Kiv/System/Commons/Net/TlsAlertType.hpp"
#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/Net/TlsOptions.hpp"
#include "Kiv/System/Commons/Net/TlsVerificationError.hpp"

#include <chrono>
#include <memory>

namespace Kiv::System::Commons::Security
{
class Certificate;
}

namespace Kiv::System::Commons::Net
{

// The TLS socket whose owner takes part in certificate verification and
// hears of every TLS alert: the connection logic of TlsSocket (no plaintext
// before the handshake, handshakes of accepted clients side by side, host or
// address always checked by a client), plus
// - verification handlers, called for each certificate of the peer's chain
//   with OpenSSL's verdict, which they may change (accept, error);
// - handlers of the alerts sent and received;
// - the options and queries of the plain socket underneath;
// - the times of the last full renegotiation and of the last key renewal.
//
// Handlers run on the thread that drives the handshake or the transfer,
// inside the OpenSSL call. A listener's handlers are also those of the
// handshakes of the connections it accepts. A verification handler that
// throws rejects the certificate; an alert handler that throws is logged.
//
// Moves hand the implementation over; a socket moved from raises
// ObjectDisposedException. One thread uses a socket at a time.
class TlsSocket2
{
public:
    class Impl;

    // accept, error, depth in the chain, the certificate (null when OpenSSL
    // names none).
    using VerifyHandler = Kiv::delegate<void(bool&, TlsVerificationError&, int, const Security::Certificate*)>;
    using AlertHandler = Kiv::delegate<void(TlsAlertType, TlsAlertLevel)>;
    using TimePoint = std::chrono::steady_clock::time_point;

    // NotSupportedException "TlsSocket supports only socket type 'Tcp'" for
    // another type.
    TlsSocket2(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options);
    TlsSocket2(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode);
    TlsSocket2(std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> context, bool contextInitialized);
    TlsSocket2(TlsSocket2&& other) noexcept;
    TlsSocket2& operator=(TlsSocket2&& other) noexcept;
    ~TlsSocket2();

    TlsSocket2(const TlsSocket2&) = delete;
    TlsSocket2& operator=(const TlsSocket2&) = delete;

    // Null after a move.
    Impl* GetImpl() noexcept
    {
        return this->impl;
    }

    const Impl* GetImpl() const noexcept
    {
        return this->impl;
    }

    int Bind(const IpAddress& address, int port);
    int Bind2(const IpAddress& address, int& port);
    int Listen(unsigned backlog);
    int SetSocketOption(SocketOptionName option, const void* value, unsigned length);
    int GetSocketOption(SocketOptionName option, void* value, unsigned* length) const;
    int SetOptionReuseAddress(bool on);
    int GetOptionReuseAddress(bool& on) const;
    int SetOptionKeepAlive(bool on);
    int GetOptionKeepAlive(bool& on) const;
    int SetOptionBroadcast(bool on);
    int GetOptionBroadcast(bool& on) const;
    int SetOptionNoDelay(bool on);
    int GetOptionNoDelay(bool& on) const;
    int SetOptionLinger(bool on, unsigned seconds);
    int GetOptionLinger(bool& on, unsigned& seconds);
    int SetOptionUserTimeout(unsigned milliseconds);
    int GetOptionUserTimeout(unsigned& milliseconds);
    int SetOptionKeepAliveIdleTime(int seconds);
    int GetOptionKeepAliveIdleTime(int& seconds);
    int SetOptionKeepAliveProbeInterval(int seconds);
    int GetOptionKeepAliveProbeInterval(int& seconds);
    int SetOptionKeepAliveProbeCount(int count);
    int GetOptionKeepAliveProbeCount(int& count);
    int SetOptionBlocking(bool blocking);
    SocketType GetSocketType() const;
    SocketDomain GetSocketDomain() const;
    bool IsBlocking() const;
    IpAddress GetRemoteIpAddress() const;
    int GetRemotePort() const;

    SocketError Connect(const IpAddress& address, int port);
    SocketError Shutdown(ShutdownMode mode);
    SocketError Shutdown();
    SocketError Close();
    int Send(const void* data, unsigned length, SocketError& error);
    int Receive(void* buffer, unsigned capacity, SocketError& error);
    bool Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error);
    int Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error);
    std::shared_ptr<TlsSocket2> Accept(IpAddress& address, int& port, SocketError& error);
    SocketError InitClient(const String& trustStoreName, const String& identityStoreName, const String& hostName);
    SocketError InitServer(const String& identityStoreName, const String& trustStoreName);
    void SetCipherList(const String& cipherList);
    // How long an accepted connection may take for its handshake.
    void SetHandshakeTimeout(std::chrono::milliseconds timeout);
    SocketError RenegotiateSession();
    SocketError UpdateSessionKeys(bool updatePeerKeys);
    SocketError GetPeerCertificate(Security::Certificate& certificate);

    // False while a TLS set-up or handshake step has not completed.
    bool IsConnected() const;
    bool IsTlsConnected() const;
    // The epoch of the steady clock until the first handshake completes.
    TimePoint GetLastRenegotionTime() const;
    TimePoint GetLastKeyUpdateTime() const;
    static String GetTlsVerificationErrorString(const TlsVerificationError& error);

    // Kiv::Exception for an empty delegate ("As argument passed delegate is
    // not valid.") and for a lambda ("Lambda delegates are not supported by
    // events.").
    void AddVerifyHandler(const VerifyHandler& handler);
    void RemoveVerifyHandler(const VerifyHandler& handler);
    void AddAlertSendHandler(const AlertHandler& handler);
    void RemoveAlertSendHandler(const AlertHandler& handler);
    void AddAlertReceivedHandler(const AlertHandler& handler);
    void RemoveAlertReceivedHandler(const AlertHandler& handler);

private:
    Impl& Checked() const;

    Impl* impl = nullptr;
};

} // namespace Kiv::System::Commons::Net
