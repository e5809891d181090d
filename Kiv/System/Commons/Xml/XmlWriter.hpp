#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/InvalidFormatException.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"

#include <libxml/xmlwriter.h>

namespace Kiv::System::Commons::Xml
{

// Writes an XML document forward only through libxml2's text writer, into a
// file or into an XmlBuffer. With indentation, nested elements start on new
// lines, indented by one blank per level below the root. Every libxml2
// failure becomes an XmlException with a fixed text, and the writer and what
// it wrote so far stay as they were.
//
// A writer belongs to one thread at a time.
class XmlWriter
{
public:
    // XmlException "Failed to open xml file for writing: {0}" when libxml2
    // cannot create the file.
    XmlWriter(const Kiv::BasicString<char>& path, bool indent, const char* encoding);
    // XmlException "Failed to create memory xml writer".
    XmlWriter(XmlBuffer& buffer, bool indent, const char* encoding);
    XmlWriter(XmlWriter&& other) noexcept;
    // Frees the libxml2 writer, which closes and flushes its output.
    ~XmlWriter();

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;
    XmlWriter& operator=(XmlWriter&&) = delete;

    static XmlWriter Create(const Kiv::BasicString<char>& path, bool indent, const char* encoding);
    static XmlWriter Create(XmlBuffer& buffer, bool indent, const char* encoding);

    // The XML declaration with version 1.0 and the encoding given at creation.
    void WriteStartDocument();
    // Closes every open element and flushes the output.
    void WriteEndDocument();
    void WriteStartElement(const char* name);
    void WriteEndElement();

    // Only right after WriteStartElement. Values are escaped by libxml2.
    void SetAttributeValue(const char* name, const char* value);
    void SetAttributeValue(const char* name, const Kiv::BasicString<char>& value);
    void SetAttributeValue(const char* name, bool value);
    // Any other type, formatted with "{}".
    template <class T>
    void SetAttributeValue(const char* name, const T& value);
    void SetAttributeValueInternal(const char* name, const char* value);

    // Text content, escaped by libxml2.
    void WriteElementContent(const Kiv::BasicString<char>& text);
    // The text literally as a CDATA section. A "]]>" in the text would end
    // the section early and leave a document that reads back as something
    // else, so the text is then split into consecutive sections between its
    // "]]" and ">"; read back, the content is the text as given.
    void WriteElementContentCData(const Kiv::BasicString<char>& text);

    const Kiv::BasicString<char>& GetEncoding() const noexcept { return this->encoding; }

private:
    void SetUp(bool indent);

private:
    xmlTextWriterPtr writer = nullptr;
    Kiv::BasicString<char> encoding;
};

template <class T>
void XmlWriter::SetAttributeValue(const char* name, const T& value)
{
    Kiv::BasicString<char> text;
    try
    {
        text = Kiv::BasicString<char>::Format("{}", value);
    }
    catch (const Kiv::Exception& e)
    {
        throw InvalidFormatException("Could not format Xml attribute '{}': {}", name, e.GetMessage());
    }
    this->SetAttributeValueInternal(name, text.CStr());
}

} // namespace Kiv::System::Commons::Xml
