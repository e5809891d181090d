#pragma once

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"

#include <memory>

namespace Kiv::System::Commons::Threading
{
class Thread;
}

namespace Kiv::System::Module
{

// The application of a process whose program is not the system's runtime
// host: set up like a child process of the system (remoting, notification
// manager and process manager), it runs beside the host program's own
// threads. Run returns at once; the thread "ModuleApplication" waits for the
// shut-down request of the system, disposes of the framework and ends the
// process with status 0.
class ModuleApplication : public Acf::Internal::ApplicationBase, public Kiv::Singleton<ModuleApplication>
{
public:
    static constexpr const char* frameworkThreadName = "ModuleApplication";
    // Milliseconds between two looks at the shut-down flag.
    static constexpr std::uint32_t shutdownPollTime = 100;

    explicit ModuleApplication(const char* name);
    ~ModuleApplication() override;

    // Starts the framework thread; 0.
    int Run() override;
    // The framework thread's body; argument: the application.
    static void RunInternal(void* argument);

protected:
    void SetupInternal() override;
    void DisposeInternal() override;

private:
    std::unique_ptr<Commons::Threading::Thread> frameworkThread;
};

} // namespace Kiv::System::Module
