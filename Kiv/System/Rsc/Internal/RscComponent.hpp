#pragma once

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Rsc/Internal/Config/RscConfiguration.hpp"

#include <cstdint>

namespace CommonRemoting
{
class Channel;
}

namespace Kiv::System::Rsc::Internal
{

// The transport objects of a process's remote service calls: its settings,
// its remoting server (which in the main process hosts the IPC broker) and
// the process's client channel. The owner calls: construct, LoadSettings,
// Setup, ..., Dispose or destruction.
//
// The server's broker addresses are taken from the settings in every
// process: the main process's broker listens there and every other process's
// service manager finds it there.
//
// Used on the host's set-up thread only; the server serves on its own threads.
class RscComponent : private Kiv::System::Commons::Diagnostics::Logging::Loggable<RscComponent>
{
public:
    // The server keeps a pointer to the process name, which lives as long as it.
    RscComponent(const String& processName, std::int32_t localTcpPort, bool mainProcess);
    // Dispose; never throws.
    ~RscComponent();

    RscComponent(const RscComponent&) = delete;
    RscComponent& operator=(const RscComponent&) = delete;

    // An empty path keeps the defaults without a word; a file that cannot be
    // opened keeps them with a Warning. A document that is not valid raises
    // the configuration document's InvalidConfigException with the
    // XmlException inside; the values read before the error stay.
    void LoadSettings(const String& path);
    // Sets up and starts the server and creates the process's client channel
    // unless the process has one: InvalidOperationException "Could not setup
    // remoting server" or "Could not start remoting server", or
    // CommonRemotingException "Client channel was not set or created yet".
    void Setup();
    // The channel through which every RemotingClient of the process connects.
    static void AssignClientChannel(CommonRemoting::Channel* channel);
    // Stops and closes the server and releases the transport's platform
    // layer when Setup prepared it; a second call does nothing.
    void Dispose();

    CommonRemoting::IpcRemotingServer& GetRemotingServer() noexcept { return this->remotingServer; }
    Config::RscConfiguration& GetConfiguration() noexcept { return this->configuration; }
    // Null until Setup has created it.
    CommonRemoting::Channel* GetClientChannel() const noexcept { return this->clientChannel; }
    const String& GetProcessName() const noexcept { return this->processName; }
    std::int32_t GetLocalTcpPort() const noexcept { return this->localTcpPort; }

private:
    String processName;
    std::int32_t localTcpPort;
    CommonRemoting::IpcRemotingServer remotingServer;
    Config::RscConfiguration configuration;
    CommonRemoting::Channel* clientChannel = nullptr;
    bool platformSetUp = false;
};

} // namespace Kiv::System::Rsc::Internal
