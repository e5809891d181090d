#pragma once

#include "Kiv/BasicString.hpp"

#include <libxml/tree.h>

namespace Kiv::System::Commons::Xml
{

// A libxml2 memory buffer that an XmlWriter appends to; it must outlive the
// writer.
class XmlBuffer
{
public:
    XmlBuffer();
    ~XmlBuffer();

    XmlBuffer(const XmlBuffer&) = delete;
    XmlBuffer& operator=(const XmlBuffer&) = delete;

    // The bytes written so far.
    Kiv::BasicString<char> GetContents() const;

    xmlBufferPtr GetXmlBufferPtr() const noexcept { return this->buffer; }

private:
    xmlBufferPtr buffer;
};

} // namespace Kiv::System::Commons::Xml
