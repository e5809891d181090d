#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Benchmarks
{

CoreEnvironment::CoreEnvironment()
{
    if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        this->ownsAppDomain = true;
    }
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
}

CoreEnvironment::~CoreEnvironment()
{
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    if (this->ownsAppDomain)
    {
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
}

} // namespace Kiv::System::Commons::Benchmarks
