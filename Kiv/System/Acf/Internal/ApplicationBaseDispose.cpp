#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Acf/Internal/DefaultLibraryManager.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Runtime/SignalHandler.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

#include <exception>

namespace Kiv::System::Acf::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogManager;

namespace
{

// Up to this many singletons are the framework's own at this point.
constexpr std::size_t ExpectedSingletons = 9;

} // namespace

bool ApplicationBase::Dispose()
{
    if (this->name.empty())
    {
        return true;
    }
    bool result = true;
    try
    {
        this->DisposeInternal();
    }
    catch (const Kiv::Exception& e)
    {
        this->LogFatal(String::Format("Exception occurs: {0}", e.ToString()));
        result = false;
    }
    catch (const std::exception& e)
    {
        this->LogFatal(String::Format("Exception occurs: {0}", e.what()));
        result = false;
    }
    catch (...)
    {
        this->LogFatal("Unspecified exception occurs.");
        result = false;
    }
    this->ReleaseShutdownEvent();
    this->DisposeCommons();
    this->name.clear();
    return result;
}

void ApplicationBase::DisposeInternal()
{
    this->DisposeSystemManager();
    if (Kiv::Singleton<Pm::ProcessManager>::IsCreated() && this->defaultLibraryManager)
    {
        this->defaultLibraryManager->TearDownDefaultComponents(Kiv::Singleton<Pm::ProcessManager>::GetInstance());
        this->defaultLibraryManager.reset();
    }
    this->DisposeNotificationManager();
    this->DisposeRemoting();
    this->DisposeCheckAppDomainSingletons();
    this->DisposeProcessManager();
}

void ApplicationBase::DisposeSystemManager()
{
    if (!Sm::SystemManager::IsCreated())
    {
        return;
    }
    // Dispose raises what the destroy phase or the stop of the processes
    // raised; the system manager is released all the same.
    struct Release
    {
        ~Release() { Sm::SystemManager::DisposeInstance(); }
    } release;
    Sm::SystemManager::GetInstance().Dispose();
}

void ApplicationBase::DisposeNotificationManager() const
{
    Nm::Internal::NotificationManagerSetup::Dispose();
}

void ApplicationBase::DisposeRemoting()
{
    if (Rsc::RscManager::IsCreated())
    {
        Rsc::RscManager::DisposeInstance();
    }
}

void ApplicationBase::DisposeProcessManager()
{
    if (Kiv::Singleton<Pm::ProcessManager>::IsCreated())
    {
        Kiv::Singleton<Pm::ProcessManager>::GetInstance().Dispose();
        // Withdraws the instance from the service (waiting for its calls) first.
        Pm::ProcessManager::DisposeInstance();
    }
}

void ApplicationBase::DisposeCheckAppDomainSingletons()
{
    if (Kiv::Singleton<AppDomain>::pInstance == nullptr)
    {
        return;
    }
    const std::vector<String> names = Kiv::Singleton<AppDomain>::GetInstance().GetSingletonsTypeName();
    if (names.size() <= ExpectedSingletons || !LogManager::IsCreated())
    {
        return;
    }
    LogFormat(ClassLogger::log, LogLevel::Debug,
        "Before unloading libraries: the following AppDomainSingletons were not disposed yet:");
    for (const String& typeName : names)
    {
        LogFormat(ClassLogger::log, LogLevel::Debug, "+ {}", typeName);
    }
    LogFormat(ClassLogger::log, LogLevel::Error, "The following AppDomainSingletons were not disposed yet but should:");
    for (const String& typeName : names)
    {
        if (typeName.StartsWith("Kiv::System") && !typeName.EndsWith("Application"))
        {
            LogFormat(ClassLogger::log, LogLevel::Error, "+ {}", typeName);
        }
    }
}

void ApplicationBase::DisposeCommons()
{
    this->signalHandler.reset();
    this->DisposeLogging();
    Commons::Environment::Dispose();
}

void ApplicationBase::DisposeLogging()
{
    LogManager::Dispose();
}

} // namespace Kiv::System::Acf::Internal
