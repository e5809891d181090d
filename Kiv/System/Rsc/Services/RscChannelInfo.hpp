#pragma once

#include "Kiv/System/Rsc/Services/RscChannelKind.hpp"

#include <cstdint>

namespace CommonRemoting
{
class ChannelInfo;
}

namespace Kiv::System::Rsc::Services
{

// The channel a served request came over: the transport's channel information
// of the connection (referenced; it lives as long as the connection's end
// point, which the serving context pins) and the connection's id.
class RscChannelInfo
{
public:
    RscChannelInfo(const CommonRemoting::ChannelInfo& channelInfo, std::uint32_t connectionId) noexcept
        : channelInfo(channelInfo), connectionId(connectionId)
    {
    }

    RscChannelKind GetKind() const noexcept;
    bool IsEncrypted() const noexcept;
    bool IsAuthorized() const noexcept;
    std::uint32_t GetGatewayId() const noexcept;
    std::uint32_t GetConnectionId() const noexcept { return this->connectionId; }

private:
    const CommonRemoting::ChannelInfo& channelInfo;
    std::uint32_t connectionId;
};

} // namespace Kiv::System::Rsc::Services
