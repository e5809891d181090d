#pragma once

#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Scm::Internal::Config
{
class ScmConfig;
}

namespace Kiv::System::Scm::Internal::Settings
{

class ScmSettings;

// The legacy overrides file: an acf settings document of which only the
// includes and the environment variables count. Its overriding variables
// become feature entries of the configuration once.
class OverriddenSettings : public Commons::Xml::IXmlSerializable,
                           private Commons::Configuration::ConfigReader<OverriddenSettings>,
                           private Commons::Diagnostics::Logging::Loggable<OverriddenSettings>
{
public:
    static constexpr const char* documentXmlName = "AcfSettingsDocument";

    OverriddenSettings() = default;
    ~OverriddenSettings() override = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // One entry per overriding variable that belongs to a feature, the
    // variables in name order; the first value of a feature wins.
    void MigrateToConfiguration(const ScmSettings& settings, Config::ScmConfig& config) const;

    Acf::Internal::Settings::EnvironmentVariables environmentVariables;

private:
    void ReadIncludes(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadEnvironmentVariables(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
};

} // namespace Kiv::System::Scm::Internal::Settings
