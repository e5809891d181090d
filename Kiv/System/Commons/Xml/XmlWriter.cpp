#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include "Kiv/System/Commons/XmlException.hpp"

#include <utility>

namespace Kiv::System::Commons::Xml
{

namespace
{

const xmlChar* ToXml(const char* text) noexcept
{
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace

XmlWriter::XmlWriter(const Kiv::BasicString<char>& path, bool indent, const char* encoding)
    : writer(xmlNewTextWriterFilename(path.CStr(), 0)), encoding(encoding)
{
    if (this->writer == nullptr)
    {
        throw XmlException("Failed to open xml file for writing: {0}", path);
    }
    this->SetUp(indent);
}

XmlWriter::XmlWriter(XmlBuffer& buffer, bool indent, const char* encoding)
    : writer(buffer.GetXmlBufferPtr() != nullptr ? xmlNewTextWriterMemory(buffer.GetXmlBufferPtr(), 0) : nullptr),
      encoding(encoding)
{
    if (this->writer == nullptr)
    {
        throw XmlException("Failed to create memory xml writer");
    }
    this->SetUp(indent);
}

XmlWriter::XmlWriter(XmlWriter&& other) noexcept
    : writer(std::exchange(other.writer, nullptr)), encoding(other.encoding)
{
}

XmlWriter::~XmlWriter()
{
    if (this->writer != nullptr)
    {
        xmlFreeTextWriter(this->writer);
    }
}

XmlWriter XmlWriter::Create(const Kiv::BasicString<char>& path, bool indent, const char* encoding)
{
    return XmlWriter(path, indent, encoding);
}

XmlWriter XmlWriter::Create(XmlBuffer& buffer, bool indent, const char* encoding)
{
    return XmlWriter(buffer, indent, encoding);
}

void XmlWriter::SetUp(bool indent)
{
    if (indent)
    {
        xmlTextWriterSetIndent(this->writer, 1);
        xmlTextWriterSetIndentString(this->writer, ToXml(" "));
    }
}

void XmlWriter::WriteStartDocument()
{
    if (xmlTextWriterStartDocument(this->writer, nullptr, this->encoding.CStr(), nullptr) < 0)
    {
        throw XmlException("xmlTextWriterStartDocument failed");
    }
}

void XmlWriter::WriteEndDocument()
{
    if (xmlTextWriterEndDocument(this->writer) < 0)
    {
        throw XmlException("xmlTextWriterEndDocument failed");
    }
    xmlTextWriterFlush(this->writer);
}

void XmlWriter::WriteStartElement(const char* name)
{
    if (xmlTextWriterStartElement(this->writer, ToXml(name)) < 0)
    {
        throw XmlException("xmlTextWriterStartElement failed");
    }
}

void XmlWriter::WriteEndElement()
{
    if (xmlTextWriterEndElement(this->writer) < 0)
    {
        throw XmlException("xmlTextWriterEndElement failed");
    }
}

void XmlWriter::SetAttributeValueInternal(const char* name, const char* value)
{
    if (xmlTextWriterWriteAttribute(this->writer, ToXml(name), ToXml(value)) < 0)
    {
        throw XmlException("xmlTextWriterWriteAttribute failed");
    }
}

void XmlWriter::SetAttributeValue(const char* name, const char* value)
{
    this->SetAttributeValueInternal(name, value);
}

void XmlWriter::SetAttributeValue(const char* name, const Kiv::BasicString<char>& value)
{
    this->SetAttributeValueInternal(name, value.CStr());
}

void XmlWriter::SetAttributeValue(const char* name, bool value)
{
    this->SetAttributeValueInternal(name, value ? "true" : "false");
}

void XmlWriter::WriteElementContent(const Kiv::BasicString<char>& text)
{
    if (xmlTextWriterWriteString(this->writer, ToXml(text.CStr())) < 0)
    {
        throw XmlException("xmlTextWriterWriteString failed");
    }
}

void XmlWriter::WriteElementContentCData(const Kiv::BasicString<char>& text)
{
    // "a]]>b" is written as the sections "a]]" and ">b".
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t at = text.find("]]>", from);
        const std::size_t end = at == Kiv::BasicString<char>::npos ? text.size() : at + 2;
        const std::string section = text.GetStdString().substr(from, end - from);
        if (xmlTextWriterWriteCDATA(this->writer, ToXml(section.c_str())) < 0)
        {
            throw XmlException("xmlTextWriterWriteCDATA failed");
        }
        if (at == Kiv::BasicString<char>::npos)
        {
            return;
        }
        from = end;
    }
}

} // namespace Kiv::System::Commons::Xml
