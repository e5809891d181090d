#pragma once

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// Records what it was asked (on the server's threads) and answers as told.
class RecordingAuthorizator : public Services::IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const Security::SecurityToken& token, const String& objectName) override;

    std::vector<Security::SecurityToken> Tokens() const;
    std::vector<std::string> Objects() const;

    std::atomic<bool> allow{true};

private:
    mutable std::mutex mutex;
    std::vector<Security::SecurityToken> tokens;
    std::vector<std::string> objects;
};

// The server end of a real loopback connection in this process: a remoting
// server listening on an IPC name of its own, with one provider adapter
// "Kiv" that serves the round-trip service and the plain service through
// their generated factories (or the given factory in place of the round-trip
// service's). The remoting library must be set up.
class LoopbackServer
{
public:
    static constexpr const char* ProviderName = "Kiv";

    explicit LoopbackServer(
        Services::IRscAuthorizator* authorizator, Services::IRscServiceFactory* roundTripFactory = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    const std::string& GetName() const noexcept { return this->name; }
    std::uint16_t GetProviderHandle() const noexcept { return this->providerHandle; }
    Internal::Remoting::RscServiceProviderAdapter& GetAdapter() const noexcept { return *this->adapter; }
    std::uint32_t GetConnectionCount() { return this->server.GetConnectionCount(); }

private:
    std::string name;
    CommonRemoting::IpcRemotingServer server;
    // Owned by the server's service broker.
    Internal::Remoting::RscServiceProviderAdapter* adapter = nullptr;
    std::uint16_t providerHandle = 0;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
