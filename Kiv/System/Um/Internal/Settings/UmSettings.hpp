#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal::Settings
{

// The settings of user management ("UmSettingsDocument"): where its
// configuration files are, its temporary folder, whether authentication may
// be switched off. Read-only: it reads the document and never writes it.
class UmSettings : public System::Commons::Xml::IXmlSerializable
{
public:
    UmSettings() = default;

    const System::Commons::Configuration::ConfigurationSettings& GetConfigurationSettings() const noexcept
    {
        return configurationSettings;
    }
    const String& GetUserConfigurationFile() const noexcept { return userConfigurationFile; }
    const String& GetLdapConfigurationFile() const noexcept { return ldapConfigurationFile; }
    const String& GetPolicyConfigurationFile() const noexcept { return policyConfigurationFile; }
    const String& GetModulesConfigurationFile() const noexcept { return modulesConfigurationFile; }
    const String& GetTempDir() const noexcept { return tempDirectory; }
    const String& GetSystemUseNotificationFile() const noexcept { return systemUseNotificationFile; }
    // False unless the document allows it.
    bool GetAuthenticationIsDeactivatable() const noexcept { return authenticationIsDeactivatable; }
    // The round count of new password hashes; 0 when the document names none
    // (the built-in default then holds).
    std::uint32_t GetPasswordHashRounds() const noexcept { return passwordHashRounds; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter&, System::Commons::Xml::XmlSerializationContext&) override {}

    void ReadUmSettings(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadAuthenticationIsDeactivatable(
        System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

private:
    System::Commons::Configuration::ConfigurationSettings configurationSettings;
    String userConfigurationFile;
    String ldapConfigurationFile;
    String policyConfigurationFile;
    String modulesConfigurationFile;
    String tempDirectory = "/tmp";
    String systemUseNotificationFile;
    bool authenticationIsDeactivatable = false;
    std::uint32_t passwordHashRounds = 0;
};

} // namespace Kiv::System::Um::Internal::Settings
