#include "Kiv/System/Commons/Net/TlsSocket2Impl.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <exception>
#include <optional>
#include <utility>

namespace Kiv::System::Commons::Net
{

namespace
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

Diagnostics::Logging::Internal::LogAdapter& ClassLog()
{
    return Diagnostics::Logging::Loggable<TlsSocket2::Impl>::GetLog();
}

constexpr const char* implClassName = "TlsSocket2::Impl";

// The numbering follows an older OpenSSL list; these codes moved since.
constexpr int openSslNoIssuerPublicKey = 24;
constexpr int openSslUnsupportedSignatureAlgorithm = 76;
constexpr int openSslSignatureAlgorithmMismatch = 77;
constexpr int openSslUnnamed = 78;
constexpr int openSslInvalidCa = 79;
constexpr int openSslEcKeyExplicitParams = 94;
constexpr std::int32_t unnamedError = 500;

} // namespace

TlsSocket2::Impl::Impl(SocketType type, SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options)
    : TlsChannel(ClassLog(), implClassName, type, domain, blockingMode, options)
{
}

TlsSocket2::Impl::Impl(
    std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> sharedContext, bool contextInitialized)
    : TlsChannel(ClassLog(), implClassName, std::move(connectedSocket), std::move(sharedContext), contextInitialized)
{
}

TlsSocket2::Impl::~Impl() = default;

TlsVerificationError TlsSocket2::Impl::OpenSslErrorToTlsVerificationError(int code)
{
    switch (code)
    {
    case openSslNoIssuerPublicKey:
        return TlsVerificationError::NoIssuerPublicKey;
    case openSslUnsupportedSignatureAlgorithm:
        return TlsVerificationError::UnsupportedSignatureAlgorithm;
    case openSslSignatureAlgorithmMismatch:
        return TlsVerificationError::SignatureAlgorithmMismatch;
    case openSslUnnamed:
        return static_cast<TlsVerificationError>(unnamedError);
    case openSslInvalidCa:
        return TlsVerificationError::InvalidCa;
    case openSslEcKeyExplicitParams:
        return TlsVerificationError::EcKeyExplicitParams;
    default:
        break;
    }
    if (code < 0 || code > openSslEcKeyExplicitParams)
    {
        return TlsVerificationError::Unspecified;
    }
    return static_cast<TlsVerificationError>(code + 1);
}

int TlsSocket2::Impl::TlsVerificationErrorToOpenSslError(TlsVerificationError error)
{
    switch (error)
    {
    case TlsVerificationError::InvalidCa:
        return openSslInvalidCa;
    case TlsVerificationError::SignatureAlgorithmMismatch:
        return openSslSignatureAlgorithmMismatch;
    case TlsVerificationError::NoIssuerPublicKey:
        return openSslNoIssuerPublicKey;
    case TlsVerificationError::UnsupportedSignatureAlgorithm:
        return openSslUnsupportedSignatureAlgorithm;
    case TlsVerificationError::EcKeyExplicitParams:
        return openSslEcKeyExplicitParams;
    default:
        break;
    }
    const std::int32_t value = static_cast<std::int32_t>(error);
    if (value == unnamedError)
    {
        return openSslUnnamed;
    }
    return value - 1;
}

String TlsSocket2::Impl::GetTlsVerificationErrorString(const TlsVerificationError& error)
{
    const char* text = X509_verify_cert_error_string(TlsVerificationErrorToOpenSslError(error));
    return text != nullptr ? String(text) : String();
}

void TlsSocket2::Impl::TranslateAlert(int value, TlsAlertType& type, TlsAlertLevel& level)
{
    type = static_cast<TlsAlertType>(value & 0xFF);
    switch ((value >> 8) & 0xFF)
    {
    case 1:
        level = TlsAlertLevel::Warning;
        break;
    case 2:
        level = TlsAlertLevel::Fatal;
        break;
    default:
        level = TlsAlertLevel::None;
        break;
    }
}

