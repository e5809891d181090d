#include "Kiv/System/Commons/Net/Internal/TlsChannel.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <openssl/bio.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Kiv::System::Commons::Net::Internal
{

namespace
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Security::Internal::OpenSslError;
using Clock = std::chrono::steady_clock;

int ClampLength(unsigned length)
{
    return static_cast<int>(std::min<unsigned>(length, static_cast<unsigned>(INT_MAX)));
}

// ppoll on the monotonic clock; a signal does not end the wait early or make
// it longer. Negative: without limit.
int WaitForEvents(std::vector<pollfd>& descriptors, std::chrono::milliseconds timeout)
{
    const bool unlimited = timeout.count() < 0;
    const Clock::time_point deadline = unlimited ? Clock::time_point() : Clock::now() + timeout;
    for (;;)
    {
        timespec limit{};
        if (!unlimited)
        {
            const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            limit.tv_sec = static_cast<time_t>(seconds.count());
            limit.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
        }
        const int result = ::ppoll(descriptors.data(), descriptors.size(), unlimited ? nullptr : &limit, nullptr);
        if (result >= 0 || errno != EINTR)
        {
            return result;
        }
    }
}

// OpenSSL's socket BIO writes with write(), which raises SIGPIPE when the peer
// has gone and so would end the whole process; this one sends without the
// signal, as the plain sockets do, and is otherwise OpenSSL's socket BIO.
int SendWithoutSignal(BIO* bio, const char* data, int length)
{
    const int descriptor = static_cast<int>(BIO_get_fd(bio, nullptr));
    errno = 0;
    const auto count = static_cast<std::size_t>(std::max(length, 0));
    const int sent = static_cast<int>(::send(descriptor, data, count, MSG_NOSIGNAL));
    BIO_clear_retry_flags(bio);
    if (sent <= 0 && BIO_sock_should_retry(sent))
    {
        BIO_set_retry_write(bio);
    }
    return sent;
}

int PutsWithoutSignal(BIO* bio, const char* text)
{
    return SendWithoutSignal(bio, text, static_cast<int>(std::strlen(text)));
}

// Made once per process and kept until it ends; null when OpenSSL cannot.
const BIO_METHOD* SocketBioWithoutSignal()
{
    static const BIO_METHOD* const method = [] {
        const BIO_METHOD* socketMethod = BIO_s_socket();
        BIO_METHOD* made =
            BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "socket without SIGPIPE");
        if (made == nullptr || BIO_meth_set_write(made, &SendWithoutSignal) != 1 ||
            BIO_meth_set_puts(made, &PutsWithoutSignal) != 1 ||
            BIO_meth_set_read(made, BIO_meth_get_read(socketMethod)) != 1 ||
            BIO_meth_set_ctrl(made, BIO_meth_get_ctrl(socketMethod)) != 1 ||
            BIO_meth_set_create(made, BIO_meth_get_create(socketMethod)) != 1 ||
            BIO_meth_set_destroy(made, BIO_meth_get_destroy(socketMethod)) != 1)
        {
            BIO_meth_free(made);
            return static_cast<BIO_METHOD*>(nullptr);
        }
        return made;
    }();
    return method;
}

// SSL_set_fd with the BIO above; 1 on success, as SSL_set_fd.
int AttachDescriptor(SSL* ssl, int descriptor)
{
    const BIO_METHOD* method = SocketBioWithoutSignal();
    BIO* bio = method != nullptr ? BIO_new(method) : nullptr;
    if (bio == nullptr)
    {
        return 0;
    }
    BIO_set_fd(bio, descriptor, BIO_NOCLOSE);
    SSL_set_bio(ssl, bio, bio);
    return 1;
}

} // namespace

TlsChannel::TlsChannel(Diagnostics::Logging::Internal::LogAdapter& log, const char* className, SocketType type,
    SocketDomain domain, SocketBlockingMode blockingMode, TlsOptions options)
    : log(&log)
    , className(className)
    , context(std::make_shared<TlsContext>(options))
{
    if (type != SocketType::Tcp)
    {
        throw NotSupportedException("TlsSocket supports only socket type 'Tcp'");
    }
    this->socket = std::make_shared<Socket>(SocketType::Tcp, domain, blockingMode);
}

