#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Configuration
{

// The generic element loop of settings readers: a base of T that reads the
// children of the current element by a table of expected element names.
//
//     class FooSettings : public Xml::IXmlSerializable, public ConfigReader<FooSettings>
//     ...
//     ReadMaxElements(*this, {{"Bar", 1, &FooSettings::ReadBar}}, MaxElements, reader, context);
//
// Children are read with their "condition" evaluated (a false one is skipped
// as if absent).
template <class T>
class ConfigReader
{
public:
    using ReadOperation = void (T::*)(Xml::XmlReader& reader, Xml::XmlSerializationContext& context);

    struct ElementEntry
    {
        const char* name;
        // How often the element must occur at least; 0: optional.
        std::uint32_t minimumCount;
        ReadOperation read;
    };

    static constexpr std::int32_t MaxElements = 2147483647;

    // Reads up to maxElements child elements of the current element. A child
    // named in the table (first entry of that name) goes to its read
    // operation; any other is reported to the context (an error unless the
    // file is written for a newer schema) and skipped. Afterwards an element
    // read fewer times than its minimum raises XmlException "Missing XML
    // element '{0}'" with the reader's file and line.
    static void ReadMaxElements(T& object, const std::vector<ElementEntry>& elements, std::int32_t maxElements,
        Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
    {
        std::vector<std::uint32_t> counts(elements.size(), 0);
        String name;
        for (std::int32_t read = 0; read < maxElements && reader.TryReadStartElement(name, true); ++read)
        {
            std::size_t index = 0;
            while (index < elements.size() && name != elements[index].name)
            {
                ++index;
            }
            if (index < elements.size())
            {
                (object.*(elements[index].read))(reader, context);
                ++counts[index];
            }
            else
            {
                context.InvalidXmlElementOccurs(reader, name.CStr());
                reader.SkipElementContent();
            }
            reader.ReadEndElement();
        }
        for (std::size_t index = 0; index < elements.size(); ++index)
        {
            if (counts[index] < elements[index].minimumCount)
            {
                throw XmlException(XmlException::fileLineMessage,
                    String::Format("Missing XML element '{0}'", elements[index].name), reader.GetFileName(),
                    reader.GetLineNumber());
            }
        }
    }

    // For an element that has no children: each child it holds is reported
    // like an unknown element and skipped.
    static void ReportChildren(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
    {
        String name;
        while (reader.TryReadStartElement(name, true))
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
            reader.ReadEndElement();
        }
    }

protected:
    ConfigReader() = default;
    ConfigReader(const ConfigReader&) = default;
    ConfigReader& operator=(const ConfigReader&) = default;
    ~ConfigReader() = default;
};

} // namespace Kiv::System::Commons::Configuration
