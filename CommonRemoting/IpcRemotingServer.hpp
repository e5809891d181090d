#pragma once

#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/TcpSettings.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{

// The remoting server of every process: listens on "ipc://" and the
// application name and, with a local TCP port, on that port of the loopback
// address ("tcp://localhost:<port>"; -1 stands for 41121, 0 means none). In
// the main process it also hosts the IPC remoting broker with its invariant
// listeners ("ipc://*" and loopback TCP port 41120, added first) and lets its
// dispatch answer the broker commands on every listener. The loopback TCP
// listeners serve without authentication and accept only peers of this
// process's user or root.
//
// An owner calls: construct, Setup, RemotingServer::Start, ..., Close or
// destruction. The process's own service broker is a member and outlives the
// server part, which Close stops first.
class IpcRemotingServer : public RemotingServer
{
public:
    // The name is copied.
    IpcRemotingServer(const char* applicationName, std::int32_t localTcpPort, bool isMainProcess);
    // Close.
    ~IpcRemotingServer() override;

    // Sets up the server part with the process's own service broker, the
    // broker in the main process, and the listeners; the address of the IPC
    // settings is replaced by the application name (its backlog and session
    // time-out are used). False, with no listener of the process added, for a
    // name of 129 characters or more.
    bool Setup(const ServerSettings& serverSettings, const IpcSettings& ipcSettings);
    // Makes the broker, adds its invariant listeners and registers its
    // command handlers; false when it exists already or a handler could not be added.
    bool SetupIpcBroker();
    // Stops and closes the server part, then destroys the broker.
    void Close();

    // The addresses of the broker's invariant listeners, for a set-up that
    // follows (the system's are "*" and 41120; tests run brokers side by side).
    void SetInvariantAddresses(std::string ipcAddress, std::int32_t tcpPort);
    // Where the broker listens: the main process's own listeners, and the
    // address a child's broker proxy connects to.
    const std::string& GetInvariantIpcAddress() const noexcept { return this->invariantIpcAddress; }
    std::int32_t GetInvariantTcpPort() const noexcept { return this->invariantTcpPort; }

    // Null outside the main process and before SetupIpcBroker.
    IpcRemotingBroker* GetIpcBroker() const noexcept { return this->ipcBroker.get(); }
    RemotingServiceBroker& GetOwnServiceBroker() noexcept { return this->ownServiceBroker; }
    const std::string& GetApplicationName() const noexcept { return this->applicationName; }
    const IpcSettings& GetIpcSettings() const noexcept { return this->ipcSettings; }
    // Its port reads 41121 after a set-up with -1.
    const TcpSettings& GetLocalTcpSettings() const noexcept { return this->localTcpSettings; }
    bool IsMainProcess() const noexcept { return this->isMainProcess; }

    // Longest application name accepted.
    static constexpr std::size_t MaxApplicationNameLength = 128;

private:
    IpcSettings ipcSettings;
    TcpSettings localTcpSettings;
    RemotingServiceBroker ownServiceBroker;
    std::string applicationName;
    std::unique_ptr<IpcRemotingBroker> ipcBroker;
    bool isMainProcess;
    std::string invariantIpcAddress = IpcRemotingBroker::InvariantIpcAddress;
    std::int32_t invariantTcpPort = IpcRemotingBroker::InvariantLoalTcpPort;
};

} // namespace CommonRemoting
