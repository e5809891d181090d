#include "Kiv/System/Scm/Internal/Settings/EnvironmentVariableSettings.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void EnvironmentVariableSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    this->name = reader.GetAttributeValue<String>(nameXmlName);
    reader.TryGetAttributeValue(deprecatedNameXmlName, this->deprecatedName);
    reader.TryGetAttributeValue(deprecatedName2XmlName, this->deprecatedName2);
    ReportChildren(reader, context);
}

void EnvironmentVariableSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

bool EnvironmentVariableSettings::IsNamed(const String& variableName) const
{
    // An absent former name is empty and must not match an empty query.
    return this->name == variableName || (!this->deprecatedName.empty() && this->deprecatedName == variableName)
        || (!this->deprecatedName2.empty() && this->deprecatedName2 == variableName);
}

void EnvironmentVariablesSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this, {{environmentVariableXmlName, 0, &EnvironmentVariablesSettings::ReadVariable}},
        MaxElements, reader, context);
}

void EnvironmentVariablesSettings::ReadVariable(XmlReader& reader, XmlSerializationContext& context)
{
    EnvironmentVariableSettings variable;
    variable.ReadXml(reader, context);
    this->variables.push_back(std::move(variable));
}

void EnvironmentVariablesSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

} // namespace Kiv::System::Scm::Internal::Settings
