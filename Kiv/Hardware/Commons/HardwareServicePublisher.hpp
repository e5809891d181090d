#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::System::Rsc::Services
{
class IRscServiceFactory;
}

namespace Kiv::Hardware::Commons
{

// Publishes an area's service only for a module that exists and is enabled,
// under the framework's provider "Kiv".
class HardwareServicePublisher : private System::Commons::Diagnostics::Logging::Loggable<HardwareServicePublisher>
{
public:
    static constexpr const char* serviceProviderName = "Kiv";

    // True when published; a module that is null or not enabled publishes
    // nothing (logged at Info).
    static bool PublishIfEnabled(const Modules::IHardwareModule* module, const char* serviceName,
        System::Rsc::Services::IRscServiceFactory& factory);
};

} // namespace Kiv::Hardware::Commons
