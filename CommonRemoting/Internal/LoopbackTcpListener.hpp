#pragma once

#include "CommonRemoting/Internal/LoopbackPeer.hpp"
#include "CommonRemoting/TcpListener.hpp"

#include <memory>
#include <string>

namespace CommonRemoting::Internal
{

// A TCP listener on a loopback address that serves without authentication
// (the IPC broker's and each process's local port): it accepts only peers
// whose socket belongs to this process's effective user or to root, as the
// local sockets do for their peers. Any other connection is closed at once.
class LoopbackTcpListener : public TcpListener
{
public:
    LoopbackTcpListener(const TcpSettings& settings, const ServerSettings& serverSettings,
        const ChannelInfo& channelInfo, RemotingServer* server);
    ~LoopbackTcpListener() override;

    // Why a peer with this owner look-up is refused, as the log says it.
    static std::string RefusalReason(const LoopbackPeer::Lookup& lookup);

protected:
    std::shared_ptr<RemoteEndPointBase> AcceptConnection() override;

private:
    // The settings without the idle and request bounds of remote listeners.
    static TcpSettings LocalSettings(TcpSettings settings);
};

} // namespace CommonRemoting::Internal