TlsChannel::TlsChannel(Diagnostics::Logging::Internal::LogAdapter& log, const char* className,
    std::shared_ptr<Socket> connectedSocket, std::shared_ptr<TlsContext> sharedContext, bool contextInitialized)
    : log(&log)
    , className(className)
    , socket(std::move(connectedSocket))
    , context(contextInitialized ? std::move(sharedContext) : std::make_shared<TlsContext>(TlsOptions::Default))
    , tcpConnected(true)
    , contextInitialized(contextInitialized)
{
    if (!this->socket)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "connectedSocket");
    }
    if (!this->context)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "context");
    }
}

TlsChannel::~TlsChannel()
{
    // Connections still in their handshake go first: they hold the context.
    this->pendingAccepts.clear();
    if (this->tlsConnected || this->tcpConnected)
    {
        this->Shutdown();
        this->Close();
    }
    if (this->ssl != nullptr)
    {
        SSL_free(this->ssl);
        this->ssl = nullptr;
    }
    if (this->socket)
    {
        this->socket->Close();
    }
}

SocketError TlsChannel::InitServer(const String& identityStoreName, const String& trustStoreName)
{
    if (!this->contextInitialized)
    {
        this->context->InitServer(identityStoreName, trustStoreName);
        this->contextInitialized = true;
    }
    if (this->tcpConnected && !this->tlsConnected)
    {
        return this->TlsAccept();
    }
    return SocketError::None;
}

SocketError TlsChannel::InitClient(
    const String& trustStoreName, const String& identityStoreName, const String& hostName)
{
    if (!this->contextInitialized)
    {
        this->context->InitClient(trustStoreName, identityStoreName, hostName);
        this->hostName = hostName;
        this->contextInitialized = true;
    }
    if (this->tcpConnected && !this->tlsConnected)
    {
        return this->TlsConnect();
    }
    return SocketError::None;
}

SocketError TlsChannel::TcpConnect(const IpAddress& address, int port)
{
    if (this->tcpConnected)
    {
        return SocketError::None;
    }
    const auto result = static_cast<SocketError>(this->socket->Connect(address, port));
    if (result == SocketError::None || result == SocketError::IsConnected)
    {
        this->tcpConnected = true;
        this->connectedAddress = address;
        this->hasConnectedAddress = true;
        return SocketError::None;
    }
    return result;
}

SocketError TlsChannel::Connect(const IpAddress& address, int port)
{
    const SocketError result = this->TcpConnect(address, port);
    if (result != SocketError::None)
    {
        return result;
    }
    return this->contextInitialized ? this->TlsConnect() : SocketError::None;
}

bool TlsChannel::RequirePeerIdentity()
{
    X509_VERIFY_PARAM* const param = SSL_get0_param(this->ssl);
    String name = this->hostName;
    if (name.IsEmpty())
    {
        name = (this->hasConnectedAddress ? this->connectedAddress : this->socket->GetRemoteIpAddress()).ToString();
    }
    IpAddress address;
    if (IpAddress::TryParse(name, address))
    {
        return X509_VERIFY_PARAM_set1_ip_asc(param, address.ToString().c_str()) == 1;
    }
    // The subject's common name is no claim to a host name.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
    return X509_VERIFY_PARAM_set1_host(param, name.c_str(), 0) == 1;
}

SocketError TlsChannel::TlsConnect()
{
    this->OnHandshakeIncomplete(false);
    if (!this->sslAttached)
    {
        this->ClearOpenSslErrors();
        if (this->ssl != nullptr)
        {
            SSL_free(this->ssl);
            this->ssl = nullptr;
        }
        if (this->CreateSslConnection() != SocketError::None)
        {
            return SocketError::Any;
        }
        if (!this->RequirePeerIdentity())
        {
            LogFormat(*this->log, LogLevel::Error, "Cannot require the server's name or address: {0}",
                OpenSslError::GetErrorMessage());
            this->OnHandshakeIncomplete(true);
            return SocketError::Any;
        }
        if (AttachDescriptor(this->ssl, this->socket->GetSocketDescriptor()) != 1)
        {
            LogFormat(
                *this->log, LogLevel::Error, "Cannot connect to ssl server: {0}", OpenSslError::GetErrorMessage());
            this->OnHandshakeIncomplete(true);
            return SocketError::Any;
        }
        this->sslAttached = true;
    }
    this->ClearOpenSslErrors();
    const int result = SSL_connect(this->ssl);
    if (result == 1)
    {
        this->tlsConnected = true;
        this->handshakePending = false;
        return SocketError::None;
    }
    int sslError = SSL_ERROR_NONE;
    const SocketError code = this->HandleSslResult(result, &sslError);
    this->handshakePending = code == SocketError::WouldBlock;
    this->handshakeWantsRead = sslError == SSL_ERROR_WANT_READ;
    this->OnHandshakeIncomplete(true);
    return code;
}

