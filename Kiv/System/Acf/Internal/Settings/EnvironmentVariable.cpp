#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariable.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <sstream>

namespace Kiv::System::Acf::Internal::Settings
{

using String = Kiv::BasicString<char>;

EnvironmentVariable::EnvironmentVariable(const String& name, const String& value, bool isOverride)
    : name(name), value(value), isOverride(isOverride)
{
}

void EnvironmentVariable::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadMandatory(reader, nameXmlName, this->name);
    AcfXmlReading::ReadMandatory(reader, valueXmlName, this->value);
    if (!reader.TryGetAttributeValue(overrideXmlName, this->isOverride))
    {
        reader.TryGetAttributeValue(overriddenObsoleteXmlName, this->isOverride);
    }
    reader.TryGetAttributeValue(redefineXmlName, this->redefine);
    if (this->isOverride && this->redefine)
    {
        AcfXmlReading::ThrowAtReader(reader,
            String::Format(
                "Environment variable '{0}' sets attribute 'redefine' and 'override' to 'true', this is not supported",
                this->name));
    }
    if (this->name.starts_with(pathPrefix))
    {
        this->value = context.ResolveRelativePath(this->value);
    }
    AcfXmlReading::ReadNoChildren(reader, context);
}

void EnvironmentVariable::WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext&)
{
    writer.SetAttributeValue(nameXmlName, this->name);
    writer.SetAttributeValue(valueXmlName, this->value);
    if (this->isOverride)
    {
        writer.SetAttributeValue(overrideXmlName, true);
    }
}

void EnvironmentVariable::Resolve()
{
    this->resolvedValue = Commons::Configuration::PlaceholderExpression().Resolve(this->value);
    this->resolved = true;
}

void EnvironmentVariable::Publish()
{
    if (this->published)
    {
        throw Commons::InvalidOperationException("Environment variable '{}' was published yet.", this->name);
    }
    Commons::Environment::Data& data = Commons::Environment::Data::GetInstance();
    const String& current = this->GetCurrentValue();
    const bool added = this->isOverride ? data.AddOverriddenVariable(this->name.CStr(), current)
                                        : data.AddDefaultVariable(this->name.CStr(), current);
    if (!added)
    {
        Commons::Environment::SetVariable(this->name.CStr(), current);
    }
    this->published = true;
}

void EnvironmentVariable::ResolveAndPublish()
{
    if (!this->resolved)
    {
        this->Resolve();
    }
    this->Publish();
}

bool EnvironmentVariable::GetBoolValue() const
{
    std::istringstream input(this->GetCurrentValue().GetStdString());
    bool result = false;
    input >> std::boolalpha >> result;
    return !input.fail() && result;
}

bool EnvironmentVariable::GetValuePlaceholderNames(std::vector<String>& names)
{
    Commons::Configuration::PlaceholderExpression::Enumerator placeholders(this->value);
    bool any = false;
    while (placeholders.MoveNext())
    {
        names.push_back(placeholders.GetCurrent());
        any = true;
    }
    if (!any)
    {
        this->resolvedValue = this->value;
        this->resolved = true;
    }
    return any;
}

bool EnvironmentVariable::IsComponentVariable() const
{
    return this->name.starts_with(componentPrefix) || this->name.starts_with(featurePrefix)
           || this->name.starts_with(packagePrefix);
}

bool EnvironmentVariable::HasAnyPrefix(const String& name)
{
    return name.starts_with(pathPrefix) || name.starts_with(componentPrefix);
}

void EnvironmentVariable::ResetResolvedAndPublished()
{
    this->resolvedValue.clear();
    this->resolved = false;
    this->published = false;
}

} // namespace Kiv::System::Acf::Internal::Settings
