#pragma once

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/RscServiceProxyFactoryOf.hpp"
#include "Kiv/System/Rsc/Services/IRscService.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxyFactory.hpp"
#include "Kiv/TypeName.hpp"

#include <memory>

namespace CommonRemoting
{
class CRemotingServiceProviderBase;
class IService;
class IServiceFactory;
class IServiceProxyFactory;
} // namespace CommonRemoting

namespace Kiv::System::Rsc::Services
{
class IRscServiceFactory;
}

namespace Kiv::System::Rsc
{

// The process's service manager for every component: offer services by name
// and obtain them by name, whether they live in this process or in another
// one of the system. Each operation forwards to the Internal::RscServiceManager
// in the process's AppDomain; without one it throws Kiv::Exception ("AppDomain
// Singleton instance of type '...' was not created yet!").
//
// Typed lookups name the service interface; its generated proxy factory comes
// from RscServiceProxyFactoryOf<TService> or is given as second argument:
//
//     auto files = ServiceManager::GetService<IFileService>();            // the factory's provider
//     auto other = ServiceManager::GetService<IDispatcherService, DispatcherServiceProxyFactory>("Child");
class ServiceManager
{
public:
    ServiceManager() = delete;

    static void PublishService(const char* serviceProviderName, const char* serviceName,
        Services::IRscServiceFactory& factory);
    static void PublishService(const char* serviceProviderName, const char* serviceName,
        CommonRemoting::IServiceFactory& factory);
    // The manager takes ownership of the factory, also when publishing fails.
    static void PublishComponentService(const char* serviceProviderName, const char* serviceName,
        Services::IRscServiceFactory* factory);
    // Under the provider's own name; once published the provider belongs to
    // the transport.
    static void PublishRemotingServiceProvider(CommonRemoting::CRemotingServiceProviderBase* provider);

    // A new object that the caller owns, or null.
    static Services::IRscService* GetService(const char* serviceProviderName,
        Services::IRscServiceProxyFactory& factory);
    static CommonRemoting::IService* GetService(const char* serviceProviderName,
        CommonRemoting::IServiceProxyFactory& factory);

    // False (service left unchanged) when nobody offers the service;
    // InvalidCastException when the object found is not a TService.
    template <class TService, class TProxyFactory = typename RscServiceProxyFactoryOf<TService>::Type>
    static bool TryGetService(const char* serviceProviderName, std::shared_ptr<TService>& service)
    {
        Services::IRscServiceProxyFactory& factory = TProxyFactory::GetInstance();
        std::unique_ptr<Services::IRscService> found(GetService(serviceProviderName, factory));
        if (found == nullptr)
        {
            return false;
        }
        auto* typed = dynamic_cast<TService*>(found.get());
        if (typed == nullptr)
        {
            throw Commons::InvalidCastException("The service does not implement service interface '{0}'.",
                factory.GetServiceName());
        }
        found.release();
        service = std::shared_ptr<TService>(typed);
        return true;
    }

    // InvalidOperationException when nobody offers the service.
    template <class TService, class TProxyFactory = typename RscServiceProxyFactoryOf<TService>::Type>
    static std::shared_ptr<TService> GetService(const char* serviceProviderName)
    {
        std::shared_ptr<TService> service;
        if (!TryGetService<TService, TProxyFactory>(serviceProviderName, service))
        {
            throw Commons::InvalidOperationException("Could not retrieve service '{0}' from service provider '{1}'.",
                TypeName<TService>(), serviceProviderName != nullptr ? serviceProviderName : "");
        }
        return service;
    }

    // Under the provider name of the service's proxy factory, which must not
    // be empty.
    template <class TService, class TProxyFactory = typename RscServiceProxyFactoryOf<TService>::Type>
    static std::shared_ptr<TService> GetService()
    {
        Services::IRscServiceProxyFactory& factory = TProxyFactory::GetInstance();
        const char* serviceProviderName = factory.GetServiceProviderName();
        if (serviceProviderName == nullptr || serviceProviderName[0] == '\0')
        {
            throw Commons::ArgumentException::Create("TService", String(factory.GetServiceName()),
                "Service does not specify a service provider");
        }
        return GetService<TService, TProxyFactory>(serviceProviderName);
    }
};

} // namespace Kiv::System::Rsc