SocketError TlsChannel::TlsAccept()
{
    if (!this->sslAttached)
    {
        if (this->CreateSslConnection() != SocketError::None)
        {
            return SocketError::Any;
        }
        if (AttachDescriptor(this->ssl, this->socket->GetSocketDescriptor()) != 1)
        {
            LogFormat(*this->log, LogLevel::Error, "Cannot set file descriptor to SSL connection: {0}",
                OpenSslError::GetErrorMessage());
            this->OnHandshakeIncomplete(true);
            return SocketError::Any;
        }
        this->sslAttached = true;
    }
    this->ClearOpenSslErrors();
    const int result = SSL_accept(this->ssl);
    if (result == 1)
    {
        this->tlsConnected = true;
        this->handshakePending = false;
        this->OnHandshakeIncomplete(false);
        return SocketError::None;
    }
    int sslError = SSL_ERROR_NONE;
    const SocketError code = this->HandleSslResult(result, &sslError);
    this->handshakePending = code == SocketError::WouldBlock;
    this->handshakeWantsRead = sslError == SSL_ERROR_WANT_READ;
    this->OnHandshakeIncomplete(true);
    return code;
}

SocketError TlsChannel::CreateSslConnection()
{
    this->ssl = SSL_new(this->context->GetSslCtx());
    if (this->ssl == nullptr)
    {
        LogFormat(*this->log, LogLevel::Error, "Cannot create SSL connection: {0}", OpenSslError::GetErrorMessage());
        this->OnHandshakeIncomplete(true);
        return SocketError::Any;
    }
    this->OnSslCreated(this->ssl);
    return SocketError::None;
}

SocketError TlsChannel::HandleSslResult(int result, int* sslErrorOut)
{
    const int sslError = SSL_get_error(this->ssl, result);
    if (sslErrorOut != nullptr)
    {
        *sslErrorOut = sslError;
    }
    switch (sslError)
    {
    case SSL_ERROR_NONE:
        return SocketError::None;
    case SSL_ERROR_SSL:
        this->log->Log(LogLevel::Error, OpenSslError::GetErrorMessage().CStr());
        return SocketError::Any;
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
    case SSL_ERROR_WANT_CONNECT:
    case SSL_ERROR_WANT_ACCEPT:
        return SocketError::WouldBlock;
    case SSL_ERROR_WANT_X509_LOOKUP:
        return SocketError::Any;
    case SSL_ERROR_SYSCALL:
        LogFormat(*this->log, LogLevel::Error, "SSL_ERROR_SYSCALL while handling SslResult, Openssl error text: '{0}'",
            OpenSslError::GetErrorMessage());
        this->tlsConnected = false;
        this->tcpConnected = false;
        return SocketError::NotConnected;
    default:
        this->tlsConnected = false;
        this->tcpConnected = false;
        return SocketError::NotConnected;
    }
}

void TlsChannel::ClearOpenSslErrors()
{
    if (ERR_peek_error() != 0)
    {
        LogFormat(*this->log, LogLevel::Debug, "orphaned OpenSSL error(s) on openSSL error stack: {0}",
            OpenSslError::GetErrorMessage());
    }
}

TlsChannel::Accepted TlsChannel::TcpAcceptChannel(IpAddress& address, int& port, SocketError& error)
{
    std::shared_ptr<Socket> accepted = this->socket->Accept(address, port, error);
    if (!accepted)
    {
        return {};
    }
    return this->MakeAccepted(std::move(accepted), this->context, this->contextInitialized);
}

void TlsChannel::SetHandshakeTimeout(std::chrono::milliseconds timeout)
{
    this->handshakeTimeout = std::max(timeout, std::chrono::milliseconds(1));
}

bool TlsChannel::AdmitAccepted(Accepted& accepted, SocketError& error)
{
    // The handshake runs on a non-blocking descriptor so that it never waits
    // for this one client.
    const auto result = static_cast<SocketError>(accepted.channel->socket->SetOptionBlocking(false));
    if (result != SocketError::None)
    {
        error = result;
        accepted = {};
        return false;
    }
    this->pendingAccepts.push_back({std::move(accepted), Clock::now() + this->handshakeTimeout});
    accepted = {};
    return true;
}

