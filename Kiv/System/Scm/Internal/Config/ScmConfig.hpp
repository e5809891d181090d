#pragma once

#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Scm/Internal/Config/FeaturesConfig.hpp"

namespace Kiv::System::Acf::Internal::Settings
{
class EnvironmentVariables;
}

namespace Kiv::System::Scm::Internal::Settings
{
class ScmSettings;
}

namespace Kiv::System::Scm::Internal::Config
{

// The persistent feature selection ("ScmConfigurationDocument"): read at
// every start of the main process, written whenever the selection changes.
class ScmConfig : public Commons::Xml::IXmlSerializable,
                  private Commons::Configuration::ConfigReader<ScmConfig>,
                  private Commons::Diagnostics::Logging::Loggable<ScmConfig>
{
public:
    static constexpr const char* documentXmlName = "ScmConfigurationDocument";
    static constexpr const char* featuresConfigXmlName = "Features";

    ScmConfig() = default;
    ~ScmConfig() override = default;
    ScmConfig(const ScmConfig&) = default;
    ScmConfig& operator=(const ScmConfig&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // One "Features" element, empty when nothing is configured.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    void Migrate();

    // Adds, for every configured feature that the settings define, one
    // overriding variable per variable of the feature with "true" or "false".
    void GetEnvironmentVariablesToOverride(
        const Settings::ScmSettings& settings, Acf::Internal::Settings::EnvironmentVariables& variables) const;

    FeaturesConfig& GetFeaturesConfig() noexcept { return this->featuresConfig; }
    const FeaturesConfig& GetFeaturesConfig() const noexcept { return this->featuresConfig; }

private:
    void ReadIncludes(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadFeatures(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);

    FeaturesConfig featuresConfig;
};

} // namespace Kiv::System::Scm::Internal::Config
