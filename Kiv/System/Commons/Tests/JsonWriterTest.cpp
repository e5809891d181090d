// The JSON writer: the exact compact and indented texts, the container rules,
// refused sequences, number and string formatting, and saving to files.
#include "Kiv/System/Commons/Json/JsonWriter.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Tests/JsonTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonWriter;
using Kiv::System::Commons::Json::Tests::JsonFailure;

// Whether a value of type T can be written with WriteValue.
template <class T>
concept WritableAsValue = requires(JsonWriter& writer, const T& value) { writer.WriteValue("v", value); };

class JsonWriterTest : public Kiv::System::Commons::Json::Tests::JsonFileTest
{
};

TEST(JsonWriterTextTest, CompactTextOfEveryValueKind)
{
    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteValue("b", true);
    writer.WriteValue("uc", static_cast<unsigned char>(255));
    writer.WriteValue("sc", static_cast<signed char>(-128));
    writer.WriteValue("us", static_cast<unsigned short>(65535));
    writer.WriteValue("s", static_cast<short>(-32768));
    writer.WriteValue("u", 4294967295u);
    writer.WriteValue("i", -2147483647 - 1);
    writer.WriteValue("ull", 18446744073709551615ull);
    writer.WriteValue("ll", -9223372036854775807ll - 1);
    writer.WriteValue("f", 0.1f);
    writer.WriteValue("d", 2.0);
    writer.WriteValue("big", 1e22);
    writer.WriteValue("n", nullptr);
    writer.WriteValue("str", String("a\"b\\c\n\t\x01\xC3\xA4"));
    writer.WriteValue("cut", String("ab\0cd", 5));
    writer.WriteValue("text", "plain");
    writer.WriteValue("static", "abcdef", 3);
    writer.WriteValue("short", "ab", 10);
    writer.WriteSimpleArray("bytes", std::vector<unsigned char>{1, 2});
    writer.WriteSimpleArray("flags", std::vector<bool>{true, false});
    writer.WriteSimpleArray("names", std::vector<String>{"x", "y"});
    writer.WriteSimpleArray("none", std::vector<double>{});
    writer.WriteEndObject();
    EXPECT_EQ("{\"b\":true,\"uc\":255,\"sc\":-128,\"us\":65535,\"s\":-32768,\"u\":4294967295,\"i\":-2147483648,"
              "\"ull\":18446744073709551615,\"ll\":-9223372036854775808,\"f\":0.10000000149011612,\"d\":2.0,"
              "\"big\":1e22,\"n\":null,\"str\":\"a\\\"b\\\\c\\n\\t\\u0001\xC3\xA4\",\"cut\":\"ab\","
              "\"text\":\"plain\",\"static\":\"abc\",\"short\":\"ab\",\"bytes\":[1,2],\"flags\":[true,false],"
              "\"names\":[\"x\",\"y\"],\"none\":[]}",
        writer.SaveToText());
}

// Regression: long, unsigned long (int64_t and size_t here) and char were
// taken by the bool overload and written as true.
TEST(JsonWriterTextTest, EveryIntegerWidthAndCharIsWrittenAsItsNumber)
{
    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteValue("int64_t", std::int64_t{-9007199254740993});
    writer.WriteValue("uint64_t", std::uint64_t{18446744073709551615u});
    writer.WriteValue("size_t", std::size_t{42});
    writer.WriteValue("long", -7L);
    writer.WriteValue("unsigned long", 7UL);
    writer.WriteValue("int32_t", std::int32_t{-5});
    writer.WriteValue("uint16_t", std::uint16_t{65535});
    writer.WriteValue("char", 'A');
    writer.WriteValue("high char", static_cast<char>(0xE4));
    writer.WriteValue("char16_t", u'\u00e4');
    writer.WriteValue("char32_t", U'\U0001F600');
    writer.WriteValue("wchar_t", L'x');
    writer.WriteValue("bool", false);
    writer.WriteEndObject();
    EXPECT_EQ("{\"int64_t\":-9007199254740993,\"uint64_t\":18446744073709551615,\"size_t\":42,\"long\":-7,"
              "\"unsigned long\":7,\"int32_t\":-5,\"uint16_t\":65535,\"char\":65,\"high char\":228,"
              "\"char16_t\":228,\"char32_t\":128512,\"wchar_t\":120,\"bool\":false}",
        writer.SaveToText());
    // Nothing but bool converts to a bool value: a pointer has no overload.
    static_assert(!WritableAsValue<const int*>);
    static_assert(WritableAsValue<bool> && WritableAsValue<std::int64_t> && WritableAsValue<char>);
}

