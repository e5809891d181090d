#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/System/Commons/Net/Internal/TlsChannel.hpp"
#include "Kiv/System/Commons/Net/TlsAlertLevel.hpp"
#include "Kiv/System/Commons/Net/TlsAlertType.hpp"
#include "Kiv/System/Commons/Net/TlsSocket2.hpp"
#include "Kiv/System/Commons/Net/TlsVerificationError.hpp"

#include <openssl/types.h>

#include <memory>

namespace Kiv::System::Commons::Net
{

// The state and OpenSSL callbacks of a TlsSocket2. Each OpenSSL connection
// keeps the address of its Impl under GetExDataIndex(), where the static
// callbacks find it; an Impl stays at one address for its life.
class TlsSocket2::Impl : public Internal::TlsChannel
{
public:
    Impl(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options);
    Impl(std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> sharedContext, bool contextInitialized);
    ~Impl() override;

    // OpenSSL's verification codes (X509_STORE_CTX_get_error) and the
    // system's numbering; inverse to each other for the codes 0 to 94.
    static TlsVerificationError OpenSslErrorToTlsVerificationError(int code);
    static int TlsVerificationErrorToOpenSslError(TlsVerificationError error);
    // OpenSSL's text for the error; empty when OpenSSL has none.
    static String GetTlsVerificationErrorString(const TlsVerificationError& error);
    // The value OpenSSL hands its information callback for an alert: the
    // description in the low byte, the level in the next.
    static void TranslateAlert(int value, TlsAlertType& type, TlsAlertLevel& level);

    static int GetExDataIndex();
    static int OpenSslVerifyCallbackStatic(int preverified, X509_STORE_CTX* storeContext);
    static void OpenSslInfoCallbackStatic(const SSL* ssl, int where, int value);

    std::shared_ptr<TlsSocket2> Accept(IpAddress& address, int& port, SocketError& error);

    bool IsConnected() const noexcept;
    bool IsTlsConnected() const noexcept;

    TimePoint GetLastRenegotionTime() const noexcept
    {
        return this->lastRenegotiationTime;
    }

    TimePoint GetLastKeyUpdateTime() const noexcept
    {
        return this->lastKeyUpdateTime;
    }

    void AddVerifyHandler(const VerifyHandler& handler);
    void RemoveVerifyHandler(const VerifyHandler& handler);
    void AddAlertSendHandler(const AlertHandler& handler);
    void RemoveAlertSendHandler(const AlertHandler& handler);
    void AddAlertReceivedHandler(const AlertHandler& handler);
    void RemoveAlertReceivedHandler(const AlertHandler& handler);

protected:
    Accepted MakeAccepted(
        std::shared_ptr<Socket> acceptedSocket, std::shared_ptr<TlsContext> sharedContext, bool initialized) override;
    void OnSslCreated(SSL* ssl) override;
    void OnHandshakeIncomplete(bool incomplete) override;
    void BeforeAcceptStep(TlsChannel& pending) override;

private:
    int OpenSslVerifyCallback(int preverified, X509_STORE_CTX* storeContext);
    void OpenSslInfoCallback(const SSL* ssl, int where, int value);
    void HandleAlertCallback(const SSL* ssl, int where, int value);
    void HandleHandshakeCallback(const SSL* ssl, int where, int value);

    Kiv::Event<void(bool&, TlsVerificationError&, int, const Security::Certificate*)> verifyEvent;
    Kiv::Event<void(TlsAlertType, TlsAlertLevel)> alertSendEvent;
    Kiv::Event<void(TlsAlertType, TlsAlertLevel)> alertReceivedEvent;
    bool handshakeIncomplete = false;
    TimePoint lastRenegotiationTime{};
    TimePoint lastKeyUpdateTime{};
};

} // namespace Kiv::System::Commons::Net
