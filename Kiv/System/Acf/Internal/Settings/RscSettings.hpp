#pragma once

#include "Kiv/System/Acf/Internal/Settings/PathSettingsBase.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// The "RscSettings" element of the acf settings: the path of the remote-service settings file.
class RscSettings : public PathSettingsBase
{
public:
    static constexpr const char* elementXmlName = "RscSettings";
    static constexpr const char* defaultRscSettingsFilename = "Rsc.settings";

    RscSettings() : PathSettingsBase(defaultRscSettingsFilename) {}
    RscSettings(const RscSettings&) = default;
    RscSettings& operator=(const RscSettings&) = default;
    ~RscSettings() override = default;
};

} // namespace Kiv::System::Acf::Internal::Settings
