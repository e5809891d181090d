#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapServerConfiguration.hpp"

#include <list>

namespace Kiv::System::Um::Internal::Ldap
{

// The configured LDAP servers and the file "LdapConfigurationDocument" that
// stores them. The file holds bind passwords: it is written 0600 from its
// first byte and replaced atomically. A copy meant to leave the system goes
// through ClearPasswords and SaveExport, which writes into a folder of the
// system's own, never into a shared one.
class LdapConfiguration : public System::Commons::Xml::IXmlSerializable,
                          private System::Commons::Diagnostics::Logging::Loggable<LdapConfiguration>
{
public:
    using Servers = std::list<LdapServerConfiguration>;

    // The name of the password-free export inside the system's folder.
    static constexpr const char* ExportFileName = "ldap.config";

    LdapConfiguration() = default;
    LdapConfiguration(const LdapConfiguration&) = default;
    LdapConfiguration& operator=(const LdapConfiguration&) = default;
    ~LdapConfiguration() override = default;

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;
    void ReadServerConfig(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

    Servers GetServerConfig() const { return servers; }
    bool SetServerConfig(const Servers& list, bool overwrite);
    bool OverwriteServerConfig(const Servers& list);
    // Stored passwords stay where an incoming entry of the same uuid and the
    // same host brings none.
    bool MergeServerConfig(const Servers& list);
    void ClearPasswords();
    bool GetNewUuidGenerated() const;

    bool SaveConfigs(const String& path);
    // A copy without passwords, written to ExportFileName inside the folder
    // (created 0700 when missing); the file's path, empty on failure.
    String SaveExport(const String& folder) const;
    bool TryLoadFromFile(const String& path);

    bool operator==(const LdapConfiguration& other) const;
    bool operator!=(const LdapConfiguration& other) const { return !(*this == other); }

private:
    Servers servers;
};

} // namespace Kiv::System::Um::Internal::Ldap
