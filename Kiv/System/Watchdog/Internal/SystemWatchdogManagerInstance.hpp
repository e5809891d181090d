#pragma once

#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerPrimary.hpp"

#include <chrono>
#include <memory>
#include <utility>

namespace Kiv::System::Watchdog::Internal
{

// The process's one watchdog manager. Remote calls pin it for the length of
// a call, so that Dispose, which withdraws it first, frees it only after the
// calls in flight have returned.
class SystemWatchdogManagerInstance
{
public:
    static constexpr std::chrono::seconds callsInFlightWait{10};

    SystemWatchdogManagerInstance() = delete;

    // A manager that exists already is replaced (and disposed).
    template <class... Args>
    static SystemWatchdogManagerPrimary& CreateInstance(Args&&... args)
    {
        auto created = std::make_shared<SystemWatchdogManagerPrimary>(std::forward<Args>(args)...);
        Replace(created);
        return *created;
    }
    // The manager, pinned; raises "Singleton instance of type '{0}' was not
    // created yet!" without one.
    static std::shared_ptr<SystemWatchdogManagerPrimary> Acquire();
    static SystemWatchdogManagerPrimary& GetInstance() { return *Acquire(); }
    static bool IsCreated();
    // Withdraws the manager, waits (bounded) for calls that still hold it,
    // then destroys it.
    static void DisposeInstance();

private:
    static void Replace(std::shared_ptr<SystemWatchdogManagerPrimary> manager);
};

} // namespace Kiv::System::Watchdog::Internal
