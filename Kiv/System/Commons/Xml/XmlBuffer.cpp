#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"

namespace Kiv::System::Commons::Xml
{

XmlBuffer::XmlBuffer() : buffer(xmlBufferCreate())
{
}

XmlBuffer::~XmlBuffer()
{
    if (this->buffer != nullptr)
    {
        xmlBufferFree(this->buffer);
    }
}

Kiv::BasicString<char> XmlBuffer::GetContents() const
{
    if (this->buffer == nullptr)
    {
        return Kiv::BasicString<char>();
    }
    const xmlChar* content = xmlBufferContent(this->buffer);
    const int length = xmlBufferLength(this->buffer);
    if (content == nullptr || length <= 0)
    {
        return Kiv::BasicString<char>();
    }
    return Kiv::BasicString<char>(reinterpret_cast<const char*>(content), static_cast<std::size_t>(length));
}

} // namespace Kiv::System::Commons::Xml
