#pragma once

#include "Kiv/Hardware/IdentificationData/Services/Internal/IIdentificationDataService.hpp"

namespace Kiv::Hardware::IdentificationData::Services::Internal
{

using System::Rsc::Services::RscString;

// Answers from the area's identification-data module through the manager
// pinned for the call; without the module every text is empty. A text longer
// than its result raises ArgumentException "Input string is too long": nothing
// is cut short. Raises the singleton error when the manager does not exist.
class IdentificationDataServiceImpl : public IIdentificationDataService
{
public:
    static constexpr const char* serviceName =
        "Kiv.Hardware.IdentificationData.Services.Internal.IIdentificationDataService";

    IdentificationDataServiceImpl() = default;
    ~IdentificationDataServiceImpl() override = default;

    RscString<64> GetVendorName() override;
    RscString<64> GetArticleName() override;
    RscString<32> GetArticleNumber() override;
    RscString<32> GetSerialNumber() override;
    RscString<32> GetHardwareVersion() override;
    RscString<64> GetCloudUuid() override;
    RscString<512> GetUniqueHardwareId() override;
};

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
