#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/ServiceId.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace CommonRemoting
{

class IpcForwardingConnection;
class IpcRemotingBrokerProxy;
class RemotingServerContext;
class RemotingServerSession;
class RemotingServiceBroker;

// The forwarding state of one outside session of the gateway: its own
// connections to the hosting processes (one per application) and, for every
// service it resolved through them, the connection that serves it and the
// service's names. Everything goes with the end point.
//
// Connections are shared between the two maps: a connection whose name entry
// was dropped after a failed reconnect lives on while services still refer to
// it, and is freed with the last reference.
//
// Used by its session's thread; the maps carry a lock of their own, since the
// session may be closed from the thread that stops the server.
class IpcLocalEndPoint : public CRemotingObject
{
public:
    explicit IpcLocalEndPoint(IpcRemotingBrokerProxy& brokerProxy);
    // Close, then the service entries go.
    ~IpcLocalEndPoint();
    IpcLocalEndPoint(const IpcLocalEndPoint&) = delete;
    IpcLocalEndPoint& operator=(const IpcLocalEndPoint&) = delete;

    // Disconnects every connection and empties the connections map.
    void Close();

    std::shared_ptr<IpcForwardingConnection> GetConnection(const std::string& applicationName);
    // Called only when the name has none.
    std::shared_ptr<IpcForwardingConnection> CreateConnection(const std::string& applicationName);
    std::shared_ptr<IpcForwardingConnection> GetOrCreateConnection(const std::string& applicationName);
    // Drops the name's entry; services resolved over the connection keep it.
    void RemoveConnection(const std::string& applicationName);

    bool ProcessInvokeServiceCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceProviderCommand(RemotingServerContext& context, RemotingServiceBroker* serviceBroker);
    bool ProcessGetServiceExtCommand(RemotingServerContext& context, RemotingServiceBroker* serviceBroker);
    bool ProcessGetServiceHandlesCommand(RemotingServerContext& context, RemotingServiceBroker* serviceBroker);

    // The names of a service resolved through this end point; false when none has the handles.
    bool TryGetServiceNames(const ServiceId& id, std::string& serviceProviderName, std::string& serviceName);
    std::size_t GetConnectionCount();
    std::size_t GetServiceCount();

private:
    struct ServiceConnection
    {
        std::shared_ptr<IpcForwardingConnection> connection;
        std::string serviceProviderName;
        std::string serviceName;
    };

    // A connected connection to the application, or null (logged) when its process is not alive.
    std::shared_ptr<IpcForwardingConnection> ConnectTo(const std::string& applicationName, const char* serviceName);
    // Lets the hosting process resolve the names; the handles are 0 when it could not.
    bool ResolveThrough(IpcForwardingConnection& connection, RemotingServerContext& context,
        const std::string& serviceProviderName, const std::string& serviceName, std::uint16_t& serviceProviderHandle,
        std::uint16_t& serviceHandle);
    void AddService(const ServiceId& id, const std::shared_ptr<IpcForwardingConnection>& connection,
        const std::string& serviceProviderName, const std::string& serviceName);

    IpcRemotingBrokerProxy& brokerProxy;
    std::mutex mapsMutex;
    // Guarded by mapsMutex.
    std::unordered_map<std::string, std::shared_ptr<IpcForwardingConnection>> connections;
    std::unordered_map<ServiceId, ServiceConnection, ServiceId::Hash> serviceConnections;
};

} // namespace CommonRemoting
