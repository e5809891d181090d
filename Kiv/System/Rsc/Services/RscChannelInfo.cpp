#include "Kiv/System/Rsc/Services/RscChannelInfo.hpp"

#include "CommonRemoting/ChannelInfo.hpp"

namespace Kiv::System::Rsc::Services
{

RscChannelKind RscChannelInfo::GetKind() const noexcept
{
    return static_cast<RscChannelKind>(static_cast<std::uint32_t>(this->channelInfo.GetKind()));
}

bool RscChannelInfo::IsEncrypted() const noexcept
{
    return this->channelInfo.IsEncrypted();
}

bool RscChannelInfo::IsAuthorized() const noexcept
{
    return this->channelInfo.IsAuthorized();
}

std::uint32_t RscChannelInfo::GetGatewayId() const noexcept
{
    return static_cast<std::uint32_t>(this->channelInfo.GetGatewayId());
}

} // namespace Kiv::System::Rsc::Services
