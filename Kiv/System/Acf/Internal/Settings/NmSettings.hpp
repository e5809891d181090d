#pragma once

#include "Kiv/System/Acf/Internal/Settings/PathSettingsBase.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// The "NmSettings" element of the acf settings: the path of the notification-manager settings file.
class NmSettings : public PathSettingsBase
{
public:
    static constexpr const char* elementXmlName = "NmSettings";
    static constexpr const char* defaultNmSettingsFilename = "";

    NmSettings() : PathSettingsBase(defaultNmSettingsFilename) {}
    NmSettings(const NmSettings&) = default;
    NmSettings& operator=(const NmSettings&) = default;
    ~NmSettings() override = default;
};

} // namespace Kiv::System::Acf::Internal::Settings
