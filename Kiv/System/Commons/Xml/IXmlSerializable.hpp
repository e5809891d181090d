#pragma once

namespace Kiv::System::Commons::Xml
{

class XmlReader;
class XmlWriter;
class XmlSerializationContext;

// Everything that is read from and written to a configuration document.
//
// ReadXml is entered with the element's start tag already taken and leaves the
// element's end tag to its caller; an unknown child goes to the context's
// InvalidXmlElementOccurs and is skipped. WriteXml is entered after the start
// tag has been written and writes the attributes, then the children.
class IXmlSerializable
{
public:
    virtual ~IXmlSerializable() = default;

    virtual void ReadXml(XmlReader& reader, XmlSerializationContext& context) = 0;
    virtual void WriteXml(XmlWriter& writer, XmlSerializationContext& context) = 0;

protected:
    IXmlSerializable() = default;
    IXmlSerializable(const IXmlSerializable&) = default;
    IXmlSerializable& operator=(const IXmlSerializable&) = default;
};

} // namespace Kiv::System::Commons::Xml
