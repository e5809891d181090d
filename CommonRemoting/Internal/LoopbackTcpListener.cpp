#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"

#include "CommonRemoting/Internal/LoopbackPeer.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"

namespace CommonRemoting::Internal
{

LoopbackTcpListener::LoopbackTcpListener(const TcpSettings& settings, const ServerSettings& serverSettings,
    const ChannelInfo& channelInfo, RemotingServer* server)
    : TcpListener(settings, serverSettings, channelInfo.AsLocalOnly(), server)
{
}

LoopbackTcpListener::~LoopbackTcpListener() = default;

std::shared_ptr<RemoteEndPointBase> LoopbackTcpListener::AcceptConnection()
{
    std::shared_ptr<RemoteEndPointBase> endPoint = TcpListener::AcceptConnection();
    if (endPoint == nullptr)
    {
        return endPoint;
    }
    const Url& peer = endPoint->GetUrl();
    IpAddress peerAddress;
    if (IpAddress::TryParse(peer.GetHost(), peerAddress) &&
        LoopbackPeer::IsTrusted(peerAddress, peer.GetPort(), GetSettings().ipAddress, GetSettings().port))
    {
        return endPoint;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Warning,
        "Refusing connection of '%s' on '%s': its socket belongs to another user", peer.ToString().c_str(),
        GetChannelInfo().GetAddress().c_str());
    endPoint->Close(true);
    return {};
}

} // namespace CommonRemoting::Internal
