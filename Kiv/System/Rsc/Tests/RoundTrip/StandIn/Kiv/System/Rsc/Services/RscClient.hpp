#pragma once

// Test stand-in of the RSC client, with only what generated proxies use: the
// call transaction and the re-resolve of a service handle. Its calls go to an
// in-memory server in this process. It goes away when the real client exists.
#include "Kiv/System/Rsc/Tests/RoundTrip/InMemoryServer.hpp"

#include <cstdint>
#include <string>

namespace Kiv::System::Rsc::Services
{

class IRscServiceProxy;

class RscClient
{
public:
    explicit RscClient(Kiv::System::Rsc::Tests::RoundTrip::InMemoryServer& server) : server(server) {}

    void BeginTransaction(IRscServiceProxy&) { ++transactionsBegun; }
    void EndTransaction(IRscServiceProxy&) { ++transactionsEnded; }
    std::uint16_t GetServiceHandle(std::uint16_t, const char* serviceName)
    {
        resolvedServiceName = serviceName;
        return server.serviceHandle;
    }

    Kiv::System::Rsc::Tests::RoundTrip::InMemoryServer& server;
    int transactionsBegun = 0;
    int transactionsEnded = 0;
    std::string resolvedServiceName;
};

} // namespace Kiv::System::Rsc::Services
