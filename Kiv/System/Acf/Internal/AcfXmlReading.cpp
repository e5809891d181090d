#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;

void AcfXmlReading::ThrowAtReader(const XmlReader& reader, const Kiv::BasicString<char>& message)
{
    throw Commons::XmlException(
        Commons::XmlException::fileLineMessage, message, reader.GetFileName(), reader.GetLineNumber());
}

void AcfXmlReading::ReadNoChildren(XmlReader& reader, XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        SkipUnknownChild(reader, context, name);
        reader.ReadEndElement();
    }
}

void AcfXmlReading::SkipUnknownChild(XmlReader& reader, XmlSerializationContext& context,
    const Kiv::BasicString<char>& name)
{
    context.InvalidXmlElementOccurs(reader, name.CStr());
    reader.SkipElementContent();
}

void AcfXmlReading::LoadDocument(const Kiv::BasicString<char>& rootName, const Kiv::BasicString<char>& path,
    Commons::Xml::IXmlSerializable& root)
{
    // TryLoad queues the includes behind the files already waiting; Load
    // would read each file's includes right after it. The order decides
    // which of two overrides of a variable is in force.
    Commons::Xml::MultiXmlConfigDocument document(rootName, root);
    Kiv::BasicString<char> errorText;
    if (!document.TryLoad(path, errorText))
    {
        throw Commons::InvalidConfigException("{}", errorText);
    }
}

void AcfXmlReading::ThrowWriteNotSupported()
{
    throw Commons::NotImplementedException(Commons::NotImplementedException::defaultMessage, "WriteXml");
}

} // namespace Kiv::System::Acf::Internal
