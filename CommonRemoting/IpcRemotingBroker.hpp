#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace CommonRemoting
{

class IRemoteListener;
class RemotingServer;
class RemotingServerContext;
class RemotingServiceBrokerSink;
struct ServerSettings;

// A service provider registered by an application.
struct ServiceProviderKey
{
    std::string applicationName;
    std::string serviceProviderName;

    bool operator==(const ServiceProviderKey&) const = default;
    struct Hash
    {
        std::size_t operator()(const ServiceProviderKey& key) const noexcept;
    };
};

// A service by its provider's and its own name.
struct ServiceKey5
{
    std::string serviceProviderName;
    std::string serviceName;

    bool operator==(const ServiceKey5&) const = default;
    struct Hash
    {
        std::size_t operator()(const ServiceKey5& key) const noexcept;
    };
};

// A service by its provider's handle and its own name; look-ups go by the name.
struct ServiceKey
{
    std::uint16_t serviceProviderHandle = 0;
    std::string serviceName;
};

// Where a service lives: the hosting application and its local TCP port.
struct IpcServiceInfo
{
    std::string applicationName;
    std::int32_t port = 0;
};

// Where a service lives, with the name of its provider.
struct IpcServiceInfoExt
{
    std::string serviceProviderName;
    std::string applicationName;
    std::int32_t port = 0;
};

// The registry of the remote services of all processes, hosted by the main
// process's IPC remoting server. Every process registers itself (application
// name and local TCP port), its service providers (the broker hands out their
// handles, from 2 on; 1 is every process's default provider) and its services,
// and asks where the services of other processes live. It answers the broker
// commands 64 to 76 on every listener of its server, among them its own
// invariant listeners "ipc://*" and loopback TCP port 41120.
//
// Registrations belong to the connection that made them (the main process's
// direct calls belong to no connection and stay): when a connection ends, its
// registrations go, so that a name is free again once the process that held it
// has gone and calls are not routed to a process that no longer listens. A
// key that is registered already is refused as long as its registration lives.
// The broker's listeners serve without authentication and therefore accept
// only peers of this process's user or root (local sockets by their peer
// credentials, the loopback TCP port by the peer socket's owner).
//
// Locking: every registry operation holds the registry lock for its whole run;
// requests of different connections and the main process's direct calls meet
// here. The broker outlives the channel it registered its handlers and its
// session sink with (its server closes the channel first).
class IpcRemotingBroker : public CRemotingObject
{
public:
    static constexpr const char* InvariantIpcAddress = "*";
    static constexpr std::int32_t InvariantLoalTcpPort = 41120;
    static constexpr std::int32_t MainProcessLoalTcpPort = 41121;
    // The owner of registrations made by direct calls: they are never removed.
    static constexpr std::uint32_t LocalOwner = 0;

    // ipcAddress and tcpPort are the addresses of the invariant listeners
    // (their defaults are the system's; tests run brokers side by side).
    IpcRemotingBroker(const ServerSettings& settings, RemotingServer* server,
        std::string ipcAddress = InvariantIpcAddress, std::int32_t tcpPort = InvariantLoalTcpPort);
    ~IpcRemotingBroker();
    IpcRemotingBroker(const IpcRemotingBroker&) = delete;
    IpcRemotingBroker& operator=(const IpcRemotingBroker&) = delete;

    // "ipc://<ipcAddress>": backlog 5, no session time-out, not authorized.
    std::shared_ptr<IRemoteListener> CreateInvariantIpcListener();
    // "tcp://localhost:<tcpPort>" bound to 127.0.0.1: backlog 5, no-delay,
    // not encrypted, no session time-out, not authorized.
    std::shared_ptr<IRemoteListener> CreateInvariantTcpListener();
    // Adds the seven command handlers to the sink (72, 68, 70, 64, 66, 76, 74)
    // and appends the sink that removes a connection's registrations when its
    // session ends; true only when every handler was added.
    bool RegisterCommandHandler(RemotingServiceBrokerSink& sink);

    // A port of -1 stands for MainProcessLoalTcpPort. True when registered
    // now or before with the same port; false when the name holds another port.
    bool RegisterApplication(const std::string& applicationName, std::int32_t port,
        std::uint32_t owner = LocalOwner);
    // True with a new handle; false with the existing handle when the pair is
    // registered already; false with 0 for a name containing ':' or when no
    // handle is free.
    bool RegisterServiceProvider(const std::string& serviceProviderName, const std::string& applicationName,
        std::uint16_t& serviceProviderHandle, std::uint32_t owner = LocalOwner);
    // False with 0 when the pair is unknown. An empty application name stands
    // for any application: the lowest handle of a provider of that name.
    bool GetServiceProviderHandle(const std::string& serviceProviderName, const std::string& applicationName,
        std::uint16_t& serviceProviderHandle);
    // False when the key is registered already, whoever asks.
    bool RegisterService(const ServiceKey5& key, const std::string& applicationName,
        std::uint32_t owner = LocalOwner);
    // The application of the service and its port (0 when the application
    // registered none); false for an unknown key.
    bool GetServiceInfo(const ServiceKey5& key, IpcServiceInfo& info);
    // By service name: a registration whose provider and application are both
    // registered; the one of the key's provider handle when it qualifies, else
    // the earliest. False (and the output untouched) when none qualifies.
    bool GetServiceInfo(const ServiceKey& key, IpcServiceInfo& info);
    bool GetServiceInfoExt(const ServiceKey& key, IpcServiceInfoExt& info);
    // Drops every registration of the owner (a connection that ended).
    void RemoveRegistrations(std::uint32_t owner);

    const std::string& GetInvariantIpcAddress() const noexcept { return this->ipcAddress; }
    std::int32_t GetInvariantTcpPort() const noexcept { return this->tcpPort; }

private:
    struct ProviderEntry
    {
        std::uint16_t handle = 0;
        std::uint32_t owner = LocalOwner;
    };
    struct ServiceEntry
    {
        std::string applicationName;
        std::uint32_t owner = LocalOwner;
        // Registration order, for a deterministic answer by service name.
        std::uint64_t sequence = 0;
    };
    struct ApplicationEntry
    {
        std::int32_t port = 0;
        std::uint32_t owner = LocalOwner;
    };

    // The next free handle, 2 and above; 0 when every handle is in use.
    // Called with the lock held.
    std::uint16_t GetNextServiceProviderHandle();
    // Called with the lock held.
    bool FindServiceByName(const ServiceKey& key, IpcServiceInfoExt& info);

    static bool HandleRegisterApplication(void* broker, RemotingServerContext& context);
    static bool HandleRegisterServiceProvider(void* broker, RemotingServerContext& context);
    static bool HandleRegisterService(void* broker, RemotingServerContext& context);
    static bool HandleGetServiceProviderInfo(void* broker, RemotingServerContext& context);
    static bool HandleGetServiceInfo(void* broker, RemotingServerContext& context);
    static bool HandleGetServiceInfoExt(void* broker, RemotingServerContext& context);
    static bool HandleGetServiceInfo5(void* broker, RemotingServerContext& context);

    const ServerSettings& settings;
    // Guarded by mutex.
    std::unordered_set<std::uint16_t> handlesInUse;
    std::unordered_map<ServiceProviderKey, ProviderEntry, ServiceProviderKey::Hash> serviceProviders;
    std::unordered_map<ServiceKey5, ServiceEntry, ServiceKey5::Hash> services;
    std::unordered_map<std::string, ApplicationEntry> applications;
    std::uint16_t nextHandle = 1;
    std::uint64_t nextSequence = 0;
    std::shared_ptr<RemotingMutexBase> mutex;
    RemotingServer* server;
    std::string ipcAddress;
    std::int32_t tcpPort;
};

} // namespace CommonRemoting
