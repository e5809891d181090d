#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace CommonRemoting
{
class CRemotingServiceProviderBase;
class IService;
class IServiceFactory;
class IServiceProxyFactory;
class IpcRemotingBrokerProxy;
class IpcRemotingServer;
class RemotingClient;
class RemotingServiceBroker;
} // namespace CommonRemoting

namespace Kiv::System::Rsc::Services
{
class IRscAuthorizator;
class IRscService;
class IRscServiceFactory;
class IRscServiceProxyFactory;
class RscClient;
} // namespace Kiv::System::Rsc::Services

namespace Kiv::System::Rsc::Internal::Remoting
{
class RscServiceProviderAdapter;
}

namespace Kiv::System::Rsc::Internal
{

// The registry of the remote services of this process: components publish
// service factories under a provider name and a service name, and look
// services up by those names. A service of this process is created anew on
// every lookup, without marshalling; a service of another process is found
// through the IPC broker of the main process and reached over one connection
// per application, opened on the first lookup and shared by later ones.
// Publishing also registers the service (and on first use its provider) at
// the broker and with this process's transport, which then serves the calls
// of other processes through the provider adapters.
//
// RSC services (generated factories) and plain transport services have
// separate tables. Names are used exactly as given; each takes at most 127
// characters, the room of the transport's name fields.
//
// Locking:
// - tablesLock guards both service tables and the broker proxy pointer:
//   lookups read under it shared, publishing and Dispose change them under it
//   exclusively. It is held only for the table work itself, never while a
//   factory creates an object or the broker or a provider is called, so an
//   implementation may look services up (or publish) while it is created.
// - publishMutex (recursive) serialises whole publish operations and
//   SetAuthorizator (the broker registrations and the provider creation of
//   one name must not interleave) and guards the owned factories and the
//   adapter list. Taken before tablesLock, never while holding it.
// - connectionsMutex (recursive) guards both connection maps; a connection is
//   opened while it is held, so a second caller for the same application
//   waits and then finds it. Never held together with tablesLock, nor while
//   waiting for a client's call transaction (to reconnect a lost entry or to
//   close one): a call in flight may wait for a look-up of this process made
//   by a process it calls.
// - The broker proxy serialises its own requests; a request holds a shared
//   owner of it, so Dispose never frees it under a running request. The
//   authorizator is atomic.
class RscServiceManager : public Kiv::AppDomainSingleton<RscServiceManager>,
                          private Kiv::System::Commons::Diagnostics::Logging::Loggable<RscServiceManager>
{
public:
    // Names take at most this many bytes with their terminating zero.
    static constexpr std::int32_t MaxServiceProviderNameLength = 128;
    static constexpr std::int32_t MaxServiceNameLength = 128;

    // Connects to the IPC broker (the server's own broker in the main process,
    // its invariant IPC address otherwise) and, with a local TCP port other
    // than 0, registers the process with that port there. A transport failure
    // becomes RscException with the transport's code and message. The server
    // is not owned and must outlive the manager.
    RscServiceManager(const String& processName, int localTcpPort, CommonRemoting::IpcRemotingServer* server);
    // Dispose; no exception leaves it.
    ~RscServiceManager();

    RscServiceManager(const RscServiceManager&) = delete;
    RscServiceManager& operator=(const RscServiceManager&) = delete;

    // An RSC service; an empty provider name stands for the process name. The
    // factory stays the caller's and must outlive the manager.
    void PublishService(const char* serviceProviderName, const char* serviceName,
        Services::IRscServiceFactory& factory);
    // A plain transport service; the factory stays the caller's.
    void PublishRemotingService(const char* serviceProviderName, const char* serviceName,
        CommonRemoting::IServiceFactory& factory);
    // As PublishService; the manager owns the factory from here on, also when
    // publishing fails.
    void PublishComponentService(const char* serviceProviderName, const char* serviceName,
        Services::IRscServiceFactory* factory);
    // A complete transport provider with all its services. Once published it
    // belongs to the transport's service broker; when publishing fails before
    // that, it stays the caller's.
    void PublishRemotingServiceProvider(const char* serviceProviderName,
        CommonRemoting::CRemotingServiceProviderBase* provider);

    // Make a service known to the transport and the broker; called by the
    // publish operations with the names stored in the tables.
    void RegisterService(const char* serviceProviderName, const char* serviceName,
        Services::IRscServiceFactory* factory);
    void RegisterService(const char* serviceProviderName, const char* serviceName,
        CommonRemoting::IServiceFactory* factory);
    // Registers one service of a published provider at the broker; the
    // context is the manager.
    static void RegisterServiceCallback(void* context, const char* serviceProviderName, const char* serviceName);

    // A new object that the caller owns, or null when this process does not
    // publish the service.
    Services::IRscService* GetLocalRscService(const char* serviceProviderName, const char* serviceName);
    CommonRemoting::IService* GetLocalRemotingService(const char* serviceProviderName, const char* serviceName);

    // The connection to the named application, opened on first use and
    // connected again in place when it was lost; a failed connection throws
    // the transport's exception and enters nothing.
    Services::RscClient* GetOrCreateRscConnection(const char* applicationName);
    CommonRemoting::RemotingClient* GetOrCreateRemotingConnection(const char* applicationName);

    // A new implementation object (this process) or proxy (other process)
    // that the caller owns; null when nobody offers the service or it could
    // not be reached (logged). Argument errors reach the caller.
    Services::IRscService* GetService(const char* serviceProviderName, Services::IRscServiceProxyFactory& factory);
    CommonRemoting::IService* GetService(const char* serviceProviderName,
        CommonRemoting::IServiceProxyFactory& factory);

    // Not owned; handed to every provider adapter and to the factories of
    // services created inside the process from now on.
    void SetAuthorizator(Services::IRscAuthorizator* authorizator);
    Services::IRscAuthorizator* GetAuthorizator() const noexcept { return this->authorizator.load(); }

    // Closes every connection (with the disconnect command first when asked)
    // and forgets it. Calls of proxies obtained before fail with the
    // transport's not-connected exception.
    void CloseAllClients(bool sendDisconnect);
    // Disconnects from the broker and drops every connection.
    void Dispose();

    const String& GetProcessName() const noexcept { return this->processName; }

private:
    // Byte-wise order; found by a plain text without a copy of it.
    template <typename Factory>
    using ServiceMap = std::map<String, Factory*, std::less<>>;
    // Provider name -> its services. Node-based: the stored names keep their address.
    template <typename Factory>
    using ServiceTable = std::map<String, ServiceMap<Factory>, std::less<>>;

    // The publishing both publish operations share once their names are
    // checked for presence: the lengths checked, the service entered in the
    // table (ArgumentException when the provider has it yet) and registered
    // under the names stored there.
    template <typename Factory>
    void PublishInTable(ServiceTable<Factory>& table, const char* serviceProviderName, const char* serviceName,
        Factory& factory);
    // The factory the table holds for the names; null when it holds none or a
    // name is null. Factories are never removed: the pointer stays valid
    // without the lock.
    template <typename Factory>
    Factory* FindInTable(
        const ServiceTable<Factory>& table, const char* serviceProviderName, const char* serviceName) const;
    // Throws ArgumentException for a name of more than 127 characters.
    static void CheckNameLength(const char* parameterName, const char* name, std::int32_t maxLength);
    static bool IsEmpty(const char* name, std::int32_t maxLength);
    // The broker proxy, kept alive for the caller's request; throws
    // CommonRemotingException after Dispose.
    std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> GetBrokerProxy() const;
    // Registers the provider at the broker for this process; throws
    // "Could not register service provider '{0}'" when the broker refuses.
    std::uint16_t RegisterServiceProviderAtBroker(const char* serviceProviderName);
    // Throws "Could not register service: {0}" when the broker refuses.
    void RegisterServiceAtBroker(const char* serviceProviderName, const char* serviceName);
    // A new client connected to the application (the transport's exception
    // when that fails).
    static std::shared_ptr<CommonRemoting::RemotingClient> Connect(const char* applicationName);
    // The RSC connection to the application, made
    // (with its entry in the remoting connections) when there is none.
    std::shared_ptr<Services::RscClient> GetOrCreateSharedRscConnection(const char* applicationName);
    // Without connectionsMutex: connects the client of an entry again when its
    // connection was closed (a failed call, the other side) or is out of step,
    // and counts that as a reconnect of the client. The transport's exception
    // when the connect fails; the entry stays for the next attempt.
    void ReconnectIfLost(Services::RscClient& client, const char* applicationName);
    // Takes both connection tables out and closes every RSC client for good
    // (and, when asked, every plain client) outside connectionsMutex.
    void CloseConnections(bool sendDisconnect, bool closeRemotingClients);
    // The transport's service broker of the server.
    CommonRemoting::RemotingServiceBroker& GetServiceBroker();
    // Where another process offers the service: its application name and the
    // provider handle there; false (logged at Debug) when the broker knows none.
    bool FindRemoteService(const char* serviceProviderName, const char* serviceName, String& applicationName,
        std::uint16_t& serviceProviderHandle, bool logUnknownProvider);

    // Guarded by connectionsMutex.
    std::map<String, std::shared_ptr<CommonRemoting::RemotingClient>, std::less<>> remotingConnections;
    // Guarded by tablesLock.
    ServiceTable<CommonRemoting::IServiceFactory> remotingServices;
    // Guarded by publishMutex.
    std::vector<std::shared_ptr<Services::IRscServiceFactory>> ownedFactories;
    // Guarded by tablesLock.
    ServiceTable<Services::IRscServiceFactory> rscServices;
    // Guarded by publishMutex; not owned (the transport's service broker owns them).
    std::vector<Remoting::RscServiceProviderAdapter*> providerAdapters;
    // Guarded by connectionsMutex. Each shares the client of its application
    // in remotingConnections; a lookup holds a shared owner while it uses one.
    std::map<String, std::shared_ptr<Services::RscClient>, std::less<>> rscConnections;
    String processName;
    std::int32_t localTcpPort;
    Kiv::System::Commons::Threading::Mutex connectionsMutex{true};
    mutable std::shared_mutex tablesLock;
    std::recursive_mutex publishMutex;
    CommonRemoting::IpcRemotingServer* server;
    // Guarded by tablesLock (the pointer, not the proxy); null after Dispose.
    std::shared_ptr<CommonRemoting::IpcRemotingBrokerProxy> brokerProxy;
    std::atomic<Services::IRscAuthorizator*> authorizator{nullptr};
};

} // namespace Kiv::System::Rsc::Internal
