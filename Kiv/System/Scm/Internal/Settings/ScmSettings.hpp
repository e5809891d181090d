#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Scm/Internal/Settings/FeatureDefinition.hpp"
#include "Kiv/System/Scm/Internal/Settings/PathSettings.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

// The Scm settings document ("ScmSettingsDocument"): what the system
// configuration manager can switch and where it keeps the selection. Read
// only.
class ScmSettings : public Commons::Xml::IXmlSerializable,
                    private Commons::Configuration::ConfigReader<ScmSettings>
{
public:
    static constexpr const char* documentXmlName = "ScmSettingsDocument";
    static constexpr const char* configSettingsXmlName = "ConfigSettings";
    static constexpr const char* pathSettingsXmlName = "PathSettings";
    static constexpr const char* featureDefinitionsXmlName = "FeatureDefinitions";

    ScmSettings() = default;
    ~ScmSettings() override = default;
    ScmSettings(const ScmSettings&) = default;
    ScmSettings& operator=(const ScmSettings&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // A copy of the definition of that id; an empty definition when none.
    FeatureDefinition GetFeatureDefinition(const String& featureId) const;

    Commons::Configuration::ConfigurationSettings configSettings;
    PathSettings pathSettings;
    FeatureDefinitions featureDefinitions;

private:
    void ReadIncludes(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadConfigSettings(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadPathSettings(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadFeatureDefinitions(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
};

} // namespace Kiv::System::Scm::Internal::Settings
