#include "Kiv/System/Acf/Internal/Sm/Config/Library.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

Library::Library(const Kiv::BasicString<char>& name, const Kiv::BasicString<char>& binaryPath)
    : name(name), binaryPath(binaryPath)
{
}

void Library::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadMandatory(reader, nameXmlName, this->name);
    Kiv::BasicString<char> text;
    AcfXmlReading::ReadMandatory(reader, binaryPathXmlName, text);
    this->binaryPath = context.ResolvePath(text.CStr());

    Kiv::BasicString<char> child;
    while (reader.TryReadStartElement(child, true))
    {
        if (child == Dependencies::elementXmlName)
        {
            this->dependencies.ReadXml(reader, context);
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, child);
        }
        reader.ReadEndElement();
    }
}

void Library::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Library::Equals(const Library& other) const
{
    return this->name == other.name && this->binaryPath == other.binaryPath
           && this->dependencies.Equals(other.dependencies);
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
