#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <vector>

namespace Kiv::System::Commons::Security::Internal::Settings
{

// Where the process's identity and trust stores live and which OpenSSL engine
// reaches the TPM, read from a "SecuritySettingsDocument":
//
//     <SecuritySettingsDocument schemaVersion="1.0">
//       <SecuritySettings>                                  required, repeats
//         <IdentityStore path="..." editPath="..."/>        optional, repeats
//         <TrustStore path="..." editPath="..."/>           optional, repeats
//         <TpmSettings>                                     required, repeats
//           <TpmSetting engineName="..."/>                  at most one
//         </TpmSettings>
//       </SecuritySettings>
//     </SecuritySettingsDocument>
//
// Every "path" adds a search path in document order; a later "editPath"
// replaces an earlier one (none: the stores of that kind are read-only); the
// last "TpmSetting" read names the engine (none or empty: no TPM). Path values
// have their placeholders resolved; one that does not begin with "$" is then
// taken relative to the folder of the file that holds it. The document's
// "condition" attributes are honoured; an unknown element is an error unless
// the file is written for a newer schema.
//
// Filled once during the single-threaded start-up, then only read.
class SecuritySettings : public Xml::IXmlSerializable, public Configuration::ConfigReader<SecuritySettings>
{
public:
    static constexpr const char* DocumentElementName = "SecuritySettingsDocument";

    SecuritySettings() = default;
    ~SecuritySettings() override = default;

    // Empty settings for an empty path, without touching the file system.
    // Otherwise the document's settings; the document loader's exceptions
    // leave unchanged: Io::NotExistException for a file that cannot be
    // opened, InvalidConfigException around the XmlException for a file that
    // is not valid (among them "Missing XML element '{0}'" for a missing
    // required element), InvalidConfigException for a second "TpmSetting" in
    // one "TpmSettings".
    static SecuritySettings LoadFromFile(const String& path);

    const char* GetDocumentElementName() const noexcept
    {
        return DocumentElementName;
    }

    std::vector<String> GetIdentityStorePaths() const
    {
        return this->identityStorePaths;
    }
    String GetIdentityStoreEditPath() const
    {
        return this->identityStoreEditPath;
    }
    std::vector<String> GetTrustStorePaths() const
    {
        return this->trustStorePaths;
    }
    String GetTrustStoreEditPath() const
    {
        return this->trustStoreEditPath;
    }
    String GetTpmEngineName() const
    {
        return this->tpmEngineName;
    }

    // Reads the children of the document element.
    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    // Settings are never written: NotImplementedException naming "WriteXml".
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    void ReadSecuritySettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);
    void ReadIdentityStoreSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);
    void ReadTrustStoreSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);
    void ReadTpmSettings(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);
    void ReadTpmSetting(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);

private:
    static void ReadStoreSettings(
        Xml::XmlReader& reader, Xml::XmlSerializationContext& context, std::vector<String>& paths, String& editPath);

    std::vector<String> identityStorePaths;
    String identityStoreEditPath;
    std::vector<String> trustStorePaths;
    String trustStoreEditPath;
    String tpmEngineName;
};

} // namespace Kiv::System::Commons::Security::Internal::Settings
