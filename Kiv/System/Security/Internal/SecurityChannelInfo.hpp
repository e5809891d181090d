#pragma once

#include <cstdint>

namespace Kiv::System::Security::Internal
{

// The channel a served remote call came over.
class SecurityChannelInfo
{
public:
    SecurityChannelInfo(std::uint32_t gatewayId, std::uint32_t connectionId, bool encrypted, bool authorized) noexcept
        : encrypted(encrypted), authorized(authorized), gatewayId(gatewayId), connectionId(connectionId)
    {
    }

    // TLS.
    bool IsEncrypted() const noexcept { return this->encrypted; }
    // Authorisation is switched on for the listener the channel came through.
    bool IsAuthorized() const noexcept { return this->authorized; }
    // 0 for the process's own listeners.
    std::uint32_t GetGatewayId() const noexcept { return this->gatewayId; }
    // The transport's id of the connection.
    std::uint32_t GetConnectionId() const noexcept { return this->connectionId; }

private:
    bool encrypted;
    bool authorized;
    std::uint32_t gatewayId;
    std::uint32_t connectionId;
};

} // namespace Kiv::System::Security::Internal
