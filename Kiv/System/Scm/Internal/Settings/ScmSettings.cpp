#include "Kiv/System/Scm/Internal/Settings/ScmSettings.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void ScmSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"Includes", 0, &ScmSettings::ReadIncludes}, {configSettingsXmlName, 0, &ScmSettings::ReadConfigSettings},
            {pathSettingsXmlName, 0, &ScmSettings::ReadPathSettings},
            {featureDefinitionsXmlName, 0, &ScmSettings::ReadFeatureDefinitions}},
        MaxElements, reader, context);
}

void ScmSettings::ReadIncludes(XmlReader& reader, XmlSerializationContext& context)
{
    context.ReadIncludesElement(reader);
}

void ScmSettings::ReadConfigSettings(XmlReader& reader, XmlSerializationContext& context)
{
    this->configSettings.ReadXml(reader, context);
}

void ScmSettings::ReadPathSettings(XmlReader& reader, XmlSerializationContext& context)
{
    this->pathSettings.ReadXml(reader, context);
}

void ScmSettings::ReadFeatureDefinitions(XmlReader& reader, XmlSerializationContext& context)
{
    this->featureDefinitions.ReadXml(reader, context);
}

void ScmSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

FeatureDefinition ScmSettings::GetFeatureDefinition(const String& featureId) const
{
    const auto entry = this->featureDefinitions.definitions.find(featureId);
    return entry != this->featureDefinitions.definitions.end() ? entry->second : FeatureDefinition();
}

} // namespace Kiv::System::Scm::Internal::Settings
