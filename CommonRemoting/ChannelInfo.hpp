#pragma once

#include "CommonRemoting/ChannelKind.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// What the listener a connection arrived on looks like: its kind, its address
// as the server built it ("ipc://name", "tcp://localhost:41121", ...), whether
// it is encrypted and whether its calls must be authorized, and the gateway's
// number of the channel (0 outside the gateway). Copied by value.
class ChannelInfo
{
public:
    // Kind None, empty address, both flags off, gateway id 0: what end points
    // carry that no listener accepted (a client's).
    static const ChannelInfo Empty;

    ChannelInfo() = default;
    ChannelInfo(ChannelKind::Value kind, std::string address, bool encrypted, bool authorized, std::int32_t gatewayId)
        : kind(kind), address(std::move(address)), encrypted(encrypted), authorized(authorized), gatewayId(gatewayId)
    {
    }
    ChannelInfo(const ChannelInfo&) = default;
    ChannelInfo& operator=(const ChannelInfo&) = default;

    ChannelKind::Value GetKind() const noexcept { return this->kind; }
    const std::string& GetAddress() const noexcept { return this->address; }
    bool IsEncrypted() const noexcept { return this->encrypted; }
    bool IsAuthorized() const noexcept { return this->authorized; }
    std::int32_t GetGatewayId() const noexcept { return this->gatewayId; }
    // Set by the listeners that accept only peers of this process's user or
    // root (local sockets, the loopback TCP ports of the process and of the
    // IPC broker): no remote client can reach a session of such a channel
    // directly.
    bool IsLocalOnly() const noexcept { return this->localOnly; }
    // A copy marked local only.
    ChannelInfo AsLocalOnly() const
    {
        ChannelInfo copy(*this);
        copy.localOnly = true;
        return copy;
    }

private:
    ChannelKind::Value kind = ChannelKind::None;
    std::string address;
    bool encrypted = false;
    bool authorized = false;
    std::int32_t gatewayId = 0;
    bool localOnly = false;
};

inline const ChannelInfo ChannelInfo::Empty{};

} // namespace CommonRemoting