bool TlsChannel::StepPendingAccept(
    std::size_t index, Accepted& accepted, IpAddress& address, int& port, SocketError& error)
{
    TlsChannel& pending = *this->pendingAccepts[index].accepted.channel;
    this->BeforeAcceptStep(pending);
    const SocketError result = pending.TlsAccept();
    if (result == SocketError::WouldBlock)
    {
        return false;
    }
    Accepted finished = std::move(this->pendingAccepts[index].accepted);
    this->pendingAccepts.erase(this->pendingAccepts.begin() + static_cast<std::ptrdiff_t>(index));
    address = finished.channel->socket->GetRemoteIpAddress();
    port = finished.channel->socket->GetRemotePort();
    error = result;
    if (result != SocketError::None)
    {
        // Dropped together with the connection.
        return true;
    }
    const auto blocking = static_cast<SocketError>(finished.channel->socket->SetOptionBlocking(true));
    if (blocking != SocketError::None)
    {
        error = blocking;
        return true;
    }
    accepted = std::move(finished);
    return true;
}

TlsChannel::Accepted TlsChannel::AcceptChannel(IpAddress& address, int& port, SocketError& error)
{
    const bool wait = this->socket->IsBlocking();
    for (;;)
    {
        const Clock::time_point now = Clock::now();
        for (auto pending = this->pendingAccepts.begin(); pending != this->pendingAccepts.end(); ++pending)
        {
            if (pending->deadline <= now)
            {
                address = pending->accepted.channel->socket->GetRemoteIpAddress();
                port = pending->accepted.channel->socket->GetRemotePort();
                LogFormat(*this->log, LogLevel::Warning, "TLS handshake with {0}:{1} did not finish in time",
                    address.ToString(), port);
                this->pendingAccepts.erase(pending);
                error = SocketError::TimedOut;
                return {};
            }
        }

        std::vector<short> readiness;
        const int ready = this->WaitForAcceptable(
            wait ? std::chrono::milliseconds(-1) : std::chrono::milliseconds(0), &readiness, error);
        if (ready < 0)
        {
            return {};
        }
        // The listening socket comes first, then the pending handshakes in order.
        std::size_t stepFrom = this->pendingAccepts.size();
        if (ready > 0 && readiness[0] != 0 && this->pendingAccepts.size() < MaxPendingHandshakes)
        {
            Accepted accepted = this->TcpAcceptChannel(address, port, error);
            if (accepted.channel == nullptr)
            {
                return {};
            }
            if (!this->contextInitialized)
            {
                // Its owner sets up its own context, and so its handshake.
                error = SocketError::None;
                return accepted;
            }
            if (!this->AdmitAccepted(accepted, error))
            {
                return {};
            }
        }
        // A step that ends a handshake returns at once, so the indices stay valid.
        for (std::size_t index = 0; index < this->pendingAccepts.size(); ++index)
        {
            const bool isNew = index >= stepFrom;
            const bool isReady = index + 1 < readiness.size() && readiness[index + 1] != 0;
            Accepted accepted;
            if ((isNew || isReady) && this->StepPendingAccept(index, accepted, address, port, error))
            {
                return accepted;
            }
        }
        if (!wait)
        {
            error = SocketError::WouldBlock;
            return {};
        }
    }
}

int TlsChannel::WaitForAcceptable(std::chrono::milliseconds timeout, std::vector<short>* readiness, SocketError& error)
{
    std::vector<pollfd> descriptors;
    descriptors.reserve(this->pendingAccepts.size() + 1);
    // At the bound of pending handshakes new clients stay in the backlog.
    const bool admitting = this->pendingAccepts.size() < MaxPendingHandshakes;
    descriptors.push_back({this->socket->GetSocketDescriptor(), static_cast<short>(admitting ? POLLIN : 0), 0});
    Clock::time_point earliest = Clock::time_point::max();
    for (const PendingAccept& pending : this->pendingAccepts)
    {
        const TlsChannel& channel = *pending.accepted.channel;
        const short events = !channel.handshakePending || channel.handshakeWantsRead ? POLLIN : POLLOUT;
        descriptors.push_back({channel.socket->GetSocketDescriptor(), events, 0});
        earliest = std::min(earliest, pending.deadline);
    }
    std::chrono::milliseconds limit = timeout;
    bool limitedByHandshake = false;
    if (earliest != Clock::time_point::max())
    {
        const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(
            std::max(Clock::duration::zero(), earliest - Clock::now()));
        if (limit.count() < 0 || untilDeadline < limit)
        {
            limit = untilDeadline;
            limitedByHandshake = true;
        }
    }
    const int result = WaitForEvents(descriptors, limit);
    if (result < 0)
    {
        error = errno == EBADF ? SocketError::NotSocket : SocketError::Any;
        return -1;
    }
    if (readiness != nullptr)
    {
        readiness->clear();
        for (const pollfd& descriptor : descriptors)
        {
            readiness->push_back(descriptor.revents);
        }
    }
    if (result == 0 && !limitedByHandshake)
    {
        error = SocketError::TimedOut;
        return 0;
    }
    // A handshake that ran out of time is news for Accept as well.
    error = SocketError::None;
    return 1;
}

