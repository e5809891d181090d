// Walking a large TIC file (about 20 MB of nested elements with attribute
// lists) completely with the TIC reader, the way the configuration readers do,
// against a bare libxml2 text-reader loop over the same file that reads the
// same element names, attribute names and values.
#include <benchmark/benchmark.h>

#include <libxml/xmlreader.h>

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Configuration/TicAttributeList.hpp"
#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using namespace Kiv::System::Commons::Configuration;

constexpr std::size_t targetSize = 20u * 1024u * 1024u;

// What a complete walk finds; both walks must agree with the generator.
struct WalkResult
{
    std::uint64_t elements = 0;
    std::uint64_t attributes = 0;
    std::uint64_t idSum = 0;
    std::uint64_t offsetSum = 0;
    std::size_t textLength = 0;

    bool SameShape(const WalkResult& other) const
    {
        return this->elements == other.elements && this->attributes == other.attributes &&
               this->idSum == other.idSum && this->offsetSum == other.offsetSum;
    }
};

// The generated file, made once per run and removed at its end: devices
// holding modules holding channels, each element with an attribute list of
// numbers and texts.
class GeneratedFile
{
public:
    GeneratedFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-ticwalk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->folder = pattern;
        this->path = (this->folder / "io.tic").string();
        std::ofstream out(this->path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TIC>\n";
        std::size_t written = 0;
        std::uint32_t id = 0;
        for (unsigned device = 0; written < targetSize; ++device)
        {
            std::string text = " <E n=\"Device\">\n" + this->Attributes(id++, "Device" + std::to_string(device),
                "Fieldbus", device) + "  <EL>\n";
            for (unsigned module = 0; module < 8; ++module)
            {
                text += "   <E n=\"Module\">\n" +
                        this->Attributes(id++, "Module" + std::to_string(device) + "_" + std::to_string(module),
                            "DI16", module) +
                        "    <EL>\n";
                for (unsigned channel = 0; channel < 16; ++channel)
                {
                    text += "     <E n=\"Channel\">" +
                            this->Attributes(id++,
                                "Input" + std::to_string(module) + "_" + std::to_string(channel), "BOOL",
                                module * 16 + channel) +
                            "</E>\n";
                }
                text += "    </EL>\n   </E>\n";
            }
            text += "  </EL>\n </E>\n";
            out << text;
            written += text.size();
        }
        out << "</TIC>\n";
        if (!out.good())
        {
            std::abort();
        }
        this->size = std::filesystem::file_size(this->path);
    }

    ~GeneratedFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    GeneratedFile(const GeneratedFile&) = delete;
    GeneratedFile& operator=(const GeneratedFile&) = delete;

    std::filesystem::path folder;
    std::string path;
    std::size_t size = 0;
    WalkResult expected;

private:
    std::string Attributes(std::uint32_t id, const std::string& name, const char* dataType, std::uint32_t offset)
    {
        ++this->expected.elements;
        this->expected.attributes += 5;
        this->expected.idSum += id;
        this->expected.offsetSum += offset;
        return "<AL><A n=\"Id\"><V>" + std::to_string(id) + "</V></A><A n=\"Name\"><V>" + name +
               "</V></A><A n=\"DataType\"><V>" + dataType + "</V></A><A n=\"Offset\"><V>" +
               std::to_string(offset) + "</V></A><A n=\"Comment\"><V>generated for the walk</V></A></AL>";
    }
};

const GeneratedFile& File()
{
    static const GeneratedFile file;
    return file;
}

// The application domain, the service factory and a log manager with
// logging off, for one benchmark run.
class TicEnvironment
{
public:
    TicEnvironment()
    {
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
    }

    ~TicEnvironment()
    {
        LogManager::Dispose();
    }

    TicEnvironment(const TicEnvironment&) = delete;
    TicEnvironment& operator=(const TicEnvironment&) = delete;

private:
    // First member: the log manager is created after it and disposed before.
    CoreEnvironment core;
};

