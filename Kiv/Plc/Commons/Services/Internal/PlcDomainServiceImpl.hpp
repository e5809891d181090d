#pragma once

#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainService.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

// Registers components and condition providers of other processes in the
// shared data of the foreground PLC domain. Stateless. Served only to the
// system's own processes.
class PlcDomainServiceImpl : public IPlcDomainService
{
public:
    static constexpr const char* serviceName = "Kiv.Plc.Commons.Services.Internal.IPlcDomainService";

    void RegisterPlcComponent(const Kiv::System::Rsc::Services::RscString<512>& componentName) override;
    void RegisterPlcConditionProvider(const Kiv::System::Rsc::Services::RscString<512>& componentName) override;
};

} // namespace Kiv::Plc::Commons::Services::Internal
