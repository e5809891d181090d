#include "CommonRemoting/Channel.hpp"

#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/LocalEndPointsSink.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/ServiceInvocationSink.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

namespace CommonRemoting
{

namespace
{
bool IsAnyOf(const std::string& scheme, std::initializer_list<std::string_view> spellings)
{
    for (auto spelling : spellings)
    {
        if (scheme == spelling)
        {
            return true;
        }
    }
    return false;
}

// What a client connection waits at most for an answer before it is taken for dead.
constexpr std::int32_t TcpSessionTimeout = 300000;
constexpr std::int32_t EndPointBacklog = 5;
} // namespace

Channel::Channel(const ServerSettings& settings) : settings(&settings)
{
}

Channel::~Channel()
{
    Close();
}

void Channel::Create(bool withLocalEndPoints)
{
    if (this->remoteEndPointsSink != nullptr)
    {
        Close();
    }
    auto remote = std::make_unique<CRemoteEndPointsSink>(*this);
    remote->settings = this->settings;
    if (withLocalEndPoints)
    {
        auto local = std::make_unique<LocalEndPointsSink>(*this);
        local->settings = this->settings;
        local->next = remote.get();
        remote->previous = local.get();
        this->localEndPointsSink = local.release();
        this->head = this->localEndPointsSink;
    }
    else
    {
        auto invocation = std::make_unique<ServiceInvocationSink>(*this);
        invocation->settings = this->settings;
        remote->next = invocation.get();
        invocation->previous = remote.get();
        this->serviceInvocationSink = invocation.release();
        this->head = remote.get();
    }
    this->remoteEndPointsSink = remote.release();
}

void Channel::Close()
{
    // Whatever is linked belongs to the channel, also sinks linked into a
    // chain that Create never made.
    ChannelSinkBase* sink = this->head;
    this->head = nullptr;
    this->remoteEndPointsSink = nullptr;
    this->localEndPointsSink = nullptr;
    this->serviceInvocationSink = nullptr;
    while (sink != nullptr)
    {
        ChannelSinkBase* next = sink->next;
        delete sink;
        sink = next;
    }
}

ChannelSinkBase* Channel::GetTail() const noexcept
{
    ChannelSinkBase* sink = this->head;
    while (sink != nullptr && sink->next != nullptr)
    {
        sink = sink->next;
    }
    return sink;
}

void Channel::InsertSinkAfter(ChannelSinkBase* sink, ChannelSinkBase* after)
{
    if (after == nullptr)
    {
        after = GetTail();
    }
    if (sink == nullptr)
    {
        return;
    }
    sink->settings = this->settings;
    if (after == nullptr)
    {
        // An empty chain: the sink is all of it.
        sink->next = nullptr;
        sink->previous = nullptr;
        this->head = sink;
        return;
    }
    sink->next = after->next;
    sink->previous = after;
    if (after->next != nullptr)
    {
        after->next->previous = sink;
    }
    after->next = sink;
}

void Channel::InsertSinkBefore(ChannelSinkBase* sink, ChannelSinkBase* before)
{
    if (before == nullptr)
    {
        before = this->head;
    }
    if (sink == nullptr)
    {
        return;
    }
    sink->settings = this->settings;
    if (before == nullptr)
    {
        sink->next = nullptr;
        sink->previous = nullptr;
        this->head = sink;
        return;
    }
    sink->next = before;
    sink->previous = before->previous;
    if (before->previous != nullptr)
    {
        before->previous->next = sink;
    }
    before->previous = sink;
    if (before == this->head)
    {
        this->head = sink;
    }
}

void Channel::RemoveSink(ChannelSinkBase* sink)
{
    if (sink == nullptr)
    {
        return;
    }
    if (sink == this->head)
    {
        this->head = sink->next;
    }
    if (sink->previous != nullptr)
    {
        sink->previous->next = sink->next;
    }
    if (sink->next != nullptr)
    {
        sink->next->previous = sink->previous;
    }
    // The channel must not hand out a sink it has destroyed.
    if (sink == this->remoteEndPointsSink)
    {
        this->remoteEndPointsSink = nullptr;
    }
    if (sink == this->localEndPointsSink)
    {
        this->localEndPointsSink = nullptr;
    }
    if (sink == this->serviceInvocationSink)
    {
        this->serviceInvocationSink = nullptr;
    }
    delete sink;
}

void Channel::AddRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint)
{
    if (this->remoteEndPointsSink != nullptr)
    {
        this->remoteEndPointsSink->AddRemoteEndPoint(std::move(endPoint));
    }
}

void Channel::RemoveRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint)
{
    if (this->remoteEndPointsSink != nullptr)
    {
        this->remoteEndPointsSink->RemoveRemoteEndPoint(endPoint);
    }
}

void Channel::DeleteRemoteEndPoint(std::shared_ptr<RemoteEndPointBase>& endPoint)
{
    RemoveRemoteEndPoint(endPoint);
    endPoint.reset();
}

std::shared_ptr<RemoteEndPointBase> Channel::CreateRemoteEndPoint(const Url& url, const std::string& endPointText,
    const std::string& identityStore)
{
    const std::string& scheme = url.GetScheme();
    std::shared_ptr<RemoteEndPointBase> endPoint;
    if (scheme.empty() || IsAnyOf(scheme, {"ipc", "Ipc", "IPC"}))
    {
        IpcSettings ipcSettings("", EndPointBacklog, 0);
        ipcSettings.socketName = url.GetHost();
        endPoint = std::allocate_shared<SocketEndPoint>(
            Internal::RemotingStdAllocator<SocketEndPoint>(), url, ipcSettings, *this->settings);
    }
    else if (IsAnyOf(scheme, {"tcp", "Tcp", "TCP", "tls", "Tls", "TLS"}))
    {
        TcpSettings tcpSettings;
        tcpSettings.port = url.GetPort();
        tcpSettings.ipAddress = IpAddress::Parse(url.GetHost());
        tcpSettings.connectionsBacklog = EndPointBacklog;
        tcpSettings.socketNoDelay = true;
        tcpSettings.encrypted = IsAnyOf(scheme, {"tls", "Tls", "TLS"});
        tcpSettings.sessionTimeout = TcpSessionTimeout;
        tcpSettings.interfaceName.clear();
        tcpSettings.endPointText = endPointText;
        tcpSettings.identityStore = identityStore;
        endPoint = std::allocate_shared<SocketEndPoint>(
            Internal::RemotingStdAllocator<SocketEndPoint>(), url, tcpSettings, *this->settings);
    }
    else
    {
        throw CommonRemotingException("Invalid url for remote endpoint: " + url.ToString());
    }
    AddRemoteEndPoint(endPoint);
    return endPoint;
}

std::shared_ptr<RemoteEndPointBase> Channel::CreateRemoteEndPoint(const char* url, const std::string& endPointText,
    const std::string& identityStore)
{
    // Url refuses an unknown scheme itself; the caller gets this operation's message all the same.
    std::optional<Url> parsed;
    try
    {
        parsed.emplace(Url::Parse(url));
    }
    catch (const CommonRemotingException&)
    {
        throw CommonRemotingException(
            std::string("Invalid url for remote endpoint: ") + (url != nullptr ? url : ""));
    }
    return CreateRemoteEndPoint(*parsed, endPointText, identityStore);
}

bool Channel::RemoveLocalEndPoint(int endPointId)
{
    return this->localEndPointsSink != nullptr &&
        this->localEndPointsSink->RemoveLocalEndPoint(static_cast<std::uint32_t>(endPointId));
}

} // namespace CommonRemoting
