#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

class IRscServiceProxy;
class RscClient;

// Creates the proxies of one remote service; one instance per process.
class IRscServiceProxyFactory
{
public:
    virtual ~IRscServiceProxyFactory() = default;

    // The interface's dotted type name.
    virtual const char* GetServiceName() const = 0;
    // "Kiv" for the services of the common provider; empty when the provider
    // is chosen at run time.
    virtual const char* GetServiceProviderName() const = 0;
    // A new proxy that the caller owns, bound to the client and the two handles.
    virtual IRscServiceProxy* CreateServiceProxy(
        std::uint16_t providerHandle, std::uint16_t serviceHandle, RscClient& client) = 0;
};

} // namespace Kiv::System::Rsc::Services
