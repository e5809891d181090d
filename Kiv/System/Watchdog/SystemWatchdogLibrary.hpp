#pragma once

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

namespace Kiv::System::Watchdog
{

// The library object of libKiv.System.Watchdog: one factory, for
// SystemWatchdogComponent.
class SystemWatchdogLibrary : public Acf::LibraryBase, public Kiv::Singleton<SystemWatchdogLibrary>
{
public:
    explicit SystemWatchdogLibrary(AppDomain& appDomain);
    ~SystemWatchdogLibrary() override = default;

    static BasicVersion GetLibraryVersion();
};

} // namespace Kiv::System::Watchdog
