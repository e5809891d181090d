#pragma once

#include "CommonRemoting/RemoteListenerBase.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <memory>

namespace CommonRemoting
{

struct ServerSettings;

// A listener on a TCP port (TLS when the settings ask for encryption), bound
// to the configured address only: a listener meant for one interface does
// not open the port on the others.
class TcpListener : public RemoteListenerBase
{
public:
    // Creates the listening socket at once.
    TcpListener(const TcpSettings& settings, const ServerSettings& serverSettings, const ChannelInfo& channelInfo,
        RemotingServer* server);
    // Disposes of the listening socket.
    ~TcpListener() override;

    // Makes a new listening socket (disposing of an old one); error code 0 on
    // success, 5 when none could be made.
    bool CreateSocket();
    // Shuts the listening socket down and releases it; error code 2.
    void DisposeSocket();

    const TcpSettings& GetSettings() const noexcept { return this->settings; }

protected:
    bool StartListening() override;
    void StopListening() override;
    std::shared_ptr<RemoteEndPointBase> AcceptConnection() override;

private:
    TcpSettings settings;
    const ServerSettings* serverSettings;
    std::shared_ptr<RemotingSocketBase> socket;
};

} // namespace CommonRemoting
