#pragma once

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemoteListenerBase.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"

#include <memory>

namespace CommonRemoting
{

struct ServerSettings;

// A listener on a local socket in the abstract namespace. The local socket
// accepts only peers running with the server's user or root.
class IpcListener : public RemoteListenerBase
{
public:
    // Creates the listening socket at once.
    IpcListener(const IpcSettings& settings, const ServerSettings& serverSettings, const ChannelInfo& channelInfo,
        RemotingServer* server);
    // Disposes of the listening socket.
    ~IpcListener() override;

    // Makes a new listening socket (disposing of an old one); error code 0 on
    // success, 5 when none could be made.
    bool CreateSocket();
    // Shuts the listening socket down and releases it; error code 2.
    void DisposeSocket();

    const IpcSettings& GetSettings() const noexcept { return this->settings; }

protected:
    // Binds to the socket name and listens; a socket that is down is replaced first.
    bool StartListening() override;
    void StopListening() override;
    std::shared_ptr<RemoteEndPointBase> AcceptConnection() override;

private:
    IpcSettings settings;
    std::shared_ptr<RemotingSocketBase> socket;
    const ServerSettings* serverSettings;
};

} // namespace CommonRemoting
