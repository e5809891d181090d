// Loads arbitrary text as the main file of a multi-file configuration, both
// depth first and breadth first, with includes (plain, relative, wildcard,
// self and mutual), conditions and placeholders. The input is written as a
// file into a private temporary folder beside fixed include files; the
// include root keeps every include inside that folder.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Kiv::String;
using namespace Kiv::System::Commons::Xml;

// Reads "Item" attributes of several types, nested "Group" elements,
// "Includes", path attributes, and hands everything else to the context.
class Content : public IXmlSerializable
{
public:
    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override
    {
        String name;
        while (reader.TryReadStartElement(name, true))
        {
            if (name == "Item")
            {
                std::uint32_t number = 0;
                bool flag = false;
                String path;
                reader.TryGetAttributeValue("number", number);
                reader.TryGetAttributeValue("flag", flag);
                if (reader.TryGetAttributeValue("path", path))
                {
                    (void)context.ResolvePath(path.CStr());
                }
                (void)reader.ReadElementContent();
                reader.SkipElementContent();
            }
            else if (name == "Group" && ++this->depth < 64)
            {
                this->ReadXml(reader, context);
                --this->depth;
            }
            else if (name == XmlSerializationContext::IncludesXmlName)
            {
                context.ReadIncludesElement(reader);
            }
            else
            {
                context.InvalidXmlElementOccurs(reader, name.CStr());
                reader.SkipElementContent();
            }
            reader.ReadEndElement();
        }
    }

    void WriteXml(XmlWriter&, XmlSerializationContext&) override {}

private:
    int depth = 0;
};

struct Folder
{
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-fuzz-config-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->path = pattern;
        Write("a.config", "<Doc><Item number=\"1\"/><Includes><Include path=\"b.config\"/></Includes></Doc>");
        Write("b.config", "<Doc schemaVersion=\"2.0\"><New/><Includes><Include path=\"a.config\"/>"
                          "<Include path=\"main.config\"/></Includes></Doc>");
        Write("sub/c.config", "<Doc><Item flag=\"true\" path=\"$KIV_FUZZ_DIR$/x\"/></Doc>");
        Write("sub/bad.config", "<Doc><Item number=\"-1\"/></Doc>");
        ::setenv("KIV_FUZZ_DIR", "sub", 1);
        ::setenv("KIV_FUZZ_TRUE", "true", 1);
    }

    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->path, ignored);
    }

    void Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories((this->path / name).parent_path());
        std::ofstream(this->path / name, std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Folder folder;
    folder.Write("main.config", std::string(reinterpret_cast<const char*>(data), size));
    const String main((folder.path / "main.config").string());
    const String root(folder.path.string());

    for (const bool depthFirst : {true, false})
    {
        Content content;
        MultiXmlConfigDocument document("Doc", content);
        document.SetIncludeRoot(root);
        try
        {
            if (depthFirst)
            {
                document.Load(main);
            }
            else
            {
                (void)document.TryLoad(main);
            }
        }
        catch (const Kiv::Exception&)
        {
        }
        // Every file is read once.
        for (auto it = document.GetReadFiles().begin(); it != document.GetReadFiles().end(); ++it)
        {
            for (auto other = std::next(it); other != document.GetReadFiles().end(); ++other)
            {
                if (*it == *other)
                {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
