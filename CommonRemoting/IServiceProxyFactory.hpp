#pragma once

#include <cstdint>

namespace CommonRemoting
{

class IService;
class RemotingClient;

// Creates the client side of one plain transport service, for the lookups of
// the service manager; one instance per service, kept by its owner.
class IServiceProxyFactory
{
public:
    virtual ~IServiceProxyFactory() = default;

    // The name under which the service's provider serves it; never null.
    virtual const char* GetServiceName() const = 0;
    // A new proxy that the caller owns. The client is not owned and must
    // outlive the proxy.
    virtual IService* CreateServiceProxy(
        std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle, RemotingClient* client) = 0;
};

} // namespace CommonRemoting
