#include "Kiv/System/Acf/Services/SystemManagerServiceImpl.hpp"

#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"

namespace Kiv::System::Acf::Services
{

using Acf::Internal::Sm::SystemManager;

void SystemManagerServiceImpl::Shutdown()
{
    const SystemManager::ServedCall call;
    call.GetManager().Shutdown();
}

std::vector<ComponentInfo> SystemManagerServiceImpl::GetComponentInfos()
{
    const SystemManager::ServedCall call;
    return call.GetManager().GetComponentInfos();
}

} // namespace Kiv::System::Acf::Services
