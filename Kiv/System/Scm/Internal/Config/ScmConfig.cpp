#include "Kiv/System/Scm/Internal/Config/ScmConfig.hpp"

#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Scm/Internal/Settings/ScmSettings.hpp"

namespace Kiv::System::Scm::Internal::Config
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void ScmConfig::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"Includes", 0, &ScmConfig::ReadIncludes}, {featuresConfigXmlName, 0, &ScmConfig::ReadFeatures}},
        MaxElements, reader, context);
}

void ScmConfig::ReadIncludes(XmlReader& reader, XmlSerializationContext& context)
{
    context.ReadIncludesElement(reader);
}

void ScmConfig::ReadFeatures(XmlReader& reader, XmlSerializationContext& context)
{
    this->featuresConfig.ReadXml(reader, context);
}

void ScmConfig::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    writer.WriteStartElement(featuresConfigXmlName);
    this->featuresConfig.WriteXml(writer, context);
    writer.WriteEndElement();
}

void ScmConfig::Migrate()
{
    this->featuresConfig.MigrateProfinetFeature();
}

void ScmConfig::GetEnvironmentVariablesToOverride(
    const Settings::ScmSettings& settings, Acf::Internal::Settings::EnvironmentVariables& variables) const
{
    using Commons::Diagnostics::Logging::LogFormat;
    using Commons::Diagnostics::Logging::LogLevel;
    for (const auto& [id, feature] : this->featuresConfig.GetFeatures())
    {
        const Settings::FeatureDefinition definition = settings.GetFeatureDefinition(id);
        if (definition.id.empty())
        {
            LogFormat(log, LogLevel::Error,
                "Could find feature ID '{0}' of Scm configuration in features definitions of Scm settings.", id);
            continue;
        }
        const String value = feature.IsEnabled() ? "true" : "false";
        for (const auto& variable : definition.environmentVariables.variables)
        {
            variables.AddVariable(Acf::Internal::Settings::EnvironmentVariable(variable.name, value, true), false);
        }
    }
}

} // namespace Kiv::System::Scm::Internal::Config
