#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/IForwardedServiceDirectory.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace CommonRemoting
{

class IpcLocalEndPoint;
class IpcRemotingBrokerProxy;
class RemotingServiceBroker;

// The last sink of the gateway's chain: resolves what the gateway's own
// dispatch does not know through the IPC broker and the process that hosts
// the service, and relays the invocations of such services to that process.
// Every outside session that resolves a service this way gets its own
// forwarding state (IpcLocalEndPoint), released when the session closes.
//
// The sink is shared by the gateway's connection threads: the end point map
// is guarded by a mutex held only while the map is read or changed. A request
// pins its end point, so a session closed by another thread meanwhile frees
// it only when the request is done.
class IpcForwardingSink : public ChannelSinkBase, public IForwardedServiceDirectory
{
public:
    // Neither is owned; both outlive the sink. Without a broker proxy nothing is forwarded.
    IpcForwardingSink(Channel& channel, RemotingServiceBroker* serviceBroker, IpcRemotingBrokerProxy* brokerProxy);
    // Closes every end point.
    ~IpcForwardingSink() override;

    // Answers invocations and the resolutions of services and providers; it
    // does not pass requests on. Any other command: false.
    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override;
    // False when the session has no forwarding state.
    bool ProcessInvokeServiceCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceExtCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceProviderCommand(RemotingServerSession& session, RemotingServerContext& context);
    bool ProcessGetServiceHandlesCommand(RemotingServerSession& session, RemotingServerContext& context);
    // Drops the session's forwarding state, then passes the call on.
    void CloseSession(RemotingServerSession& session) override;

    // Null when the session has none.
    std::shared_ptr<IpcLocalEndPoint> GetEndPoint(std::uint32_t sessionId);
    // Null without a broker proxy.
    std::shared_ptr<IpcLocalEndPoint> GetOrCreateEndPoint(std::uint32_t sessionId);
    std::size_t GetEndPointCount();

    bool TryGetForwardedServiceNames(std::uint32_t sessionId, std::uint16_t serviceProviderHandle,
        std::uint16_t serviceHandle, std::string& serviceProviderName, std::string& serviceName) const override;

private:
    mutable std::mutex endPointsMutex;
    // Guarded by endPointsMutex.
    std::unordered_map<std::uint32_t, std::shared_ptr<IpcLocalEndPoint>> endPoints;
    RemotingServiceBroker* serviceBroker;
    IpcRemotingBrokerProxy* brokerProxy;
};

} // namespace CommonRemoting
