#pragma once

#include "Kiv/System/Watchdog/Services/Internal/IWatchdogInfoService.hpp"

namespace Kiv::System::Watchdog::Services::Internal
{

// Forwards to the watchdog manager of the process, taken at each call.
class WatchdogInfoServiceImpl : public IWatchdogInfoService
{
public:
    WatchdogInfoServiceImpl() = default;
    ~WatchdogInfoServiceImpl() override = default;

    WatchdogStatusInfo GetWatchdogStatusInfo(std::uint32_t& rebootCount) override;
    void QuitWatchdog() override;
};

} // namespace Kiv::System::Watchdog::Services::Internal
