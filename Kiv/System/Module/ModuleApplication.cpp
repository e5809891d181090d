#include "Kiv/System/Module/ModuleApplication.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Acf/Internal/Program.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace Kiv::System::Module
{

using Acf::Internal::ApplicationSetupKind;
using Acf::Internal::ProcessKind;

ModuleApplication::ModuleApplication(const char* name) : ApplicationBase(String(name), true)
{
}

ModuleApplication::~ModuleApplication() = default;

void ModuleApplication::SetupInternal()
{
    this->SetupBasicComponents(ApplicationSetupKind::Remoting | ApplicationSetupKind::NotificationManager
            | ApplicationSetupKind::ProcessManager,
        ProcessKind::Child);
}

void ModuleApplication::DisposeInternal()
{
    ApplicationBase::DisposeInternal();
}

int ModuleApplication::Run()
{
    Commons::Threading::ThreadSettings settings;
    settings.Name = frameworkThreadName;
    this->frameworkThread = std::make_unique<Commons::Threading::Thread>(
        Commons::Threading::Thread::Runner(&ModuleApplication::RunInternal), this, settings);
    this->frameworkThread->Start();
    return 0;
}

void ModuleApplication::RunInternal(void* argument)
{
    auto* application = static_cast<ModuleApplication*>(argument);
    while (!application->IsShutdownRequested())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(shutdownPollTime));
    }
    const bool disposed = application->Dispose();
    // The host program's own threads still run: exit() would run the
    // process's static destructors and atexit handlers under their feet, and
    // destroying this application would wait for this very thread. The
    // framework is disposed; what is left is to flush the standard streams
    // and end the process at once.
    std::fflush(nullptr);
    ::_exit(disposed ? 0 : 2);
}

} // namespace Kiv::System::Module
