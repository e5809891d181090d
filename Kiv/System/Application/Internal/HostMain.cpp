#include "Kiv/System/Application/Internal/HostMain.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Internal/Program.hpp"
#include "Kiv/System/Application/Internal/MainApplication.hpp"
#include "Kiv/System/Commons/Environment.hpp"

#include <exception>

namespace Kiv::System::Application::Internal
{

using Acf::Internal::Program;

namespace
{

// The restart is outside the guarded block of the host: a failure here must
// still let the old process end, and never starts a second new process.
void Restart(int argc, const char* const* argv)
{
    try
    {
        Commons::Environment::Setup();
        Program::StartProcess(argc, argv);
    }
    catch (Kiv::Exception& e)
    {
        Program::Log("Restart failed: {0}", e);
    }
    catch (std::exception& e)
    {
        Program::Log("Restart failed: {0}", e);
    }
    catch (...)
    {
        Program::Log("Restart failed.");
    }
    try
    {
        Commons::Environment::Dispose();
    }
    catch (...)
    {
    }
}

} // namespace

int HostMain(int argc, const char* const* argv, Commons::Diagnostics::Logging::LogLevel defaultLogLevel)
{
    int exitStatus = 0;
    bool restart = false;
    try
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        MainApplication& application = Kiv::Singleton<MainApplication>::CreateInstance();
        (void)Kiv::Singleton<Kiv::AppDomain>::GetInstance();
        exitStatus = application.Main(argc, argv, defaultLogLevel);
        restart = application.IsRestartRequested();
        if (!application.Dispose() && exitStatus == 0)
        {
            exitStatus = 2;
        }
    }
    catch (Kiv::BasicString<char>& text)
    {
        Program::Log("Exception occurs: {0}", text);
        exitStatus = 1;
    }
    catch (Kiv::Exception& e)
    {
        Program::Log("Exception occurs: {0}", e);
        exitStatus = 1;
    }
    catch (std::exception& e)
    {
        Program::Log("Exception occurs: {0}", e);
        exitStatus = 1;
    }
    catch (...)
    {
        Program::Log("Unknown exception occurs.");
        exitStatus = 1;
    }
    if (restart)
    {
        Restart(argc, argv);
    }
    Kiv::Singleton<MainApplication>::DisposeInstance();
    Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    return exitStatus;
}

} // namespace Kiv::System::Application::Internal
