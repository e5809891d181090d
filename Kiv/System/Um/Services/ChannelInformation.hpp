#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Um/Services/AuthenticationError.hpp"

#include <cstdint>

namespace Kiv::System::Um::Services
{

// The channel on which a session is opened; struct of 3 fields on the wire.
class ChannelInformation : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 3; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    std::uint32_t GatewayID = 0;
    Rsc::Services::RscString<512> ProtocolObjectName;
    MessageSecurityMode SecurityMode = MessageSecurityMode::None;
};

} // namespace Kiv::System::Um::Services
