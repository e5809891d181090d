#include "Kiv/System/Acf/Internal/Settings/PathSettingsBase.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

void PathSettingsBase::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> text;
    if (reader.TryGetAttributeValue(pathXmlName, text))
    {
        this->path = context.ResolveRelativePath(text);
    }
    else
    {
        this->path = this->defaultFilename;
    }
    AcfXmlReading::ReadNoChildren(reader, context);
}

void PathSettingsBase::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

void PathSettingsBase::ResolvePaths()
{
    this->path = Commons::Configuration::PlaceholderExpression().Resolve(this->path);
}

} // namespace Kiv::System::Acf::Internal::Settings
