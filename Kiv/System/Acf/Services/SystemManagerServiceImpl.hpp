#pragma once

#include "Kiv/System/Acf/Services/ISystemManagerService.hpp"

namespace Kiv::System::Acf::Services
{

// The public system manager service: forwards to the system manager of the
// main process (Singleton<SystemManager>, looked up at each call; in any
// other process the look-up fails with the singleton's error).
class SystemManagerServiceImpl : public ISystemManagerService
{
public:
    static constexpr const char* serviceName = "Kiv.System.Acf.Services.ISystemManagerService";

    SystemManagerServiceImpl() = default;
    ~SystemManagerServiceImpl() override = default;

    void Shutdown() override;
    std::vector<ComponentInfo> GetComponentInfos() override;
};

} // namespace Kiv::System::Acf::Services