int TlsChannel::Send(const void* data, unsigned length, SocketError& error)
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        error = SocketError::NotConnected;
        return -1;
    }
    this->ClearOpenSslErrors();
    const int result = SSL_write(this->ssl, data, ClampLength(length));
    error = result > 0 ? SocketError::None : this->HandleSslResult(result);
    return result;
}

int TlsChannel::Receive(void* buffer, unsigned capacity, SocketError& error)
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        error = SocketError::NotConnected;
        return -1;
    }
    this->ClearOpenSslErrors();
    const int result = SSL_read(this->ssl, buffer, ClampLength(capacity));
    error = result > 0 ? SocketError::None : this->HandleSslResult(result);
    return result;
}

int TlsChannel::Poll(PollMode mode, std::chrono::milliseconds timeout, SocketError& error)
{
    error = SocketError::None;
    switch (mode)
    {
    case PollMode::Read:
        return this->PollRead(timeout, error);
    case PollMode::Write:
        return this->PollWrite(timeout, error);
    case PollMode::Connect:
        return this->PollConnect(timeout, error);
    case PollMode::Accept:
        return this->PollAccept(timeout, error);
    default:
        throw NotImplementedException("Operation '{0}::Poll' with mode '{1}' not implemented", this->className,
            static_cast<std::uint32_t>(mode));
    }
}

int TlsChannel::PollRead(std::chrono::milliseconds timeout, SocketError& error)
{
    if (this->ssl != nullptr && (SSL_pending(this->ssl) > 0 || this->IsKeyUpdateScheduled()))
    {
        error = SocketError::None;
        return 1;
    }
    return this->socket->Poll(PollMode::Read, timeout, error);
}

int TlsChannel::PollWrite(std::chrono::milliseconds timeout, SocketError& error)
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        return this->socket->Poll(PollMode::Write, timeout, error);
    }
    throw NotSupportedException(
        "Operation '{0}::Poll' with mode 'Write' not supported after activation of TLS", this->className);
}

int TlsChannel::PollHandshake(std::chrono::milliseconds timeout, SocketError& error)
{
    return this->socket->Poll(this->handshakeWantsRead ? PollMode::Read : PollMode::Write, timeout, error);
}

int TlsChannel::PollConnect(std::chrono::milliseconds timeout, SocketError& error)
{
    if (this->handshakePending)
    {
        return this->PollHandshake(timeout, error);
    }
    return this->socket->Poll(PollMode::Connect, timeout, error);
}

int TlsChannel::PollAccept(std::chrono::milliseconds timeout, SocketError& error)
{
    if (!this->pendingAccepts.empty())
    {
        return this->WaitForAcceptable(timeout, nullptr, error);
    }
    if (this->handshakePending)
    {
        return this->PollHandshake(timeout, error);
    }
    return this->socket->Poll(PollMode::Accept, timeout, error);
}

bool TlsChannel::SelectHandshake(std::chrono::microseconds timeout, SocketError& error)
{
    return this->socket->Select(this->handshakeWantsRead ? SelectMode::Read : SelectMode::Write, timeout, error);
}

