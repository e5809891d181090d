// Feeds arbitrary bytes to the XML reader as a document and walks it three
// times: node by node with every query, through the element protocol with
// conditions and typed attributes, as configuration classes do, and by
// navigation to named elements with typed element contents.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Xml::XmlReader;

constexpr int maxSteps = 100000;

template <class T>
void TryAttribute(const XmlReader& reader, const char* name)
{
    try
    {
        T value{};
        (void)reader.TryGetAttributeValue(name, value);
    }
    catch (const Kiv::Exception&)
    {
    }
}

void ReadAttributes(const XmlReader& reader)
{
    TryAttribute<String>(reader, "a");
    TryAttribute<bool>(reader, "b");
    TryAttribute<std::uint8_t>(reader, "c");
    TryAttribute<std::int8_t>(reader, "d");
    TryAttribute<unsigned>(reader, "e");
    TryAttribute<int>(reader, "f");
    TryAttribute<double>(reader, "g");
    TryAttribute<std::uint64_t>(reader, "priority");
    TryAttribute<Kiv::System::Commons::Chrono::Duration>(reader, "timeout");
}

void WalkNodes(const String& text)
{
    try
    {
        XmlReader reader = XmlReader::CreateForString(text);
        for (int step = 0; step < maxSteps && reader.Read(); ++step)
        {
            const int type = reader.GetCurrentNodeType();
            (void)reader.GetCurrentDepth();
            (void)reader.GetElementLocalName();
            (void)reader.GetLineNumber();
            (void)reader.ReaderState();
            if (type == XmlReader::NodeTypeElement)
            {
                (void)reader.IsEmptyElement();
                ReadAttributes(reader);
                (void)reader.ReadElementContent();
            }
        }
    }
    catch (const Kiv::Exception&)
    {
    }
}

void WalkElements(const String& text)
{
    try
    {
        XmlReader reader = XmlReader::CreateForString(text);
        if (!reader.TryReadStartElement(nullptr))
        {
            return;
        }
        int depth = 1;
        String name;
        for (int step = 0; step < maxSteps && depth > 0; ++step)
        {
            if (depth < 64 && reader.TryReadStartElement(name, true))
            {
                ++depth;
                ReadAttributes(reader);
                continue;
            }
            if (depth >= 64)
            {
                reader.SkipElementContent();
            }
            reader.ReadEndElement();
            --depth;
        }
    }
    catch (const Kiv::Exception&)
    {
    }
}

template <class T>
void TryContent(const XmlReader& reader)
{
    try
    {
        (void)reader.ReadElementContent<T>();
    }
    catch (const Kiv::Exception&)
    {
    }
}

// Navigation as readers of larger documents use it: to the following, a
// descendant or the next sibling of a name, skipping what lies between.
void WalkNavigation(const String& text)
{
    try
    {
        XmlReader reader = XmlReader::CreateForString(text);
        (void)reader.MoveToContent();
        for (int step = 0; step < maxSteps; ++step)
        {
            bool moved = false;
            switch (step % 4)
            {
            case 0: moved = reader.ReadToFollowing("Item"); break;
            case 1: moved = reader.ReadToDescendant("a"); break;
            case 2: moved = reader.ReadToNextSibling("Item"); break;
            default: moved = reader.SkipElement(); break;
            }
            if (!moved && step % 4 == 0)
            {
                break;
            }
            (void)reader.MoveToElement();
            TryContent<int>(reader);
            TryContent<bool>(reader);
            TryContent<String>(reader);
        }
    }
    catch (const Kiv::Exception&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);
    WalkNodes(text);
    WalkElements(text);
    WalkNavigation(text);
    return 0;
}
