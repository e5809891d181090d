#pragma once

#include "Kiv/Hardware/IdentificationData/Services/Internal/ISettingsDataService.hpp"

namespace Kiv::Hardware::IdentificationData::Services::Internal
{

using System::Rsc::Services::RscString;

// Passes the location and function texts to and from the area's
// settings-data module through the manager pinned for the call. Without the
// module the getters answer empty texts and the setters UnknownError. The
// module itself serialises concurrent changes.
class SettingsDataServiceImpl : public ISettingsDataService
{
public:
    static constexpr const char* serviceName = "Kiv.Hardware.IdentificationData.Services.Internal.ISettingsDataService";

    SettingsDataServiceImpl() = default;
    ~SettingsDataServiceImpl() override = default;

    Commons::Modules::AccessErrorCode SetLocation(const RscString<512>& location) override;
    RscString<512> GetLocaton() override;
    Commons::Modules::AccessErrorCode SetFunction(const RscString<512>& function) override;
    RscString<512> GetFunction() override;
};

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
