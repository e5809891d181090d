// JSON documents bound to objects that read and write themselves, and the
// serialization context those objects get: loading, saving, the failures of
// each, and path and placeholder resolution against the document's file.
#include "Kiv/System/Commons/Json/JsonDocument.hpp"

#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/IJsonSerializable.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContext.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContextImpl.hpp"
#include "Kiv/System/Commons/Json/JsonWriter.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/JsonTestSupport.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::InvalidConfigException;
using Kiv::System::Commons::JsonException;
using Kiv::System::Commons::Json::IJsonSerializable;
using Kiv::System::Commons::Json::JsonDocument;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonSerializationContext;
using Kiv::System::Commons::Json::JsonWriter;
using Kiv::System::Commons::Json::Tests::JsonFailure;
using Kiv::System::Commons::Json::Tests::RunOnStackOf;

// A settings object with a name, a count and a list of paths; an object
// member "unexpected" is rejected through the context.
class Settings : public IJsonSerializable
{
public:
    void ReadJson(JsonReader& reader, JsonSerializationContext& context) override
    {
        this->documentPathSeen = context.GetDocument().GetPath();
        if (this->readNothing)
        {
            return;
        }
        String text;
        if (reader.TryReadValue("name", text))
        {
            this->name = text;
        }
        (void)reader.TryReadValue("count", this->count);
        (void)reader.TryReadSimpleArray("paths", this->paths);
        if (reader.TryReadStartObject("unexpected"))
        {
            context.InvalidJsonObjectOccurs(reader, "unexpected");
        }
    }

    void WriteJson(JsonWriter& writer, JsonSerializationContext& context) override
    {
        if (this->onWrite)
        {
            this->onWrite(writer, context);
            return;
        }
        writer.WriteValue("name", this->name);
        writer.WriteValue("count", this->count);
        writer.WriteSimpleArray("paths", this->paths);
    }

    String name;
    int count = 0;
    std::vector<String> paths;
    bool readNothing = false;
    String documentPathSeen;
    std::function<void(JsonWriter&, JsonSerializationContext&)> onWrite;
};

class JsonDocumentTest : public Kiv::System::Commons::Json::Tests::JsonFileTest
{
protected:
    void TearDown() override
    {
        if (!this->savedDirectory.empty())
        {
            std::filesystem::current_path(this->savedDirectory);
        }
        JsonFileTest::TearDown();
    }

    // Makes the test's folder the current directory until the test ends.
    void EnterFolder()
    {
        this->savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(this->folder);
    }

    // The InvalidConfigException that call raises, with its inner message.
    static std::pair<String, String> InvalidConfig(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const InvalidConfigException& e)
        {
            return {e.GetMessage(), e.GetInnerException() ? e.GetInnerException()->GetMessage() : String("<none>")};
        }
        return {"<none>", "<none>"};
    }

    std::filesystem::path savedDirectory;
};

TEST_F(JsonDocumentTest, SavesAndLoadsTheBoundObject)
{
    Settings written;
    written.name = "unit";
    written.count = 3;
    written.paths = {"a", "b"};
    JsonDocument out(written);
    out.SetPrettyPrint(true);
    out.Save(this->At("settings.json"));
    EXPECT_EQ(this->At("settings.json"), out.GetPath());
    EXPECT_EQ("{\n    \"name\": \"unit\",\n    \"count\": 3,\n    \"paths\": [\n        \"a\",\n        \"b\"\n"
              "    ]\n}",
        ReadFile(this->At("settings.json")));

    Settings read;
    JsonDocument in(read);
    EXPECT_TRUE(in.TryLoad(this->At("settings.json")));
    EXPECT_EQ("unit", read.name);
    EXPECT_EQ(3, read.count);
    EXPECT_EQ((std::vector<String>{"a", "b"}), read.paths);
    EXPECT_EQ(this->At("settings.json"), read.documentPathSeen);
    EXPECT_EQ(&read, &in.GetContent());

    read.name = "changed";
    in.Save(false);
    EXPECT_EQ("{\"name\":\"changed\",\"count\":3,\"paths\":[\"a\",\"b\"]}", ReadFile(this->At("settings.json")));
}

