#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxyFactory.hpp"

namespace Kiv::System::Rsc::Services
{

// The names every generated proxy factory carries; fixed at construction.
class RscServiceProxyFactoryBase : public IRscServiceProxyFactory
{
public:
    const char* GetServiceName() const override { return serviceName.c_str(); }
    const char* GetServiceProviderName() const override { return serviceProviderName.c_str(); }

protected:
    RscServiceProxyFactoryBase(const char* serviceName, const char* serviceProviderName)
        : serviceName(serviceName), serviceProviderName(serviceProviderName)
    {
    }

private:
    String serviceName;
    String serviceProviderName;
};

} // namespace Kiv::System::Rsc::Services
