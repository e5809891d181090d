#include "Kiv/System/Acf/Services/SystemManagerServiceImpl.hpp"

#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"

namespace Kiv::System::Acf::Services
{

using Acf::Internal::Sm::SystemManager;

void SystemManagerServiceImpl::Shutdown()
{
    SystemManager::GetInstance().Shutdown();
}

std::vector<ComponentInfo> SystemManagerServiceImpl::GetComponentInfos()
{
    return SystemManager::GetInstance().GetComponentInfos();
}

} // namespace Kiv::System::Acf::Services