// Elements with their attribute lists and element lists, recursively, every
// attribute converted into its property.
void ReadElements(TicReader& reader, TicSerializationContext& context, WalkResult& result)
{
    String name;
    String error;
    while (reader.TryReadStartTicElement(String(), name, error))
    {
        ++result.elements;
        result.textLength += name.size();
        TicAttributeList attributes(true);
        auto id = std::make_shared<std::uint32_t>();
        auto label = std::make_shared<String>();
        auto dataType = std::make_shared<String>();
        auto offset = std::make_shared<std::uint32_t>();
        auto comment = std::make_shared<String>();
        attributes.Add("Id", id);
        attributes.Add("Name", label);
        attributes.Add("DataType", dataType);
        attributes.Add("Offset", offset);
        attributes.Add("Comment", comment);
        attributes.ReadTic(reader, context);
        std::list<String> unread;
        attributes.GetUnreadAttributes(unread);
        result.attributes += 5 - unread.size();
        result.idSum += *id;
        result.offsetSum += *offset;
        result.textLength += label->size() + dataType->size() + comment->size();
        TicNodeType type = TicNodeType::None;
        if (reader.TryReadStartTicNode(type) && type == TicNodeType::ElementList)
        {
            ReadElements(reader, context, result);
            reader.ReadEndTicNode(TicNodeType::ElementList);
        }
        reader.ReadEndTicNode(TicNodeType::Element);
    }
}

void BM_TicWalk(benchmark::State& state)
{
    const GeneratedFile& file = File();
    TicEnvironment environment;
    const String path(file.path);
    for (auto _ : state)
    {
        WalkResult result;
        try
        {
            TicReader reader(path);
            TicSerializationContext context(reader);
            context.documentPath = path;
            reader.ReadStartElement("TIC");
            context.ReadDocumentContext(reader);
            ReadElements(reader, context, result);
            reader.ReadEndElement();
        }
        catch (const Kiv::Exception& e)
        {
            state.SkipWithError(e.GetMessage().c_str());
            break;
        }
        if (!result.SameShape(file.expected))
        {
            state.SkipWithError("the TIC walk did not read the whole file");
            break;
        }
        benchmark::DoNotOptimize(result.textLength);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_TicWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text of a value node, or of an attribute, as libxml2 hands it out.
class XmlText
{
public:
    explicit XmlText(xmlChar* text) : text(text) {}
    ~XmlText()
    {
        xmlFree(this->text);
    }
    XmlText(const XmlText&) = delete;
    XmlText& operator=(const XmlText&) = delete;

    const char* Get() const
    {
        return this->text != nullptr ? reinterpret_cast<const char*>(this->text) : "";
    }

private:
    xmlChar* text;
};

std::uint32_t ToNumber(const char* text)
{
    std::uint32_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

void BM_TicWalkRaw(benchmark::State& state)
{
    const GeneratedFile& file = File();
    const xmlChar* const nameAttribute = reinterpret_cast<const xmlChar*>("n");
    for (auto _ : state)
    {
        xmlTextReaderPtr reader = xmlReaderForFile(file.path.c_str(), nullptr, XML_PARSE_NONET);
        if (reader == nullptr)
        {
            state.SkipWithError("xmlReaderForFile failed");
            break;
        }
        WalkResult result;
        std::string attributeName;
        int status = 0;
        while ((status = xmlTextReaderRead(reader)) == 1)
        {
            if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
            {
                continue;
            }
            const char* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
            if (std::strcmp(local, "E") == 0)
            {
                const XmlText name(xmlTextReaderGetAttribute(reader, nameAttribute));
                ++result.elements;
                result.textLength += std::strlen(name.Get());
            }
            else if (std::strcmp(local, "A") == 0)
            {
                const XmlText name(xmlTextReaderGetAttribute(reader, nameAttribute));
                attributeName = name.Get();
                ++result.attributes;
            }
            else if (std::strcmp(local, "V") == 0)
            {
                const XmlText value(xmlTextReaderReadString(reader));
                if (attributeName == "Id")
                {
                    result.idSum += ToNumber(value.Get());
                }
                else if (attributeName == "Offset")
                {
                    result.offsetSum += ToNumber(value.Get());
                }
                else
                {
                    result.textLength += std::strlen(value.Get());
                }
            }
        }
        xmlFreeTextReader(reader);
        if (status != 0 || !result.SameShape(file.expected))
        {
            state.SkipWithError("the raw walk did not read the whole file");
            break;
        }
        benchmark::DoNotOptimize(result.textLength);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_TicWalkRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool registered = RatioReporter::Register("tic_walk", "BM_TicWalk/real_time", "BM_TicWalkRaw/real_time");

} // namespace