TEST(JsonWriterTextTest, NestedContainersInWriteOrder)
{
    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteStartObject("o");
    writer.WriteValue("a", 1);
    writer.WriteStartObject("");
    writer.WriteEndObject();
    writer.WriteEndObject();
    writer.WriteStartComplexArray("list");
    for (int i = 0; i < 2; ++i)
    {
        writer.WriteStartComplexArrayItem();
        writer.WriteValue("v", i);
        writer.WriteStartComplexArray("inner");
        writer.WriteEndComplexArray();
        writer.WriteEndComplexArrayItem();
    }
    writer.WriteEndComplexArray();
    writer.WriteStartComplexArray("");
    writer.WriteEndComplexArray();
    const String before = writer.SaveToText();
    writer.WriteEndObject();
    writer.WriteEndObject();
    EXPECT_EQ(before, writer.SaveToText());
    EXPECT_EQ("{\"o\":{\"a\":1,\"\":{}},\"list\":[{\"v\":0,\"inner\":[]},{\"v\":1,\"inner\":[]}],\"\":[]}", before);

    JsonWriter array;
    array.WriteRootComplexArray();
    array.WriteStartComplexArrayItem();
    array.WriteValue("a", 1);
    array.WriteStartComplexArrayItem();
    array.WriteValue("a", 2);
    array.WriteEndComplexArray();
    EXPECT_EQ("[{\"a\":1},{\"a\":2}]", array.SaveToText());

    JsonWriter simple;
    simple.WriteSimpleArray("ignored", std::vector<int>{1, 2});
    EXPECT_EQ("[1,2]", simple.SaveToText());
    EXPECT_EQ("null", JsonWriter().SaveToText());
}

