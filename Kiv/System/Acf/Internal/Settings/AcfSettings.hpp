#pragma once

#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Acf/Internal/Settings/LogSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/NmSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/ProcessSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/RscSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/SecuritySettings.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// The contents of "Default.acf.settings" and its includes, the first
// document every process reads: the framework's environment variables, the
// paths of the log, notification-manager, remote-service and security
// settings, and the process settings of the system manager.
//
// Constructed with the defaults, filled by AcfSettingsLoader::Load; the
// paths are meaningful only after ResolveAndPublish. Only read, never
// written. Used on the thread that sets the application up.
class AcfSettings : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* documentXmlName = "AcfSettingsDocument";

    AcfSettings() = default;
    AcfSettings(const AcfSettings&) = default;
    AcfSettings& operator=(const AcfSettings&) = default;
    ~AcfSettings() override = default;

    // A repeated element overwrites what the earlier one set; repeated
    // "EnvironmentVariables" add to one set.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Publishes the environment variables (with reset, all of them anew),
    // then replaces the placeholders of the remote-service, log, security and
    // notification-manager paths.
    void ResolveAndPublish(bool reset);

    const RscSettings& GetRscSettings() const noexcept { return this->rscSettings; }
    const LogSettings& GetLogSettings() const noexcept { return this->logSettings; }
    const ProcessSettings& GetProcessSettings() const noexcept { return this->processSettings; }
    ProcessSettings& GetProcessSettings() noexcept { return this->processSettings; }
    const EnvironmentVariables& GetEnvironmentVariables() const noexcept { return this->environmentVariables; }
    EnvironmentVariables& GetEnvironmentVariables() noexcept { return this->environmentVariables; }
    const SecuritySettings& GetSecuritySettings() const noexcept { return this->securitySettings; }
    const NmSettings& GetNmSettings() const noexcept { return this->nmSettings; }

private:
    RscSettings rscSettings;
    LogSettings logSettings;
    ProcessSettings processSettings;
    EnvironmentVariables environmentVariables;
    SecuritySettings securitySettings;
    NmSettings nmSettings;
};

} // namespace Kiv::System::Acf::Internal::Settings
