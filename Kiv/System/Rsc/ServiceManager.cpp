#include "Kiv/System/Rsc/ServiceManager.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"

namespace Kiv::System::Rsc
{

namespace
{

// The AppDomain's read lock is held only for its own lookup.
Internal::RscServiceManager& GetManager()
{
    return Internal::RscServiceManager::GetInstance();
}

} // namespace

void ServiceManager::PublishService(const char* serviceProviderName, const char* serviceName,
    Services::IRscServiceFactory& factory)
{
    GetManager().PublishService(serviceProviderName, serviceName, factory);
}

void ServiceManager::PublishService(const char* serviceProviderName, const char* serviceName,
    CommonRemoting::IServiceFactory& factory)
{
    GetManager().PublishRemotingService(serviceProviderName, serviceName, factory);
}

void ServiceManager::PublishComponentService(const char* serviceProviderName, const char* serviceName,
    Services::IRscServiceFactory* factory)
{
    // The factory is the manager's from the call on; without a manager it
    // would leak.
    std::unique_ptr<Services::IRscServiceFactory> owned(factory);
    Internal::RscServiceManager& manager = GetManager();
    manager.PublishComponentService(serviceProviderName, serviceName, owned.release());
}

void ServiceManager::PublishRemotingServiceProvider(CommonRemoting::CRemotingServiceProviderBase* provider)
{
    Internal::RscServiceManager& manager = GetManager();
    if (provider == nullptr)
    {
        throw Commons::ArgumentNullException(Commons::ArgumentNullException::defaultMessage, "provider");
    }
    manager.PublishRemotingServiceProvider(provider->GetName(), provider);
}

Services::IRscService* ServiceManager::GetService(const char* serviceProviderName,
    Services::IRscServiceProxyFactory& factory)
{
    return GetManager().GetService(serviceProviderName, factory);
}

CommonRemoting::IService* ServiceManager::GetService(const char* serviceProviderName,
    CommonRemoting::IServiceProxyFactory& factory)
{
    return GetManager().GetService(serviceProviderName, factory);
}

} // namespace Kiv::System::Rsc
