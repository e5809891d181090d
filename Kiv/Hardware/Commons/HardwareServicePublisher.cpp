#include "Kiv/Hardware/Commons/HardwareServicePublisher.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

namespace Kiv::Hardware::Commons
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

bool HardwareServicePublisher::PublishIfEnabled(const Modules::IHardwareModule* module, const char* serviceName,
    System::Rsc::Services::IRscServiceFactory& factory)
{
    if (module == nullptr || !module->IsEnabled())
    {
        LogFormat(GetLog(), LogLevel::Info, "Service '{0}' not published: its module is {1}", serviceName,
            module == nullptr ? "absent" : "not enabled");
        return false;
    }
    System::Rsc::ServiceManager::PublishService(serviceProviderName, serviceName, factory);
    LogFormat(GetLog(), LogLevel::Info, "Service '{0}' published", serviceName);
    return true;
}

} // namespace Kiv::Hardware::Commons
