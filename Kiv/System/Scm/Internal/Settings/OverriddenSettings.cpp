#include "Kiv/System/Scm/Internal/Settings/OverriddenSettings.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Scm/Internal/Config/ScmConfig.hpp"
#include "Kiv/System/Scm/Internal/Settings/ScmSettings.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

namespace
{

// The variables of the former combined PROFINET switch, and the variables
// of the two features that replace it (device first).
constexpr const char* legacyProfinetVariables[] = {"KIV_COMPONENT_PROFINET", "KIV_PROFINET_SUPPORT"};
constexpr const char* profinetFeatureVariables[] = {"KIV_COMPONENT:Kiv.Io.PnD", "KIV_COMPONENT:Kiv.Io.PnC"};

} // namespace

void OverriddenSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"Includes", 0, &OverriddenSettings::ReadIncludes},
            {"EnvironmentVariables", 0, &OverriddenSettings::ReadEnvironmentVariables}},
        MaxElements, reader, context);
}

void OverriddenSettings::ReadIncludes(XmlReader& reader, XmlSerializationContext& context)
{
    context.ReadIncludesElement(reader);
}

void OverriddenSettings::ReadEnvironmentVariables(XmlReader& reader, XmlSerializationContext& context)
{
    this->environmentVariables.ReadXml(reader, context);
}

void OverriddenSettings::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    writer.WriteStartElement("EnvironmentVariables");
    this->environmentVariables.WriteXml(writer, context);
    writer.WriteEndElement();
}

void OverriddenSettings::MigrateToConfiguration(const ScmSettings& settings, Config::ScmConfig& config) const
{
    auto& features = config.GetFeaturesConfig();
    for (const auto& [name, variable] : this->environmentVariables.GetOverriddenVariables())
    {
        const bool value = variable.GetBoolValue();
        const FeatureDefinition owner = settings.featureDefinitions.FindFeatureOfEnvironmentVariable(name);
        if (!owner.id.empty())
        {
            features.AddFeatureConfig(owner.id, value);
            continue;
        }
        if (name == legacyProfinetVariables[0] || name == legacyProfinetVariables[1])
        {
            for (const char* featureVariable : profinetFeatureVariables)
            {
                const FeatureDefinition replacement =
                    settings.featureDefinitions.FindFeatureOfEnvironmentVariable(featureVariable);
                if (!replacement.id.empty())
                {
                    features.AddFeatureConfig(replacement.id, value);
                }
            }
            continue;
        }
        LogFormat(log, LogLevel::Warning,
            "Could not migrate environmemt variable '{0}' to Scm config: not matching feature found.", name);
    }
}

} // namespace Kiv::System::Scm::Internal::Settings
