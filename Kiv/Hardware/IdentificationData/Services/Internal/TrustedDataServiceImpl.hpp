#pragma once

#include "Kiv/Hardware/IdentificationData/Services/Internal/ITrustedDataService.hpp"

namespace Kiv::Hardware::IdentificationData::Services::Internal
{

using System::Rsc::Services::RscString;

// Answers the device's default administrator password from the area's
// trusted-data module. The password is a secret: a call that reaches this
// service over a channel open to remote clients (the remote-access gateway)
// is refused with NotAuthorizedException, whatever its security context;
// only the system's own processes (local channels) and calls inside this
// process are answered. The password never appears in a message.
class TrustedDataServiceImpl : public ITrustedDataService
{
public:
    static constexpr const char* serviceName = "Kiv.Hardware.IdentificationData.Services.Internal.ITrustedDataService";

    TrustedDataServiceImpl() = default;
    ~TrustedDataServiceImpl() override = default;

    RscString<32> GetDefaultPassword() override;
};

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