int TlsSocket2::Impl::GetExDataIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::shared_ptr<TlsSocket2> TlsSocket2::Impl::Accept(IpAddress& address, int& port, SocketError& error)
{
    return std::static_pointer_cast<TlsSocket2>(this->AcceptChannel(address, port, error).owner);
}

bool TlsSocket2::Impl::IsConnected() const noexcept
{
    return !this->handshakeIncomplete && (this->IsTlsConnected() || this->IsTcpConnected());
}

bool TlsSocket2::Impl::IsTlsConnected() const noexcept
{
    return !this->handshakeIncomplete && TlsChannel::IsTlsConnected();
}

void TlsSocket2::Impl::AddVerifyHandler(const VerifyHandler& handler)
{
    this->verifyEvent.Add(handler);
}

void TlsSocket2::Impl::RemoveVerifyHandler(const VerifyHandler& handler)
{
    this->verifyEvent.Remove(handler);
}

void TlsSocket2::Impl::AddAlertSendHandler(const AlertHandler& handler)
{
    this->alertSendEvent.Add(handler);
}

void TlsSocket2::Impl::RemoveAlertSendHandler(const AlertHandler& handler)
{
    this->alertSendEvent.Remove(handler);
}

void TlsSocket2::Impl::AddAlertReceivedHandler(const AlertHandler& handler)
{
    this->alertReceivedEvent.Add(handler);
}

void TlsSocket2::Impl::RemoveAlertReceivedHandler(const AlertHandler& handler)
{
    this->alertReceivedEvent.Remove(handler);
}

TlsSocket2::Impl::Accepted TlsSocket2::Impl::MakeAccepted(
    std::shared_ptr<Socket> acceptedSocket, std::shared_ptr<TlsContext> sharedContext, bool initialized)
{
    auto accepted = std::make_shared<TlsSocket2>(std::move(acceptedSocket), std::move(sharedContext), initialized);
    return {accepted, accepted->GetImpl()};
}

void TlsSocket2::Impl::OnSslCreated(SSL* ssl)
{
    SSL_set_ex_data(ssl, GetExDataIndex(), this);
    SSL_set_verify(ssl, SSL_CTX_get_verify_mode(SSL_get_SSL_CTX(ssl)), &Impl::OpenSslVerifyCallbackStatic);
    SSL_set_info_callback(ssl, &Impl::OpenSslInfoCallbackStatic);
}

void TlsSocket2::Impl::OnHandshakeIncomplete(bool incomplete)
{
    this->handshakeIncomplete = incomplete;
}

void TlsSocket2::Impl::BeforeAcceptStep(TlsChannel& pending)
{
    // Every pending connection was made by MakeAccepted, so it is an Impl.
    auto& accepted = static_cast<Impl&>(pending);
    accepted.verifyEvent = this->verifyEvent;
    accepted.alertSendEvent = this->alertSendEvent;
    accepted.alertReceivedEvent = this->alertReceivedEvent;
}

int TlsSocket2::Impl::OpenSslVerifyCallbackStatic(int preverified, X509_STORE_CTX* storeContext)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(storeContext, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* impl = ssl != nullptr ? static_cast<Impl*>(SSL_get_ex_data(ssl, GetExDataIndex())) : nullptr;
    if (impl == nullptr)
    {
        return preverified;
    }
    return impl->OpenSslVerifyCallback(preverified, storeContext);
}

