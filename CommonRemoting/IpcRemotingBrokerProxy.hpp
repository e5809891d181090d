#pragma once

#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/RemotingClient.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// A process's client of the IPC remoting broker: registers the process, its
// service providers and its services, and finds out where the services of
// other processes live. In a child process it is a remoting client connected
// to the broker's invariant IPC address ("ipc://*"); in the main process its
// owner gives it the broker itself (SetLocalBroker, before Connect) and every
// operation calls the broker directly.
//
// The broker operations keep the broker's signatures. A refusal answers false
// (handle 0, an empty name); names longer than the commands' fields (127
// characters), and empty names where the commands need one, are refused
// without being sent. Operations on a proxy that is not connected throw
// CommonRemotingException.
//
// Locking: remote operations hold the client's lock for the whole request and
// response, so threads share the one broker connection one at a time; local
// operations rely on the broker's registry lock. Connect and Disconnect take
// no lock of the proxy.
class IpcRemotingBrokerProxy : public RemotingClient
{
public:
    // brokerAddress: the IPC socket name of the broker's invariant listener
    // (the system's is "*"; tests run brokers side by side).
    explicit IpcRemotingBrokerProxy(std::string brokerAddress = IpcRemotingBroker::InvariantIpcAddress);
    ~IpcRemotingBrokerProxy() override;

    // Not owned; set in the main process right after construction.
    void SetLocalBroker(IpcRemotingBroker* broker) noexcept { this->localBroker = broker; }
    IpcRemotingBroker* GetLocalBroker() const noexcept { return this->localBroker; }

    // A local broker is set or the client has a session.
    bool IsConnected() const;
    // Nothing with a local broker; otherwise one attempt to connect to the
    // broker's IPC address (within the client's connect time-out). Throws
    // "Could not connect to IPC Remoting Broker using invariant IPC address:<address>".
    void Connect();
    // Closes the client's session (with Disconnect) when there is one.
    void Disconnect();

    bool RegisterApplication(const std::string& applicationName, std::int32_t port);
    // True when a handle other than 0 was obtained, also for a provider the
    // broker knew already.
    bool RegisterServiceProvider(const std::string& serviceProviderName, const std::string& applicationName,
        std::uint16_t& serviceProviderHandle);
    bool RegisterService(const ServiceKey5& key, const std::string& applicationName);
    bool GetServiceProviderHandle(const std::string& serviceProviderName, const std::string& applicationName,
        std::uint16_t& serviceProviderHandle);
    bool GetServiceInfo(const ServiceKey5& key, IpcServiceInfo& info);
    bool GetServiceInfo(const ServiceKey& key, IpcServiceInfo& info);
    bool GetServiceInfoExt(const ServiceKey& key, IpcServiceInfoExt& info);

    const std::string& GetBrokerAddress() const noexcept { return this->brokerAddress; }

private:
    // Throws unless connected.
    void RequireConnected(const char* message) const;
    // Runs the command over the connection; false when it could not be
    // processed. Throws when the session is gone.
    bool Send(RemotingCommandBase& command);

    IpcRemotingBroker* localBroker = nullptr;
    std::string brokerAddress;
};

} // namespace CommonRemoting
