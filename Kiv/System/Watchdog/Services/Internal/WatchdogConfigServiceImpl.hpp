#pragma once

#include "Kiv/System/Watchdog/Services/Internal/IWatchdogConfigService.hpp"

namespace Kiv::System::Watchdog::Services::Internal
{

// Forwards to the watchdog manager of the process, taken at each call.
class WatchdogConfigServiceImpl : public IWatchdogConfigService
{
public:
    WatchdogConfigServiceImpl() = default;
    ~WatchdogConfigServiceImpl() override = default;

    WatchdogReadResult Read(WatchdogConfigId id) override;
    WatchdogConfigResult Write(WatchdogConfigId id, const Rsc::Services::RscVariant<512>& value) override;
};

} // namespace Kiv::System::Watchdog::Services::Internal
