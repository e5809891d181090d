#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace Kiv::System::Um::Tests
{

// Reads an object from a document text whose root element is the object's
// element (the reader stands on it when ReadXml is called).
inline void ReadFromString(
    const char* rootName, System::Commons::Xml::IXmlSerializable& content, const String& xml)
{
    System::Commons::Xml::XmlConfigDocument document(rootName, content);
    document.LoadString(xml);
}

// Reads an object from its element given as text: the element is wrapped in a
// document root and the object reads it as its parent would (a document does
// not hand an empty root element to its content).
inline void ReadElement(System::Commons::Xml::IXmlSerializable& content, const String& elementXml)
{
    class Wrapper : public System::Commons::Xml::IXmlSerializable
    {
    public:
        explicit Wrapper(System::Commons::Xml::IXmlSerializable& inner) : inner(inner) {}
        void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override
        {
            String name;
            while (reader.TryReadStartElement(name, false))
            {
                inner.ReadXml(reader, context);
                reader.ReadEndElement();
            }
        }
        void WriteXml(System::Commons::Xml::XmlWriter&, System::Commons::Xml::XmlSerializationContext&) override {}

    private:
        System::Commons::Xml::IXmlSerializable& inner;
    };
    Wrapper wrapper(content);
    ReadFromString("TestRoot", wrapper, "<TestRoot>" + elementXml + "</TestRoot>");
}

// The messages of the exception a call raises and of its inner exceptions,
// joined by " / " (a document wraps reading errors naming its file), or ""
// when it raises none.
inline String MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Kiv::Exception& e)
    {
        String text = e.GetMessage();
        for (auto inner = e.GetInnerException(); inner; inner = inner->GetInnerException())
        {
            text += " / " + inner->GetMessage();
        }
        return text;
    }
    return String();
}

// A folder of its own under the test's temporary folder, removed afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kiv-um-XXXXXX";
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    String File(const char* name) const { return String(path + "/" + name); }
    String Write(const char* name, const String& text) const
    {
        const String file = File(name);
        std::ofstream(file.GetStdString()) << text.GetStdString();
        return file;
    }
    static String Read(const String& file)
    {
        std::ifstream stream(file.GetStdString());
        std::stringstream text;
        text << stream.rdbuf();
        return String(text.str());
    }

private:
    std::string path;
};

} // namespace Kiv::System::Um::Tests