bool TlsChannel::Select(SelectMode mode, std::chrono::microseconds timeout, SocketError& error)
{
    error = SocketError::Any;
    switch (mode)
    {
    case SelectMode::Read:
        if (this->ssl != nullptr && (SSL_pending(this->ssl) > 0 || this->IsKeyUpdateScheduled()))
        {
            error = SocketError::None;
            return true;
        }
        return this->socket->Select(SelectMode::Read, timeout, error);
    case SelectMode::Write:
        if (this->ssl != nullptr && this->tlsConnected)
        {
            throw NotSupportedException(
                "Operation '{0}::Select' with mode 'Write' not supported after activation of TLS", this->className);
        }
        return this->socket->Select(SelectMode::Write, timeout, error);
    case SelectMode::Connect:
        if (this->handshakePending)
        {
            return this->SelectHandshake(timeout, error);
        }
        return this->socket->Select(SelectMode::Connect, timeout, error);
    case SelectMode::Accept:
        if (!this->pendingAccepts.empty())
        {
            // Select's all-ones time-out waits without limit, as Poll's -1 does.
            const auto milliseconds = static_cast<std::uint32_t>(timeout.count()) == 0xFFFFFFFFu
                                          ? std::chrono::milliseconds(-1)
                                          : std::chrono::ceil<std::chrono::milliseconds>(timeout);
            return this->WaitForAcceptable(milliseconds, nullptr, error) > 0;
        }
        if (this->handshakePending)
        {
            return this->SelectHandshake(timeout, error);
        }
        return this->socket->Select(SelectMode::Accept, timeout, error);
    default:
        throw NotImplementedException("Operation '{0}::Select' with mode '{1}' not implemented", this->className,
            static_cast<std::uint32_t>(mode));
    }
}

void TlsChannel::SetCipherList(const String& cipherList)
{
    this->context->SetCipherList(cipherList);
}

bool TlsChannel::IsSslTls13() const
{
    return SSL_version(this->ssl) == TLS1_3_VERSION;
}

SocketError TlsChannel::RenegotiateSession()
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        return SocketError::OperationNotSupported;
    }
    if (this->IsSslTls13())
    {
        return SocketError::ProtoType;
    }
    SSL_set_options(this->ssl, SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
    return SSL_renegotiate(this->ssl) == 1 ? SocketError::None : SocketError::Any;
}

SocketError TlsChannel::UpdateSessionKeys(bool updatePeerKeys)
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        return SocketError::OperationNotSupported;
    }
    int result = 0;
    if (this->IsSslTls13())
    {
        result = SSL_key_update(this->ssl, updatePeerKeys ? SSL_KEY_UPDATE_REQUESTED : SSL_KEY_UPDATE_NOT_REQUESTED);
    }
    else
    {
        SSL_clear_options(this->ssl, SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
        result = SSL_renegotiate_abbreviated(this->ssl);
    }
    return result == 1 ? SocketError::None : SocketError::Any;
}

bool TlsChannel::IsKeyUpdateScheduled() const
{
    if (this->ssl == nullptr)
    {
        return false;
    }
    if (this->IsSslTls13())
    {
        return SSL_get_key_update_type(this->ssl) != SSL_KEY_UPDATE_NONE;
    }
    return SSL_renegotiate_pending(this->ssl) == 1;
}

SocketError TlsChannel::GetPeerCertificate(Security::Certificate& certificate)
{
    if (this->ssl == nullptr || !this->tlsConnected)
    {
        return SocketError::OperationNotSupported;
    }
    if (SSL_get_verify_result(this->ssl) != X509_V_OK)
    {
        return SocketError::Any;
    }
    X509* const peer = SSL_get1_peer_certificate(this->ssl);
    if (peer == nullptr)
    {
        return SocketError::Any;
    }
    try
    {
        certificate = Security::Certificate(peer);
    }
    catch (...)
    {
        X509_free(peer);
        throw;
    }
    X509_free(peer);
    return SocketError::None;
}

SocketError TlsChannel::Shutdown(ShutdownMode mode)
{
    if (this->ssl != nullptr && this->tlsConnected)
    {
        this->ClearOpenSslErrors();
        const int result = SSL_shutdown(this->ssl);
        if (result < 0)
        {
            this->socket->Shutdown(mode);
            this->HandleSslResult(result);
        }
    }
    this->tlsConnected = false;
    this->tcpConnected = false;
    this->sslAttached = false;
    return static_cast<SocketError>(this->socket->Shutdown(mode));
}

SocketError TlsChannel::Shutdown()
{
    const auto result = static_cast<SocketError>(this->socket->Shutdown(ShutdownMode::Write));
    if (result != SocketError::None)
    {
        return result;
    }
    return static_cast<SocketError>(this->socket->Shutdown(ShutdownMode::Read));
}

SocketError TlsChannel::Close()
{
    if (!this->socket)
    {
        return SocketError::NotConnected;
    }
    if (this->ssl != nullptr)
    {
        SSL_free(this->ssl);
        this->ssl = nullptr;
    }
    this->tlsConnected = false;
    this->tcpConnected = false;
    this->sslAttached = false;
    return static_cast<SocketError>(this->socket->Close());
}

} // namespace Kiv::System::Commons::Net::Internal
