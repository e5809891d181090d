#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

// Where the legacy overrides file lies and which environment variable names
// the current-project link.
class PathSettings : public Commons::Xml::IXmlSerializable,
                     private Commons::Configuration::ConfigReader<PathSettings>
{
public:
    static constexpr const char* deprecatedSettingsPathXmlName = "deprecatedSettingsPath";
    static constexpr const char* currentProjectDirectoryEnvironmentVariableXmlName =
        "currentProjectDirectoryEnvironmentVariable";

    PathSettings() = default;
    ~PathSettings() override = default;
    PathSettings(const PathSettings&) = default;
    PathSettings& operator=(const PathSettings&) = default;

    // "currentProjectDirectoryEnvironmentVariable" is mandatory; the legacy
    // path is resolved by the context.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    String deprecatedSettingsPath;
    String currentProjectDirectoryEnvironmentVariable;
};

} // namespace Kiv::System::Scm::Internal::Settings
