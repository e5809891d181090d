#pragma once

#include "Kiv/System/Acf/Internal/Settings/PathSettingsBase.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// The "SecuritySettings" element of the acf settings: the path of the security settings file (stores, TPM).
class SecuritySettings : public PathSettingsBase
{
public:
    static constexpr const char* elementXmlName = "SecuritySettings";
    static constexpr const char* defaultSecuritySettingsFilename = "";

    SecuritySettings() : PathSettingsBase(defaultSecuritySettingsFilename) {}
    SecuritySettings(const SecuritySettings&) = default;
    SecuritySettings& operator=(const SecuritySettings&) = default;
    ~SecuritySettings() override = default;
};

} // namespace Kiv::System::Acf::Internal::Settings
