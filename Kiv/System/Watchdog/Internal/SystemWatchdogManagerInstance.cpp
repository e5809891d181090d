#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerInstance.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/TypeName.hpp"

#include <mutex>
#include <thread>

namespace Kiv::System::Watchdog::Internal
{

namespace
{

std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SystemWatchdogManagerPrimary>& Current()
{
    static std::shared_ptr<SystemWatchdogManagerPrimary> current;
    return current;
}

void WaitAndDestroy(std::shared_ptr<SystemWatchdogManagerPrimary> manager)
{
    if (!manager)
    {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + SystemWatchdogManagerInstance::callsInFlightWait;
    while (manager.use_count() > 1)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // The last call to return frees it.
            using Log = Commons::Diagnostics::Logging::Loggable<SystemWatchdogManagerInstance>;
            Commons::Diagnostics::Logging::LogFormat(Log::GetLog(), Commons::Diagnostics::Logging::LogLevel::Warning,
                "watchdog manager: calls still run after {0} s; freed by the last of them",
                SystemWatchdogManagerInstance::callsInFlightWait.count());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

std::shared_ptr<SystemWatchdogManagerPrimary> SystemWatchdogManagerInstance::Acquire()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    if (!Current())
    {
        throw Kiv::Exception(
            "Singleton instance of type '{0}' was not created yet!", TypeName<SystemWatchdogManagerPrimary>());
    }
    return Current();
}

bool SystemWatchdogManagerInstance::IsCreated()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    return Current() != nullptr;
}

void SystemWatchdogManagerInstance::Replace(std::shared_ptr<SystemWatchdogManagerPrimary> manager)
{
    std::shared_ptr<SystemWatchdogManagerPrimary> former;
    {
        std::lock_guard<std::mutex> lock(InstanceMutex());
        former = std::exchange(Current(), std::move(manager));
    }
    WaitAndDestroy(std::move(former));
}

void SystemWatchdogManagerInstance::DisposeInstance()
{
    Replace(nullptr);
}

} // namespace Kiv::System::Watchdog::Internal
