// Loading a large configuration file (about 50 MB, shaped like the I/O
// configuration: modules with channels and parameters) through the document
// classes, against a bare libxml2 text-reader loop over the same file that
// looks at the same attributes.
#include <benchmark/benchmark.h>

#include <libxml/xmlreader.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using namespace Kiv::System::Commons::Xml;

constexpr std::size_t targetSize = 50u * 1024u * 1024u;

// The generated file, made once per run and removed at its end.
class GeneratedFile
{
public:
    GeneratedFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-xmlconfig-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->folder = pattern;
        this->path = (this->folder / "io.tic").string();
        std::ofstream out(this->path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TicDocument schemaVersion=\"1.0\">\n <Modules>\n";
        std::size_t written = 0;
        for (unsigned module = 0; written < targetSize; ++module)
        {
            std::string text = "  <Module name=\"Module" + std::to_string(module) + "\" type=\"DI16\" slot=\"" +
                               std::to_string(module % 64) + "\" condition=\"true\">\n";
            for (unsigned channel = 0; channel < 16; ++channel)
            {
                text += "   <Channel index=\"" + std::to_string(channel) + "\" name=\"Input" +
                        std::to_string(module) + "_" + std::to_string(channel) +
                        "\" dataType=\"BOOL\" offset=\"" + std::to_string(module * 16 + channel) + "\">\n"
                        "    <Parameter name=\"Filter\" value=\"3\"/>\n"
                        "    <Parameter name=\"Inverted\" value=\"false\"/>\n"
                        "   </Channel>\n";
            }
            text += "  </Module>\n";
            out << text;
            written += text.size();
        }
        out << " </Modules>\n</TicDocument>\n";
        if (!out.good())
        {
            std::abort();
        }
    }

    ~GeneratedFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::filesystem::path folder;
    std::string path;
};

const GeneratedFile& File()
{
    static const GeneratedFile file;
    return file;
}

// Every element with its "name" and "value" attributes, as component
// readers walk their configuration.
class Walker : public IXmlSerializable
{
public:
    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override
    {
        String name;
        while (reader.TryReadStartElement(name, true))
        {
            String value;
            reader.TryGetAttributeValue("name", value);
            reader.TryGetAttributeValue("value", value);
            this->count += value.size() + 1;
            if (!reader.IsEmptyElement())
            {
                this->ReadXml(reader, context);
            }
            reader.ReadEndElement();
        }
    }

    void WriteXml(XmlWriter&, XmlSerializationContext&) override {}

    std::size_t count = 0;
};

void BM_XmlConfigLoad(benchmark::State& state)
{
    const String path(File().path);
    for (auto _ : state)
    {
        Walker walker;
        XmlConfigDocument document("TicDocument", walker);
        document.Load(path);
        benchmark::DoNotOptimize(walker.count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(File().path)));
}
BENCHMARK(BM_XmlConfigLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t AttributeLength(xmlTextReaderPtr reader, const char* name)
{
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
    {
        return 0;
    }
    const std::size_t length = std::char_traits<char>::length(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return length + 1;
}

void BM_XmlConfigLoadRaw(benchmark::State& state)
{
    const std::string& path = File().path;
    for (auto _ : state)
    {
        xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET);
        if (reader == nullptr)
        {
            state.SkipWithError("xmlReaderForFile failed");
            break;
        }
        std::size_t count = 0;
        while (xmlTextReaderRead(reader) == 1)
        {
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
            {
                count += AttributeLength(reader, "condition");
                count += AttributeLength(reader, "name");
                count += AttributeLength(reader, "value");
            }
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(File().path)));
}
BENCHMARK(BM_XmlConfigLoadRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool registered =
    RatioReporter::Register("xml_config_load", "BM_XmlConfigLoad/real_time", "BM_XmlConfigLoadRaw/real_time");

} // namespace