int TlsSocket2::Impl::OpenSslVerifyCallback(int preverified, X509_STORE_CTX* storeContext)
{
    bool accept = preverified == 1;
    const int code = X509_STORE_CTX_get_error(storeContext);
    const int depth = X509_STORE_CTX_get_error_depth(storeContext);
    X509* const current = X509_STORE_CTX_get_current_cert(storeContext);
    TlsVerificationError error = OpenSslErrorToTlsVerificationError(code);
    const TlsVerificationError reported = error;
    std::optional<Security::Certificate> certificate;
    // Nothing may leave an OpenSSL callback; a handler that fails has not
    // vouched for the certificate.
    try
    {
        if (current != nullptr)
        {
            certificate.emplace(current);
        }
        this->verifyEvent.Raise(accept, error, depth, certificate ? &*certificate : nullptr);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS verification handler failed: {0}", e.GetMessage());
        accept = false;
    }
    catch (const std::exception& e)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS verification handler failed: {0}", e.what());
        accept = false;
    }
    catch (...)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS verification handler failed");
        accept = false;
    }
    if (error != reported)
    {
        X509_STORE_CTX_set_error(storeContext, TlsVerificationErrorToOpenSslError(error));
    }
    if (accept)
    {
        return 1;
    }
    LogFormat(this->GetLogAdapter(), LogLevel::Warning,
        "Certificate verification failed with: {0} for {1}, detailed message: {2}", error,
        certificate ? certificate->GetSubject() : String("certificate unknown"), GetTlsVerificationErrorString(error));
    return 0;
}

void TlsSocket2::Impl::OpenSslInfoCallbackStatic(const SSL* ssl, int where, int value)
{
    // OpenSSL calls the context's own callback only for connections without
    // one; it gives each handshake its trust store.
    const auto contextCallback = SSL_CTX_get_info_callback(SSL_get_SSL_CTX(ssl));
    if (contextCallback != nullptr)
    {
        contextCallback(ssl, where, value);
    }
    auto* impl = static_cast<Impl*>(SSL_get_ex_data(ssl, GetExDataIndex()));
    if (impl != nullptr)
    {
        impl->OpenSslInfoCallback(ssl, where, value);
    }
}

void TlsSocket2::Impl::OpenSslInfoCallback(const SSL* ssl, int where, int value)
{
    try
    {
        if ((where & SSL_CB_ALERT) != 0)
        {
            this->HandleAlertCallback(ssl, where, value);
        }
        if ((where & SSL_CB_HANDSHAKE_DONE) != 0)
        {
            this->HandleHandshakeCallback(ssl, where, value);
        }
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS alert handler failed: {0}", e.GetMessage());
    }
    catch (const std::exception& e)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS alert handler failed: {0}", e.what());
    }
    catch (...)
    {
        LogFormat(this->GetLogAdapter(), LogLevel::Error, "TLS alert handler failed");
    }
}

void TlsSocket2::Impl::HandleAlertCallback(const SSL*, int where, int value)
{
    TlsAlertType type = TlsAlertType::None;
    TlsAlertLevel level = TlsAlertLevel::None;
    TranslateAlert(value, type, level);
    const auto logAlert = [this, level](const char* format, TlsAlertType alert) {
        if (level == TlsAlertLevel::Fatal)
        {
            LogFormat(this->GetLogAdapter(), LogLevel::Error, format, alert);
        }
        else if (level == TlsAlertLevel::Warning)
        {
            LogFormat(this->GetLogAdapter(), LogLevel::Warning, format, alert);
        }
    };
    if ((where & SSL_CB_READ) != 0)
    {
        logAlert("TLS alert received: {}", type);
        this->alertReceivedEvent.Raise(type, level);
    }
    if ((where & SSL_CB_WRITE) != 0)
    {
        logAlert("TLS alert send: {}", type);
        this->alertSendEvent.Raise(type, level);
    }
}

void TlsSocket2::Impl::HandleHandshakeCallback(const SSL* ssl, int, int)
{
    if (SSL_renegotiate_pending(const_cast<SSL*>(ssl)) != 0)
    {
        return;
    }
    const TimePoint now = std::chrono::steady_clock::now();
    if (this->lastRenegotiationTime == TimePoint{})
    {
        this->lastRenegotiationTime = now;
    }
    if (this->lastKeyUpdateTime == TimePoint{})
    {
        this->lastKeyUpdateTime = now;
    }
    if (SSL_session_reused(ssl) == 1)
    {
        this->lastKeyUpdateTime = now;
    }
    else
    {
        this->lastRenegotiationTime = now;
    }
}

} // namespace Kiv::System::Commons::Net
