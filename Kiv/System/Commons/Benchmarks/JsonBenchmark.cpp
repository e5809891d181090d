// Loading a JSON settings document from a file (parsing it as it is read,
// without recursion and with the nesting bound, then entering the root for the
// bound object) against the raw reference: reading the same file whole into
// memory and parsing the bytes with RapidJSON's defaults.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Json/IJsonSerializable.hpp"
#include "Kiv/System/Commons/Json/JsonDocument.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Json::IJsonSerializable;
using Kiv::System::Commons::Json::JsonDocument;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonSerializationContext;
using Kiv::System::Commons::Json::JsonWriter;

// A settings file of about a megabyte: an array of records with strings,
// integers, doubles, booleans, a nested object and a short array each.
class SettingsFile
{
public:
    SettingsFile()
    {
        this->folder = std::filesystem::temp_directory_path() / ("kiv-json-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(this->folder);
        this->path = (this->folder / "settings.json").string();
        std::string text = "{\"version\": 3, \"name\": \"benchmark\", \"items\": [";
        for (int i = 0; i < 8000; ++i)
        {
            if (i != 0)
            {
                text += ",";
            }
            text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item number " + std::to_string(i) +
                "\", \"ratio\": " + std::to_string(i * 0.37) + ", \"enabled\": " + (i % 2 == 0 ? "true" : "false") +
                ", \"limits\": {\"low\": -" + std::to_string(i) + ", \"high\": " + std::to_string(i * 1000) +
                "}, \"tags\": [\"a\", \"b\", \"c\"]}";
        }
        text += "]}";
        std::ofstream(this->path, std::ios::binary) << text;
        this->size = text.size();
    }

    ~SettingsFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    static const SettingsFile& Get()
    {
        static const SettingsFile file;
        return file;
    }

    std::filesystem::path folder;
    std::string path;
    std::size_t size = 0;
};

// Reads one member, so that the load is measured, not the object's reading.
class Settings : public IJsonSerializable
{
public:
    void ReadJson(JsonReader& reader, JsonSerializationContext&) override
    {
        (void)reader.TryReadValue("version", this->version);
    }

    void WriteJson(JsonWriter&, JsonSerializationContext&) override {}

    int version = 0;
};

void BM_JsonDocumentLoad(benchmark::State& state)
{
    const SettingsFile& file = SettingsFile::Get();
    CoreEnvironment environment;
    const Kiv::String path(file.path);
    for (auto _ : state)
    {
        Settings settings;
        JsonDocument document(settings);
        document.Load(path);
        benchmark::DoNotOptimize(settings.version);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_JsonDocumentLoad)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParseInMemory(benchmark::State& state)
{
    const SettingsFile& file = SettingsFile::Get();
    for (auto _ : state)
    {
        std::ifstream in(file.path, std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        rapidjson::Document document;
        document.Parse(bytes.data(), bytes.size());
        if (document.HasParseError())
        {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(document["version"].GetInt());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_RapidJsonParseInMemory)->Unit(benchmark::kMillisecond);

const bool registered =
    RatioReporter::Register("json_document_load", "BM_JsonDocumentLoad", "BM_RapidJsonParseInMemory");

} // namespace
