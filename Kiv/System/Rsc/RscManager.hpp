#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <memory>

namespace Kiv
{
class AppDomain;
}

namespace CommonRemoting
{
class Channel;
class IpcRemotingServer;
struct ServerSettings;
} // namespace CommonRemoting

namespace Kiv::System::Rsc
{

namespace Internal
{
class RscComponent;
}

// The per-process runtime of remote service calls, held by the process's
// AppDomain: it reads the RSC settings, sets up and starts the process's
// remoting server (in the main process with the IPC broker), creates the
// process's client channel and enters the service manager into the AppDomain.
//
// The host creates it early on its set-up thread and destroys it
// (DisposeInstance) after every component is gone and the client connections
// are closed. Not changed after construction: its accessors need no lock.
class RscManager : public Kiv::AppDomainSingleton<RscManager>,
                   private Kiv::System::Commons::Diagnostics::Logging::Loggable<RscManager>
{
public:
    // Port: -1 for the main process's default 41121, 0 for no TCP listener.
    // A failure of any step leaves nothing in the AppDomain and nothing
    // running; a second instance is refused before anything is made.
    static RscManager& CreateInstance(
        const String& processName, std::int32_t localTcpPort, const String& settingsPath, bool mainProcess);

    RscManager(const String& processName, std::int32_t localTcpPort, const String& settingsPath, bool mainProcess);
    // Stops serving, removes the service manager from the AppDomain, then
    // closes the server; never throws.
    ~RscManager();

    RscManager(const RscManager&) = delete;
    RscManager& operator=(const RscManager&) = delete;

    // Makes the client channel of the RSC manager that the domain holds the
    // transport's client channel; nothing when it holds none. Library objects
    // call it with the AppDomain they receive at loading.
    static void AssignAppDomain(Kiv::AppDomain& domain);

    CommonRemoting::IpcRemotingServer* GetRemotingServer() const noexcept;
    CommonRemoting::ServerSettings* GetServerSettings() const noexcept;
    // InvalidOperationException "Client channel was not created yet." while there is none.
    CommonRemoting::Channel* GetClientChannel() const;

private:
    std::shared_ptr<Internal::RscComponent> component;
};

} // namespace Kiv::System::Rsc
