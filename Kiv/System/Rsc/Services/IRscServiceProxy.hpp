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
    // Asks the client for the service handle again and keeps it together with
    // the client's reconnect count at that moment; the client's transaction
    // calls it after it has re-established a lost connection.
    virtual void ResolveServiceHandle() = 0;
    // The client's reconnect count (RscClient::GetReconnectCount) that the
    // service handle belongs to: the count when the proxy was made or its
    // handle last resolved. Handles are numbered per session, so a handle of
    // an older count may name another service.
    virtual std::uint32_t GetServiceHandleReconnectCount() const = 0;
};

} // namespace Kiv::System::Rsc::Services
