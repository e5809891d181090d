#pragma once

#include "Kiv/BasicString.hpp"

#include <vector>

namespace Kiv::System::Commons::Xml
{
class XmlReader;
}

namespace Kiv::System::Commons::Security::Internal::Settings
{

// Where the process's identity and trust stores live and which OpenSSL engine
// reaches the TPM, read from a "SecuritySettingsDocument":
//
//     <SecuritySettingsDocument>
//       <SecuritySettings>
//         <IdentityStore path="..." editPath="..."/>
//         <TrustStore path="..." editPath="..."/>
//         <TpmSettings><TpmSetting engineName="..."/></TpmSettings>
//       </SecuritySettings>
//     </SecuritySettingsDocument>
//
// Path values have their placeholders resolved; one that does not begin with
// "$" is then taken relative to the document's folder. Elements the reader
// does not know are skipped.
class SecuritySettings
{
public:
    static constexpr const char* DocumentElementName = "SecuritySettingsDocument";

    SecuritySettings() = default;
    virtual ~SecuritySettings() = default;

    // Empty settings for an empty path, without touching the file system.
    // Otherwise the document's settings; a file that cannot be read or a
    // document that is not valid raises the reader's exceptions, a missing
    // required element XmlException "Missing XML element '{0}'", a second
    // "TpmSetting" in one "TpmSettings" InvalidConfigException.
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

private:
    void ReadDocument(Xml::XmlReader& reader);
    void ReadSecuritySettings(Xml::XmlReader& reader);
    void ReadStoreSettings(Xml::XmlReader& reader, std::vector<String>& paths, String& editPath);
    void ReadTpmSettings(Xml::XmlReader& reader);
    void ReadTpmSetting(Xml::XmlReader& reader);
    String ResolvePath(const String& value) const;

    std::vector<String> identityStorePaths;
    String identityStoreEditPath;
    std::vector<String> trustStorePaths;
    String trustStoreEditPath;
    String tpmEngineName;
    // The folder of the document being read, for relative paths.
    String documentFolder;
};

} // namespace Kiv::System::Commons::Security::Internal::Settings
