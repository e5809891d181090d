#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Knows, per gateway session, the names of the services that session resolved
// in other processes. The gateway's own dispatch cannot name a forwarded
// service (its handles are the hosting process's), yet authorisation judges a
// call by provider and service name.
class IForwardedServiceDirectory
{
public:
    virtual ~IForwardedServiceDirectory() = default;

    // False, outputs untouched, when the session resolved no service with
    // these handles through forwarding.
    virtual bool TryGetForwardedServiceNames(std::uint32_t sessionId, std::uint16_t serviceProviderHandle,
        std::uint16_t serviceHandle, std::string& serviceProviderName, std::string& serviceName) const = 0;

protected:
    IForwardedServiceDirectory() = default;
    IForwardedServiceDirectory(const IForwardedServiceDirectory&) = default;
    IForwardedServiceDirectory& operator=(const IForwardedServiceDirectory&) = default;
};

} // namespace CommonRemoting
