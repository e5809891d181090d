#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <algorithm>

namespace Kiv::System::Commons::Xml
{
class IXmlSerializable;
class XmlSerializationContext;
}

namespace Kiv::System::Acf::Internal
{

// What the acf configuration and settings documents share when they read
// their elements: mandatory attributes, failures placed at the reader's
// position, elements without children and the refusal to write.
class AcfXmlReading
{
public:
    AcfXmlReading() = delete;

    // XmlException "GetAttributeValue failed for mandatory attribute: {0}
    // elementName: {1}" when the attribute is absent; the conversion errors of
    // the reader otherwise.
    template <class T>
    static void ReadMandatory(const Commons::Xml::XmlReader& reader, const char* attribute, T& value)
    {
        if (!reader.TryGetAttributeValue(attribute, value))
        {
            throw Commons::XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}",
                attribute, reader.GetElementLocalName());
        }
    }

    // Reads the children of a container element: each child of the element
    // name is read into a fresh T and handed to add (with the reader, for
    // failures at its position); any other child is reported as unknown.
    template <class T, class Add>
    static void ReadEntries(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context,
        const char* elementName, Add add)
    {
        Kiv::BasicString<char> name;
        while (reader.TryReadStartElement(name, true))
        {
            if (name == elementName)
            {
                T entry;
                entry.ReadXml(reader, context);
                add(reader, std::move(entry));
            }
            else
            {
                SkipUnknownChild(reader, context, name);
            }
            reader.ReadEndElement();
        }
    }

    // Same keys and pairwise equal entries in key order.
    template <class Map>
    static bool MapsEqual(const Map& first, const Map& second)
    {
        return std::equal(first.begin(), first.end(), second.begin(), second.end(),
            [](const auto& a, const auto& b) { return a.first == b.first && a.second.Equals(b.second); });
    }

    // XmlException with the message followed by " (file:line)".
    [[noreturn]] static void ThrowAtReader(const Commons::Xml::XmlReader& reader, const Kiv::BasicString<char>& message);

    // For elements that have no children: every child element is reported to
    // the context as unknown and skipped.
    static void ReadNoChildren(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);

    // Reports the child the reader stands on as unknown and skips its content;
    // the caller reads its end tag.
    static void SkipUnknownChild(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context,
        const Kiv::BasicString<char>& name);

    // Reads the file and every file its "Includes" name into root, each file
    // once, first in, first out: the given file, then its includes in
    // document order, then what those include. A file that cannot be opened
    // raises InvalidConfigException "Could not load XML file: {0}"; an XML
    // error of a file raises InvalidConfigException "The configuration '{0}'
    // is not valid." with the XmlException inside.
    static void LoadDocument(const Kiv::BasicString<char>& rootName, const Kiv::BasicString<char>& path,
        Commons::Xml::IXmlSerializable& root);

    // The documents are only read: NotImplementedException "The operation
    // 'WriteXml' is not implemented yet.".
    [[noreturn]] static void ThrowWriteNotSupported();
};

} // namespace Kiv::System::Acf::Internal
