#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Rsc/Client/ConnectionInfo.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <memory>

namespace CommonRemoting
{
class RemotingClient;
}

namespace Kiv::System::Rsc::Services
{
class IRscServiceProxy;
class IRscServiceProxyFactory;
} // namespace Kiv::System::Rsc::Services

namespace Kiv::System::Rsc::Client
{

// The client API with which a program reaches the RSC services of a device (or
// of another process, by an IPC URL) without a service manager: one remoting
// connection to a URL through the process's client channel, optionally
// authenticated with a session token, and proxies of remote services made by
// their generated proxy factories.
//
// Nothing reconnects by itself: after a failed call has closed the connection,
// proxy calls fail until the owner calls TryReconnect or Reconnect, which drop
// the old connection (and the token applied to it). Proxies belong to the
// connection they were made on and must not be used after Disconnect, a
// reconnect, a further Connect or the manager's destruction.
//
// Locking: none of its own. The operations of the manager are called by one
// thread at a time and not while proxy calls run; proxy calls may come from
// several threads, each holding the connection's transaction lock from the
// beginning to the end of the call.
class RemoteServiceManager : private Kiv::System::Commons::Diagnostics::Logging::Loggable<RemoteServiceManager>
{
public:
    // The call transaction of every RSC client the manager makes: it brackets
    // each proxy call with the transaction lock of the manager's current
    // connection, and never reconnects.
    class ClientTransaction : public Services::RscClient::ITransaction
    {
    public:
        explicit ClientTransaction(RemoteServiceManager& manager) noexcept : manager(manager) {}

        // Throw InvalidOperationException when the manager has no connection.
        void Begin(Services::IRscServiceProxy& proxy) override;
        void End(Services::IRscServiceProxy& proxy) override;

    private:
        RemoteServiceManager& manager;
    };

    // The empty URL with the default time-outs; not connected.
    RemoteServiceManager();
    // Disconnect; no exception leaves it.
    ~RemoteServiceManager();
    RemoteServiceManager(const RemoteServiceManager&) = delete;
    RemoteServiceManager& operator=(const RemoteServiceManager&) = delete;

    // Connects to the stored URL, replacing a connection there is; false
    // (logged, not connected) when it failed.
    bool Connect();
    // False when connected already (the connection and its information stay);
    // otherwise stores the information and connects.
    bool TryConnect(const ConnectionInfo& connectionInfo);
    // As TryConnect, but InvalidOperationException "RemoteServiceManager is
    // connected yet." when connected, "Could not connect to: <url>" when the
    // connection failed.
    bool Connect(const ConnectionInfo& connectionInfo);
    // Closes the connection with the Disconnect command sent first and
    // releases it; nothing without a connection.
    void Disconnect();
    bool TryReconnect();
    // InvalidOperationException "Could not reconnect to: <url>" on failure.
    bool Reconnect();
    bool IsConnected() const;

    // The token goes with every later request of this connection (not of a
    // later one). Not connected: InvalidOperationException "RemoteServiceManager
    // shall be connected when authentication is applied.".
    void Authenticate(Security::SecurityToken token);

    // A new proxy, owned by the caller, of the factory's service on this
    // connection; null when the remote side knows the provider or the service
    // not. Names that are null or empty raise ArgumentNullException or
    // ArgumentException; without a connection InvalidOperationException
    // "RemoteServiceManager shall be connected when a service is requested.".
    Services::IRscServiceProxy* GetRscService(Services::IRscServiceProxyFactory& factory);

    const ConnectionInfo& GetConnectionInfo() const noexcept { return this->connectionInfo; }

private:
    // The manager's current RSC client; InvalidOperationException with the
    // message when there is none.
    Services::RscClient& RequireRscClient(const char* message) const;

    ConnectionInfo connectionInfo;
    std::shared_ptr<Services::RscClient> rscClient;
    std::shared_ptr<CommonRemoting::RemotingClient> remotingClient;
    std::shared_ptr<ClientTransaction> clientTransaction;
};

} // namespace Kiv::System::Rsc::Client
