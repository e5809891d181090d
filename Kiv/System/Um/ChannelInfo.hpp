#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Um
{

// The channel over which a certificate login arrives.
class ChannelInfo
{
public:
    ChannelInfo(std::int32_t gatewayId, String protocolObjName, std::uint8_t securityMode)
        : gatewayId(gatewayId), protocolObjName(std::move(protocolObjName)), securityMode(securityMode)
    {
    }

    std::int32_t gatewayId;
    String protocolObjName;
    std::uint8_t securityMode;
};

} // namespace Kiv::System::Um
