#include "Kiv/System/Acf/LibraryBase.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

#include <typeinfo>

namespace Kiv::System::Acf
{

LibraryBase::LibraryBase(AppDomain& appDomain, const BasicVersion& version) : version(version)
{
    // The first AppDomain stays the process's one.
    if (!Singleton<AppDomain>::IsCreated())
    {
        Singleton<AppDomain>::pInstance = &appDomain;
    }
    // A library loaded before logging is set up keeps its unbound log facade
    // (the log manager's own AssignAppDomain refuses an AppDomain without one).
    if (appDomain.FindSingleton(typeid(Commons::Diagnostics::Logging::LogManager)) != nullptr)
    {
        Commons::Diagnostics::Logging::LogManager::AssignAppDomain(appDomain);
    }
    Rsc::RscManager::AssignAppDomain(appDomain);
}

void LibraryBase::AddComponentFactoryMethod(
    const String& componentType, ComponentFactory::FactoryFunction factoryFunction)
{
    this->componentFactory.AddFactoryMethod(componentType, std::move(factoryFunction));
}

} // namespace Kiv::System::Acf
