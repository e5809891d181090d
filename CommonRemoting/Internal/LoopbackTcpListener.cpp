#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"

#include <system_error>

namespace CommonRemoting::Internal
{

LoopbackTcpListener::LoopbackTcpListener(const TcpSettings& settings, const ServerSettings& serverSettings,
    const ChannelInfo& channelInfo, RemotingServer* server)
    : TcpListener(LocalSettings(settings), serverSettings, channelInfo.AsLocalOnly(), server)
{
}

TcpSettings LoopbackTcpListener::LocalSettings(TcpSettings settings)
{
    // The local ports serve only this user's processes, whose connections
    // (to the broker, between processes) may rightly idle for long: they keep
    // the behaviour of the local sockets.
    settings.idleTimeout = 0;
    settings.requestTimeout = 0;
    return settings;
}

LoopbackTcpListener::~LoopbackTcpListener() = default;

std::string LoopbackTcpListener::RefusalReason(const LoopbackPeer::Lookup& lookup)
{
    // The reason matters to whoever reads the log: a foreign user is an
    // attack, a failed look-up (often no descriptor left) is a local fault.
    if (lookup.owner.has_value())
    {
        return "its socket belongs to another user";
    }
    if (lookup.error != 0)
    {
        return "the owner of its socket could not be looked up: " + std::system_category().message(lookup.error);
    }
    return "the kernel knows no owner of its socket";
}

std::shared_ptr<RemoteEndPointBase> LoopbackTcpListener::AcceptConnection()
{
    std::shared_ptr<RemoteEndPointBase> endPoint = TcpListener::AcceptConnection();
    if (endPoint == nullptr)
    {
        return endPoint;
    }
    const Url& peer = endPoint->GetUrl();
    IpAddress peerAddress;
    LoopbackPeer::Lookup lookup;
    if (IpAddress::TryParse(peer.GetHost(), peerAddress))
    {
        lookup = LoopbackPeer::LookUpOwner(peerAddress, peer.GetPort(), GetSettings().ipAddress, GetSettings().port);
        if (LoopbackPeer::IsTrusted(lookup))
        {
            return endPoint;
        }
    }
    RemotingLog::Write(RemotingLog::LogLevel::Warning, "Refusing connection of '%s' on '%s': %s",
        peer.ToString().c_str(), GetChannelInfo().GetAddress().c_str(), RefusalReason(lookup).c_str());
    endPoint->Close(true);
    return {};
}

} // namespace CommonRemoting::Internal
