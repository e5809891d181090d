#include "Kiv/System/Scm/Internal/Settings/FeatureDefinition.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <algorithm>

namespace Kiv::System::Scm::Internal::Settings
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void FeatureDefinition::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    this->id = reader.GetAttributeValue<String>(idXmlName);
    this->name = reader.GetAttributeValue<String>(nameXmlName);
    String groupsText;
    if (reader.TryGetAttributeValue(groupsXmlName, groupsText))
    {
        this->ParseFeatureGroups(groupsText);
    }
    ReadMaxElements(*this,
        {{descriptionXmlName, 0, &FeatureDefinition::ReadDescription},
            {environmentVariablesXmlName, 0, &FeatureDefinition::ReadEnvironmentVariables}},
        MaxElements, reader, context);
}

void FeatureDefinition::ReadDescription(XmlReader& reader, XmlSerializationContext&)
{
    this->description = reader.ReadElementContent();
}

void FeatureDefinition::ReadEnvironmentVariables(XmlReader& reader, XmlSerializationContext& context)
{
    this->environmentVariables.ReadXml(reader, context);
}

void FeatureDefinition::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void FeatureDefinition::ParseFeatureGroups(const String& text)
{
    const std::string& all = text.GetStdString();
    std::size_t begin = 0;
    while (begin <= all.size())
    {
        std::size_t end = all.find(',', begin);
        if (end == std::string::npos)
        {
            end = all.size();
        }
        if (end > begin)
        {
            this->groups.emplace_back(all.substr(begin, end - begin));
        }
        begin = end + 1;
    }
}

bool FeatureDefinition::HasEnvironmentVariable(const String& variableName) const
{
    const auto& variables = this->environmentVariables.variables;
    return std::any_of(variables.begin(), variables.end(),
        [&variableName](const EnvironmentVariableSettings& variable) { return variable.IsNamed(variableName); });
}

void FeatureDefinitions::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this, {{featureDefinitionXmlName, 0, &FeatureDefinitions::ReadDefinition}}, MaxElements,
        reader, context);
}

void FeatureDefinitions::ReadDefinition(XmlReader& reader, XmlSerializationContext& context)
{
    FeatureDefinition definition;
    definition.ReadXml(reader, context);
    const String id = definition.id;
    this->definitions.try_emplace(id, std::move(definition));
}

void FeatureDefinitions::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

FeatureDefinition FeatureDefinitions::FindFeatureOfEnvironmentVariable(const String& variableName) const
{
    for (const auto& [id, definition] : this->definitions)
    {
        if (definition.HasEnvironmentVariable(variableName))
        {
            return definition;
        }
    }
    return FeatureDefinition();
}

} // namespace Kiv::System::Scm::Internal::Settings
