#include "Kiv/System/Acf/Internal/Sm/Config/Settings.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

Settings::Settings(const Kiv::BasicString<char>& path) : path(path)
{
}

void Settings::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> text;
    AcfXmlReading::ReadMandatory(reader, pathXmlName, text);
    this->path = context.ResolvePath(text.CStr());
    AcfXmlReading::ReadNoChildren(reader, context);
}

void Settings::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Settings::Equals(const Settings& other) const
{
    return this->path == other.path;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