TEST(JsonWriterTextTest, FailuresLeaveTheDocument)
{
    JsonWriter fresh = JsonWriter::Create("out.json");
    EXPECT_EQ("Write value without set the root level, filename: out.json",
        JsonFailure([&] { fresh.WriteValue("a", 1); }));
    EXPECT_EQ("Error while write start object, name: a, filename: out.json",
        JsonFailure([&] { fresh.WriteStartObject("a"); }));
    EXPECT_EQ("Error while write start complex array, name: a, filename: out.json",
        JsonFailure([&] { fresh.WriteStartComplexArray("a"); }));
    EXPECT_EQ("Error while write complex array object, filename: out.json",
        JsonFailure([&] { fresh.WriteStartComplexArrayItem(); }));
    EXPECT_TRUE(fresh.TryWriteEndObject());
    EXPECT_TRUE(fresh.TryWriteEndComplexArrayItem());

    fresh.WriteRootObject();
    EXPECT_EQ("Error while write root object, filename: out.json", JsonFailure([&] { fresh.WriteRootObject(); }));
    EXPECT_FALSE(fresh.TryWriteRootComplexArray());
    EXPECT_EQ("Error while write start object, name: , filename: out.json",
        JsonFailure([&] { fresh.WriteStartObject(""); }));
    EXPECT_FALSE(fresh.TryWriteStartObject(nullptr));
    EXPECT_FALSE(fresh.TryWriteStartComplexArray(nullptr));
    EXPECT_EQ("Error while write value static string, filename: out.json",
        JsonFailure([&] { fresh.WriteValue("a", static_cast<const char*>(nullptr), 3u); }));
    EXPECT_THROW(fresh.WriteValue("a", static_cast<const char*>(nullptr)), std::logic_error);
    EXPECT_EQ("{}", fresh.SaveToText());

    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteValue("nan", std::numeric_limits<double>::quiet_NaN());
    String text = "kept";
    EXPECT_FALSE(writer.TrySaveToText(text));
    EXPECT_EQ("kept", text);
    EXPECT_EQ("Error while save to text", JsonFailure([&] { writer.SaveToText(); }));
    JsonWriter infinite;
    infinite.WriteRootObject();
    infinite.WriteValue("inf", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(infinite.TrySaveToText(text));
}

// Sequences outside the writer's contract are refused instead of writing
// into a value that is no object.
TEST(JsonWriterTextTest, MembersWithNowhereToGoAreRefused)
{
    JsonWriter rootArray;
    rootArray.WriteRootComplexArray();
    EXPECT_EQ("Error while write value, name: a, filename: ", JsonFailure([&] { rootArray.WriteValue("a", 1); }));
    EXPECT_FALSE(rootArray.TryWriteStartObject("o"));
    rootArray.WriteStartComplexArrayItem();
    rootArray.WriteEndComplexArray();
    EXPECT_EQ("Error while write value, name: a, filename: ", JsonFailure([&] { rootArray.WriteValue("a", 1); }));
    EXPECT_FALSE(rootArray.TryWriteStartObject("o"));
    EXPECT_FALSE(rootArray.TryWriteStartComplexArray("c"));
    EXPECT_EQ("[{}]", rootArray.SaveToText());

    JsonWriter simple;
    simple.WriteSimpleArray("", std::vector<int>{1});
    EXPECT_EQ("Error while write value, name: a, filename: ", JsonFailure([&] { simple.WriteValue("a", 1); }));
    EXPECT_THROW(simple.WriteSimpleArray("x", std::vector<int>{2}), Kiv::System::Commons::JsonException);
    EXPECT_FALSE(simple.TryWriteRootObject());
    EXPECT_EQ("[1]", simple.SaveToText());

    JsonWriter object;
    object.WriteRootObject();
    object.WriteStartComplexArray("list");
    EXPECT_FALSE(object.TryWriteStartObject("o"));
    EXPECT_THROW(object.WriteValue("v", 1), Kiv::System::Commons::JsonException);
    object.WriteEndComplexArray();
    object.WriteStartObject("o");
    EXPECT_FALSE(object.TryWriteStartComplexArrayItem());
    EXPECT_EQ("{\"list\":[],\"o\":{}}", object.SaveToText());
}

// Regression: member names were stored by reference, so a name built for the
// call was read after it had gone.
TEST(JsonWriterTextTest, MemberNamesAreCopied)
{
    JsonWriter writer;
    writer.WriteRootObject();
    for (int i = 0; i < 3; ++i)
    {
        std::string name = "member" + std::to_string(i);
        writer.WriteValue(name.c_str(), i);
        std::string objectName = "object" + std::to_string(i);
        writer.WriteStartObject(objectName.c_str());
        objectName.assign(objectName.size(), '#');
        std::string arrayName = "array" + std::to_string(i);
        writer.WriteStartComplexArray(arrayName.c_str());
        writer.WriteStartComplexArrayItem();
        std::string itemName = "item" + std::to_string(i);
        writer.WriteValue(itemName.c_str(), String("v"));
        itemName.assign(itemName.size(), '#');
        writer.WriteEndComplexArray();
        arrayName.assign(arrayName.size(), '#');
        writer.WriteEndObject();
        name.assign(name.size(), '#');
    }
    EXPECT_EQ("{\"member0\":0,\"object0\":{\"array0\":[{\"item0\":\"v\"}]},"
              "\"member1\":1,\"object1\":{\"array1\":[{\"item1\":\"v\"}]},"
              "\"member2\":2,\"object2\":{\"array2\":[{\"item2\":\"v\"}]}}",
        writer.SaveToText());
}

TEST(JsonWriterTextTest, NamesOfValuesAreCutTo512Characters)
{
    const std::string longName(600, 'n');
    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteValue(longName.c_str(), 1);
    writer.WriteValue(nullptr, 2);
    writer.WriteStartObject(longName.c_str());
    writer.WriteValue(longName.c_str(), 3);
    writer.WriteEndObject();
    writer.WriteStartObject("a");
    writer.WriteStartObject("a");
    writer.WriteEndObject();
    writer.WriteEndObject();
    const std::string cut(512, 'n');
    EXPECT_EQ("{\"" + cut + "\":1,\"\":2,\"" + longName + "\":{\"" + cut + "\":3},\"a\":{\"a\":{}}}",
        writer.SaveToText().GetStdString());
}

TEST_F(JsonWriterTest, SavesCompactAndIndentedFiles)
{
    JsonWriter writer = JsonWriter::Create(this->At("out.json"));
    writer.WriteRootObject();
    writer.WriteValue("a", 1);
    writer.WriteEndObject();
    writer.SaveDocument();
    EXPECT_EQ("{\"a\":1}", ReadFile(this->At("out.json")));
    writer.SetPrettyPrint(true);
    writer.SaveDocument();
    EXPECT_EQ("{\n    \"a\": 1\n}", ReadFile(this->At("out.json")));
    EXPECT_EQ("{\"a\":1}", writer.SaveToText());

    JsonWriter nested = JsonWriter::Create(this->At("nested.json"));
    nested.SetPrettyPrint(true);
    nested.WriteRootObject();
    nested.WriteStartObject("o");
    nested.WriteSimpleArray("n", std::vector<int>{1, 2});
    nested.WriteSimpleArray("e", std::vector<int>{});
    nested.WriteStartObject("empty");
    nested.WriteEndObject();
    nested.WriteEndObject();
    nested.WriteStartComplexArray("c");
    nested.WriteStartComplexArrayItem();
    nested.WriteValue("s", String("x"));
    nested.WriteEndComplexArray();
    nested.SaveDocument();
    EXPECT_EQ("{\n"
              "    \"o\": {\n"
              "        \"n\": [\n"
              "            1,\n"
              "            2\n"
              "        ],\n"
              "        \"e\": [],\n"
              "        \"empty\": {}\n"
              "    },\n"
              "    \"c\": [\n"
              "        {\n"
              "            \"s\": \"x\"\n"
              "        }\n"
              "    ]\n"
              "}",
        ReadFile(this->At("nested.json")));
}

TEST_F(JsonWriterTest, SavingReplacesTheFileWhole)
{
    WriteFile(this->At("state.json"), std::string(10000, ' ') + "{\"old\":true}");
    std::filesystem::permissions(this->folder / "state.json", std::filesystem::perms::owner_read |
            std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    JsonWriter writer = JsonWriter::Create(this->At("state.json"));
    writer.WriteRootObject();
    writer.WriteValue("new", true);
    writer.SaveDocument();
    EXPECT_EQ("{\"new\":true}", ReadFile(this->At("state.json")));
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read,
        std::filesystem::status(this->folder / "state.json").permissions());
    // Only the file itself is left in the folder.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(this->folder),
                     std::filesystem::directory_iterator()));

    // A text that cannot be produced leaves the file as it was.
    writer.WriteValue("nan", std::nan(""));
    EXPECT_FALSE(writer.TrySaveDocument());
    EXPECT_EQ("{\"new\":true}", ReadFile(this->At("state.json")));
}

