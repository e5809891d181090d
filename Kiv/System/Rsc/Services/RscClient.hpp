#pragma once

#include "CommonRemoting/Url.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace CommonRemoting
{
class RemotingClient;
class RemotingSession;
} // namespace CommonRemoting

namespace Kiv::System::Rsc::Services
{

class IRscServiceProxy;

// One connection of the process to a remoting server, shared by every proxy
// made on it. Calls are serialised by the transport client's call transaction
// (its recursive mutex), which the transaction object takes for a whole call.
//
// Service handles are numbered per session, so a handle a proxy resolved on
// an earlier connection may name another service on the current one. The
// client therefore counts the reconnects its transaction makes; every proxy
// remembers the count its handle belongs to and BeginTransaction re-resolves
// the handle, under the call transaction, when the count moved on.
//
// Proxies hold the client weakly (RscClientReference): an owner that drops or
// closes it for good (CloseForGood) leaves their later calls failing with the
// transport's not-connected exception instead of reaching freed memory or
// connecting again.
class RscClient : public std::enable_shared_from_this<RscClient>
{
public:
    // The transport's text for a call without a connection.
    static constexpr const char* NotConnectedMessage = "Invalid operation: This client is not connected yet";

    // Brackets one proxy call on the connection.
    class ITransaction
    {
    public:
        virtual ~ITransaction() = default;
        // Takes the connection for one call; leaves nothing taken when it throws.
        virtual void Begin(IRscServiceProxy& proxy) = 0;
        virtual void End(IRscServiceProxy& proxy) = 0;
    };

    // The transaction of the connections between the processes of the system:
    // a connection that was lost (a failed call closes it) is made again to the
    // same URL when the next call begins.
    class IpcTransaction : public ITransaction
    {
    public:
        IpcTransaction(const CommonRemoting::Url& url, std::shared_ptr<CommonRemoting::RemotingClient> client);
        // reconnectCount, when not null, is raised after every reconnect; it
        // must outlive the transaction (the owning RscClient's count).
        IpcTransaction(const CommonRemoting::Url& url, std::shared_ptr<CommonRemoting::RemotingClient> client,
            std::atomic<std::uint32_t>* reconnectCount);

        // Takes the call transaction; reconnects when the connection is gone or
        // out of step (input pending before a request: the server closed it
        // or sent something nobody asked for), then re-resolves the proxy's
        // service handle. The transport's exception of a failed connect reaches
        // the caller with the transaction released.
        void Begin(IRscServiceProxy& proxy) override;
        void End(IRscServiceProxy& proxy) override;

    private:
        CommonRemoting::Url url;
        std::shared_ptr<CommonRemoting::RemotingClient> client;
        std::atomic<std::uint32_t>* reconnectCount;
    };

    RscClient(const String& serverAddress, std::shared_ptr<CommonRemoting::RemotingClient> client,
        std::shared_ptr<ITransaction> transaction);
    // Parses the address as a URL (an invalid one raises the transport's
    // exception) and uses an IpcTransaction to it.
    RscClient(const String& serverAddress, std::shared_ptr<CommonRemoting::RemotingClient> client);
    // Close(false).
    ~RscClient();
    RscClient(const RscClient&) = delete;
    RscClient& operator=(const RscClient&) = delete;

    bool IsConnected() const;
    // CommonRemotingException "Invalid operation: This client is not connected yet" without one.
    CommonRemoting::RemotingSession& GetSession() const;
    // When connected: closes the transport client (with disconnect: the
    // Disconnect command first).
    void Close(bool disconnect);
    // Close, after any call in flight, and refuse every later call and
    // reconnect with the not-connected exception: the owner has shut the
    // connection down, so proxies made on it must not bring it back.
    void CloseForGood(bool disconnect);
    bool IsClosedForGood() const noexcept { return this->closedForGood.load(); }

    // Begin of the transaction (the not-connected exception after
    // CloseForGood), then the token of Authenticate is applied again when the
    // transaction made a new session, and the proxy's service handle is
    // re-resolved when the client reconnected since it was resolved.
    void BeginTransaction(IRscServiceProxy& proxy);
    void EndTransaction(IRscServiceProxy& proxy);
    // The transport client's call transaction (nothing without a transport client).
    void BeginRemotingTransaction();
    void EndRemotingTransaction();

    std::uint16_t GetServiceProviderHandle(const char* serviceProviderName);
    std::uint16_t GetServiceHandle(std::uint16_t serviceProviderHandle, const char* serviceName);
    // Resolves the provider first.
    std::uint16_t GetServiceHandle(const char* serviceProviderName, const char* serviceName);
    void GetServiceHandles(const char* serviceProviderName, const char* serviceName,
        std::uint16_t& serviceProviderHandle, std::uint16_t& serviceHandle);

    // Every later request of the connection carries the token, also after a
    // reconnect (re-applied when a call begins; the call fails when that
    // fails). InvalidOperationException without a transport client.
    void Authenticate(Kiv::System::Security::SecurityToken token);

    // Raised by the transaction after every reconnect it made.
    std::uint32_t GetReconnectCount() const noexcept { return this->reconnectCount.load(); }
    // For an owner that connects the transport client again itself: proxies
    // made before re-resolve their handles on their next call.
    void NotifyReconnected() noexcept { this->reconnectCount.fetch_add(1); }

    const String& GetServerAddress() const noexcept { return this->serverAddress; }
    const std::shared_ptr<CommonRemoting::RemotingClient>& GetRemotingClient() const noexcept { return this->client; }

private:
    String serverAddress;
    std::shared_ptr<CommonRemoting::RemotingClient> client;
    // Declared before the transaction, which may point to it.
    std::atomic<std::uint32_t> reconnectCount{0};
    std::shared_ptr<ITransaction> transaction;
    std::atomic<bool> closedForGood{false};
    // The token of Authenticate; read and written under the call transaction.
    bool authenticated = false;
    Kiv::System::Security::SecurityToken token = 0;
};

} // namespace Kiv::System::Rsc::Services
