#include "CommonRemoting/Internal/ClientConnector.hpp"

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingEnvironment.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"

#include <initializer_list>

namespace CommonRemoting::Internal
{

namespace
{
// As the channel makes the end points of clients.
constexpr std::int32_t EndPointBacklog = 5;
constexpr std::int32_t TcpSessionTimeout = 300000;

// Native codes of a connect that has not finished (the numbering of the
// framework's socket errors, alike for local and TCP sockets).
constexpr std::int32_t WouldBlock = 10035;
constexpr std::int32_t InProgress = 10036;
constexpr std::int32_t AlreadyInProgress = 10037;
constexpr std::int32_t IsConnected = 10056;

bool IsAnyOf(const std::string& text, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices)
    {
        if (text == choice)
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::shared_ptr<RemoteEndPointBase> ClientConnector::Connect(Channel& channel, const Url& url,
    const std::string& endPointText, const std::string& identityStore, std::int32_t timeout)
{
    const std::string& scheme = url.GetScheme();
    std::shared_ptr<RemotingSocketBase> socket;
    std::int32_t sessionTimeout = 0;
    if (scheme.empty() || IsAnyOf(scheme, {"ipc", "Ipc", "IPC"}))
    {
        IpcSettings settings("", EndPointBacklog, 0);
        settings.socketName = url.GetHost();
        socket = RemotingPlatformFactory::CreateSocket(false, settings);
    }
    else if (IsAnyOf(scheme, {"tcp", "Tcp", "TCP", "tls", "Tls", "TLS"}))
    {
        TcpSettings settings;
        settings.port = url.GetPort();
        settings.ipAddress = IpAddress::Parse(url.GetHost());
        settings.connectionsBacklog = EndPointBacklog;
        settings.socketNoDelay = true;
        settings.encrypted = IsAnyOf(scheme, {"tls", "Tls", "TLS"});
        settings.sessionTimeout = TcpSessionTimeout;
        settings.endPointText = endPointText;
        settings.identityStore = identityStore;
        sessionTimeout = TcpSessionTimeout;
        // TLS too: its connect goes on step by step through the handshake.
        socket = RemotingPlatformFactory::CreateSocket(false, settings);
    }
    else
    {
        throw CommonRemotingException("Invalid url for remote endpoint: " + url.ToString());
    }
    if (socket == nullptr || !ConnectSocket(*socket, url, timeout))
    {
        return nullptr;
    }
    return Register(channel, url, sessionTimeout, std::move(socket));
}

std::shared_ptr<RemoteEndPointBase> ClientConnector::Register(Channel& channel, const Url& url,
    std::int32_t sessionTimeout, std::shared_ptr<RemotingSocketBase> socket)
{
    std::shared_ptr<RemoteEndPointBase> endPoint = std::allocate_shared<SocketEndPoint>(
        RemotingStdAllocator<SocketEndPoint>(), url, sessionTimeout, channel.GetSettings(), std::move(socket),
        ChannelInfo::Empty);
    channel.AddRemoteEndPoint(endPoint);
    return endPoint;
}

bool ClientConnector::ConnectSocket(RemotingSocketBase& socket, const Url& url, std::int32_t timeout)
{
    const TimeoutWatch watch(timeout < 1 ? -1 : timeout, true);
    for (;;)
    {
        int error = 0;
        if (socket.Connect(url, error))
        {
            return true;
        }
        const std::int32_t native = socket.GetLastNativeError();
        if (native == IsConnected)
        {
            // The connection a started connect made.
            return true;
        }
        if (native == InProgress || native == AlreadyInProgress)
        {
            // TCP: the handshake runs; writable once it ended either way, and
            // the next connect tells which. TLS: the TCP or the TLS handshake
            // runs; ready once its next step can go on.
            if (watch.HasTimeout() || !socket.WaitUntilReady(true, watch.GetRemaining()))
            {
                break;
            }
            continue;
        }
        if (native == WouldBlock)
        {
            // A local listener with a full backlog: try again while there is time.
            if (watch.HasTimeout())
            {
                break;
            }
            RemotingEnvironment::Sleep(RemotingEnvironment::WaitTime.load());
            continue;
        }
        return false;
    }
    RemotingLog::Write(
        RemotingLog::LogLevel::Error, "Connect to '%s' timed out after %d ms", url.ToString().c_str(), timeout);
    return false;
}

} // namespace CommonRemoting::Internal