TEST_F(JsonWriterTest, SavingIntoAMissingFolderFails)
{
    JsonWriter writer = JsonWriter::Create(this->At("missing/out.json"));
    writer.WriteRootObject();
    EXPECT_FALSE(writer.TrySaveDocument());
    EXPECT_EQ("Error while saving, filename: " + this->At("missing/out.json").GetStdString(),
        JsonFailure([&] { writer.SaveDocument(); }));
    EXPECT_FALSE(std::filesystem::exists(this->folder / "missing"));
}

TEST(JsonWriterTextTest, WrittenTextReadsBackToTheSameValues)
{
    JsonWriter writer;
    writer.WriteRootObject();
    writer.WriteValue("d", 0.1);
    writer.WriteValue("max", std::numeric_limits<double>::max());
    writer.WriteValue("min", std::numeric_limits<double>::denorm_min());
    writer.WriteEndObject();
    JsonReader reader = JsonReader::CreateFromText(writer.SaveToText());
    reader.ReadRootObject();
    double value = 0;
    EXPECT_TRUE(reader.TryReadValue("d", value));
    EXPECT_EQ(0.1, value);
    EXPECT_TRUE(reader.TryReadValue("max", value));
    EXPECT_EQ(std::numeric_limits<double>::max(), value);
    EXPECT_TRUE(reader.TryReadValue("min", value));
    EXPECT_EQ(std::numeric_limits<double>::denorm_min(), value);
}

} // namespace