// Regression: Save(path, false) still flushed the file to storage, and
// Save(path, true) flushed it twice.
TEST_F(JsonDocumentTest, SavingFlushesToStorageOnlyWhenAskedAndOnce)
{
    using Kiv::System::Commons::Io::Tests::SyncRecorder;
    Settings written;
    JsonDocument document(written);
    const auto identity = [](const std::filesystem::path& path)
    {
        struct stat status{};
        EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
        return std::make_pair(status.st_dev, status.st_ino);
    };
    for (const bool sync : {false, true})
    {
        std::vector<SyncRecorder::Entry> entries;
        {
            SyncRecorder recorder;
            document.Save(this->At("settings.json"), sync);
            entries = recorder.GetEntriesBelow(this->folder);
        }
        std::vector<std::pair<dev_t, ino_t>> flushed;
        for (const SyncRecorder::Entry& entry : entries)
        {
            flushed.emplace_back(entry.device, entry.inode);
        }
        std::sort(flushed.begin(), flushed.end());
        std::vector<std::pair<dev_t, ino_t>> expected;
        if (sync)
        {
            // The file, then its folder for the rename: once each.
            expected = {identity(this->folder / "settings.json"), identity(this->folder)};
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(expected, flushed) << "sync " << sync;
        EXPECT_EQ("{\"name\":\"\",\"count\":0,\"paths\":[]}", ReadFile(this->At("settings.json")));
    }
}

TEST_F(JsonDocumentTest, RelativePathsLoadFromTheCurrentDirectory)
{
    this->EnterFolder();
    WriteFile(this->At("local.json"), "{\"name\": \"here\"}");
    Settings settings;
    JsonDocument document(settings);
    EXPECT_TRUE(document.TryLoad("./sub/../local.json"));
    EXPECT_EQ(this->At("local.json"), document.GetPath());
    EXPECT_EQ("here", settings.name);
    EXPECT_FALSE(document.TryLoad("missing.json"));
    EXPECT_EQ(this->At("missing.json"), document.GetPath());
}

// Regression: saving to a bare file name asked to create the empty folder
// part and failed; and a path given as a literal was taken for the sync flag
// of Save(bool), saving to the old path.
TEST_F(JsonDocumentTest, SavesToABareFileName)
{
    this->EnterFolder();
    Settings settings;
    settings.name = "bare";
    JsonDocument document(settings);
    document.Save(String("bare.json"));
    EXPECT_EQ("bare.json", document.GetPath());
    EXPECT_EQ("{\"name\":\"bare\",\"count\":0,\"paths\":[]}", ReadFile(this->At("bare.json")));
    settings.name = "literal";
    document.Save("literal.json");
    EXPECT_EQ("literal.json", document.GetPath());
    EXPECT_EQ("{\"name\":\"literal\",\"count\":0,\"paths\":[]}", ReadFile(this->At("literal.json")));
    EXPECT_EQ("{\"name\":\"bare\",\"count\":0,\"paths\":[]}", ReadFile(this->At("bare.json")));
    document.Save("sub/literal.json", false);
    EXPECT_TRUE(std::filesystem::is_regular_file(this->folder / "sub/literal.json"));
}

TEST_F(JsonDocumentTest, LoadFailures)
{
    Settings settings;
    JsonDocument document(settings);
    const String missing = this->At("missing.json");
    EXPECT_EQ("Error loading from file, filename:" + missing.GetStdString() +
            ", Parse error: The document is empty. - offset: 0",
        JsonFailure([&] { document.Load(missing); }));

    WriteFile(this->At("array.json"), "[1, 2]");
    const auto [message, inner] = InvalidConfig([&] { document.Load(this->At("array.json")); });
    EXPECT_EQ("The configuration '" + this->At("array.json").GetStdString() + "' is not valid.", message);
    EXPECT_EQ("nothing was read, filename " + this->At("array.json").GetStdString(), inner);
    settings.readNothing = true;
    EXPECT_EQ("Error ReadEndObject, filename: " + this->At("array.json").GetStdString(),
        InvalidConfig([&] { document.TryLoad(this->At("array.json")); }).second);
    settings.readNothing = false;

    WriteFile(this->At("unexpected.json"), "{\"unexpected\": {}}");
    EXPECT_EQ("Invalid XML element 'unexpected' detected. (" + this->At("unexpected.json").GetStdString() + ")",
        InvalidConfig([&] { document.Load(this->At("unexpected.json")); }).second);

    const String before = document.GetPath();
    EXPECT_EQ("Error creating with loading from text, Parse error: Invalid value. - offset: 0",
        JsonFailure([&] { document.LoadFromText("?"); }));
    EXPECT_EQ(before, document.GetPath());
    document.LoadFromText("{\"name\": \"text\"}");
    EXPECT_EQ("text", settings.name);
    EXPECT_EQ(before, document.GetPath());
}

TEST_F(JsonDocumentTest, DeeplyNestedRequestBodiesFailCleanly)
{
    Settings settings;
    JsonDocument document(settings);
    const String body(std::string(1000000, '['));
    RunOnStackOf(256 * 1024, [&] {
        EXPECT_EQ("Error creating with loading from text, Parse error: The document is nested too deeply. - "
                  "offset: 512",
            JsonFailure([&] { document.LoadFromText(body); }));
    });
}

TEST_F(JsonDocumentTest, SaveFailures)
{
    Settings settings;
    JsonDocument document(settings);
    EXPECT_EQ("Document filename is not set", JsonFailure([&] { document.Save(); }));

    document.Save(this->At("a/b/c.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(this->folder / "a/b/c.json"));

    settings.onWrite = [](JsonWriter&, JsonSerializationContext&) { throw JsonException("refused"); };
    try
    {
        document.Save(this->At("refused.json"));
        ADD_FAILURE() << "no exception";
    }
    catch (const JsonException& e)
    {
        // The cause in its text form: its message, its type and where it was raised.
        EXPECT_TRUE(
            e.GetMessage().StartsWith("Failed to write Json document '" + this->At("refused.json").GetStdString() +
                "': Exception of type 'Kiv::System::Commons::JsonException' was thrown\nrefused"))
            << e.GetMessage();
        ASSERT_TRUE(e.GetInnerException());
        EXPECT_EQ("refused", e.GetInnerException()->GetMessage());
    }
    EXPECT_EQ(this->At("refused.json"), document.GetPath());
    EXPECT_FALSE(std::filesystem::exists(this->folder / "refused.json"));

    settings.onWrite = nullptr;
    std::filesystem::create_directories(this->folder / "folder.json");
    const String message = JsonFailure([&] { document.Save(this->At("folder.json")); });
    EXPECT_TRUE(message.StartsWith("Failed to write Json document '" + this->At("folder.json").GetStdString() + "': "))
        << message;
    EXPECT_TRUE(message.Contains("Error while saving, filename: " + this->At("folder.json").GetStdString()))
        << message;
}

TEST_F(JsonDocumentTest, SaveToTextIsAlwaysCompact)
{
    Settings settings;
    settings.onWrite = [](JsonWriter&, JsonSerializationContext&) {};
    JsonDocument document(settings);
    document.SetPrettyPrint(true);
    EXPECT_EQ("{}", document.SaveToText());
    EXPECT_EQ("", document.GetPath());
}

TEST_F(JsonDocumentTest, AMovedDocumentServesItsContexts)
{
    WriteFile(this->At("m.json"), "{}");
    Settings settings;
    JsonDocument first(settings);
    JsonDocument second(std::move(first));
    EXPECT_TRUE(second.TryLoad(this->At("m.json")));
    EXPECT_EQ(this->At("m.json"), settings.documentPathSeen);
    Settings other;
    JsonDocument third(other);
    third = std::move(second);
    settings.onWrite = [&](JsonWriter&, JsonSerializationContext& context) {
        EXPECT_EQ(&third, &context.GetDocument());
    };
    EXPECT_EQ("{}", third.SaveToText());
}

TEST_F(JsonDocumentTest, ContextResolvesPathsAgainstTheDocument)
{
    std::filesystem::create_directories(this->folder / "cfg");
    WriteFile(this->At("cfg/app.json"), "{}");
    ASSERT_EQ(0, ::setenv("KIVJ_DATA", "data", 1));
    ASSERT_EQ(0, ::setenv("KIVJ_DOLLAR", "$x", 1));
    Settings settings;
    JsonDocument document(settings);
    document.Load(this->At("cfg/app.json"));
    JsonSerializationContext context(document);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"data/x.bin", this->At("cfg/data/x.bin").GetStdString()},
        {"/var/x", "/var/x"},
        {"", ""},
        {"$KIVJ_DATA$/y", this->At("cfg/data/y").GetStdString()},
        {"$KIVJ_DOLLAR$/z", "$x/z"},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(expected, context.ResolvePath(text.c_str()).GetStdString()) << text;
    }
    EXPECT_EQ("$y", context.ResolveRelativePath("$y"));
    EXPECT_EQ("data-1", context.ResolvePlaceholder("$KIVJ_DATA$-1"));
    EXPECT_TRUE(JsonSerializationContext::Impl::IsEmptyOrPlaceHolderAtFirst(""));
    EXPECT_FALSE(JsonSerializationContext::Impl::IsEmptyOrPlaceHolderAtFirst("a$"));

    JsonReader reader = JsonReader::Create(this->At("cfg/app.json"));
    EXPECT_EQ("Invalid XML element 'Foo' detected. (" + this->At("cfg/app.json").GetStdString() + ")",
        JsonFailure([&] { context.InvalidJsonObjectOccurs(reader, "Foo"); }));
}

TEST_F(JsonDocumentTest, ContextOfARelativeDocumentUsesTheCurrentDirectory)
{
    this->EnterFolder();
    Settings settings;
    JsonDocument document(settings);
    document.Save("sub/rel.json");
    JsonSerializationContext context(document);
    EXPECT_EQ(this->At("sub/x"), context.ResolveRelativePath("x"));
}

} // namespace
