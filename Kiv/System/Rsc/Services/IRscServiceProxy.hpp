#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// The client side of one remote service on one RscClient: the handles under
// which the server knows the service.
class IRscServiceProxy
{
public:
    virtual ~IRscServiceProxy() = default;

    virtual std::uint16_t GetServiceHandle() const = 0;
    virtual std::uint16_t GetServiceProviderHandle() const = 0;
    // Asks the client for the service handle again and keeps it; the client's
    // transaction calls it after it has re-established a lost connection.
    virtual void ResolveServiceHandle() = 0;
};

} // namespace Kiv::System::Rsc::Services
