// The JSON reader: parse errors, root kinds, navigation by member names,
// typed reads with their range checks, arrays read item by item, and inputs
// that must fail cleanly however deep they nest.
#include "Kiv/System/Commons/Json/JsonReader.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"
#include "Kiv/System/Commons/Json/JsonValue.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"
#include "Kiv/System/Commons/Tests/JsonTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::JsonException;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonRootKind;
using Kiv::System::Commons::Json::JsonValue;
using Kiv::System::Commons::Json::Tests::JsonFailure;
using Kiv::System::Commons::Json::Tests::ReaderFor;
using Kiv::System::Commons::Json::Tests::RunOnStackOf;

String ErrorText(const JsonReader& reader)
{
    return reader.GetImpl().GetError().GetErrorText();
}

TEST(JsonReaderTest, ParseErrorsGiveTheLibraryTextAndOffset)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Parse error: The document is empty. - offset: 0"},
        {"   ", "Parse error: The document is empty. - offset: 3"},
        {"{} x", "Parse error: The document root must not be followed by other values. - offset: 3"},
        {"{\"a\":1,}", "Parse error: Missing a name for object member. - offset: 7"},
        {"/* c */{}", "Parse error: Invalid value. - offset: 0"},
        {"\xEF\xBB\xBF{}", "Parse error: Invalid value. - offset: 0"},
        {"[1,]", "Parse error: Invalid value. - offset: 3"},
        {"{\"a\" 1}", "Parse error: Missing a colon after a name of object member. - offset: 5"},
        {"[NaN]", "Parse error: Invalid value. - offset: 1"},
        {"\"abc", "Parse error: Missing a closing quotation mark in string. - offset: 4"},
        {"[1 2]", "Parse error: Missing a comma or ']' after an array element. - offset: 3"},
    };
    for (const auto& [text, expected] : cases)
    {
        JsonReader reader;
        EXPECT_FALSE(JsonReader::TryCreateFromText(String(text), reader)) << text;
        EXPECT_EQ(expected, ErrorText(reader)) << text;
        EXPECT_FALSE(reader.HasRootObject()) << text;
    }
}

TEST(JsonReaderTest, CreateFormsRaiseWithTheParseMessage)
{
    EXPECT_EQ("Error creating reader from text, error: Parse error: Invalid value. - offset: 0",
        JsonFailure([] { JsonReader::CreateFromText("x"); }));
    const String missing = (std::filesystem::temp_directory_path() / "kiv-json-no-such-file.json").string();
    EXPECT_EQ("Error creating reader, filename: " + missing.GetStdString() +
            ", Parse error: The document is empty. - offset: 0",
        JsonFailure([&] { JsonReader::Create(missing); }));
    JsonReader reader;
    EXPECT_FALSE(JsonReader::TryCreate(missing, reader));
    EXPECT_EQ("Parse error: The document is empty. - offset: 0", ErrorText(reader));
    EXPECT_EQ("", reader.GetDocumentFileName());
}

TEST(JsonReaderTest, ReadsAFileAndRecordsItsName)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("kiv-json-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "settings.json";
    std::ofstream(file) << "{\"name\": \"unit\", \"count\": 3}\n";
    JsonReader reader = JsonReader::Create(file.string());
    EXPECT_EQ(file.string(), reader.GetDocumentFileName().GetStdString());
    reader.ReadRootObject();
    String name;
    int count = 0;
    EXPECT_TRUE(reader.TryReadValue("name", name));
    EXPECT_TRUE(reader.TryReadValue("count", count));
    EXPECT_EQ("unit", name);
    EXPECT_EQ(3, count);
    std::filesystem::remove_all(folder);
}

TEST(JsonReaderTest, FilesAreReadWholeAndEndOnlyAtTheirEnd)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("kiv-json-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "nul.json";
    // Regression: a NUL byte looked like the end of the file, so whatever
    // followed it was never seen.
    std::ofstream(file, std::ios::binary) << std::string("{\"a\": 1}\0 garbage", 17);
    JsonReader reader;
    EXPECT_FALSE(JsonReader::TryCreate(file.string(), reader));
    EXPECT_EQ("Parse error: The document root must not be followed by other values. - offset: 8", ErrorText(reader));
    std::ofstream(file, std::ios::binary) << std::string("{}\0", 3);
    EXPECT_FALSE(JsonReader::TryCreate(file.string(), reader));
    EXPECT_EQ("Parse error: The document root must not be followed by other values. - offset: 2", ErrorText(reader));
    std::ofstream(file, std::ios::binary) << std::string("{\"a\0\": 1}", 10);
    EXPECT_FALSE(JsonReader::TryCreate(file.string(), reader));
    EXPECT_EQ("Parse error: Missing a closing quotation mark in string. - offset: 3", ErrorText(reader));
    std::ofstream(file, std::ios::binary) << "{\"a\": 1}\n";
    EXPECT_TRUE(JsonReader::TryCreate(file.string(), reader));
    EXPECT_TRUE(reader.HasRootObject());
    // An endless source ends the parse at its first fault.
    EXPECT_FALSE(JsonReader::TryCreate("/dev/zero", reader));
    EXPECT_EQ("Parse error: The document is empty. - offset: 0", ErrorText(reader));
    EXPECT_FALSE(JsonReader::TryCreate(folder.string(), reader));
    EXPECT_EQ("Parse error: The document is empty. - offset: 0", ErrorText(reader));
    EXPECT_EQ(file.string(), reader.GetDocumentFileName().GetStdString());
    std::filesystem::remove_all(folder);
}

TEST(JsonReaderTest, RootKindDecidesWhatReadRootObjectEnters)
{
    struct Case
    {
        std::string text;
        JsonRootKind kind;
        bool entersNode;
    };
    const std::vector<Case> cases = {
        {"{}", JsonRootKind::Object, true},
        {"[1,2]", JsonRootKind::SimpleArray, false},
        {"[[{}]]", JsonRootKind::SimpleArray, false},
        {"[{},{}]", JsonRootKind::ComplexArray, true},
        {"[{},5]", JsonRootKind::ComplexArray, true},
        {"[]", JsonRootKind::None, false},
        {"5", JsonRootKind::None, false},
        {"null", JsonRootKind::None, false},
        {"\"text\"", JsonRootKind::None, false},
    };
    for (const Case& c : cases)
    {
        JsonReader reader = ReaderFor(c.text);
        EXPECT_EQ(c.kind, reader.GetImpl().GetRootKind()) << c.text;
        EXPECT_EQ(c.kind == JsonRootKind::Object, reader.HasRootObject()) << c.text;
        EXPECT_EQ(c.kind == JsonRootKind::SimpleArray, reader.HasRootSimpleArray()) << c.text;
        EXPECT_EQ(c.kind == JsonRootKind::ComplexArray, reader.HasRootComplexArray()) << c.text;
        EXPECT_TRUE(reader.TryReadRootObject()) << c.text;
        EXPECT_EQ(c.entersNode, reader.TryReadEndObject()) << c.text;
    }
}

TEST(JsonReaderTest, ReadRootObjectTwiceFails)
{
    JsonReader reader = ReaderFor("{}");
    reader.ReadRootObject();
    EXPECT_EQ("Error ReadRootObject, filename: ", JsonFailure([&] { reader.ReadRootObject(); }));
    reader.ReadEndObject();
    EXPECT_EQ("Error ReadEndObject, filename: ", JsonFailure([&] { reader.ReadEndObject(); }));
}

TEST(JsonReaderTest, ReadsWithoutANodeRaiseNothingWasRead)
{
    JsonReader reader = ReaderFor("[1,2]");
    reader.ReadRootObject();
    int value = 0;
    JsonValue handle;
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { reader.TryReadValue("a", value); }));
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { reader.TryGetValue("a", handle); }));
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { reader.GetValueEnumerator(); }));
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { reader.TryReadStartComplexArrayItem(); }));
    std::vector<int> values;
    EXPECT_TRUE(reader.TryReadSimpleArray("", values));
    EXPECT_EQ((std::vector<int>{1, 2}), values);

    JsonReader empty = ReaderFor("[]");
    EXPECT_TRUE(empty.TryReadRootObject());
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { empty.TryReadSimpleArray("", values); }));
}

TEST(JsonReaderTest, MissingMembersAndWrongTypesGiveFalse)
{
    JsonReader reader = ReaderFor(R"({"n": 1, "s": "5", "b": true, "a": 1, "a": 2})");
    reader.ReadRootObject();
    int number = -7;
    EXPECT_FALSE(reader.TryReadValue("missing", number));
    EXPECT_EQ("Value name missing can not be found", ErrorText(reader));
    EXPECT_EQ(-7, number);

    reader.GetImpl().GetError().ClearErrorText();
    bool flag = false;
    String text = "kept";
    EXPECT_FALSE(reader.TryReadValue("n", flag));
    EXPECT_FALSE(reader.TryReadValue("s", number));
    EXPECT_FALSE(reader.TryReadValue("n", text));
    EXPECT_FALSE(reader.TryReadValue("b", number));
    EXPECT_EQ("", ErrorText(reader));
    EXPECT_FALSE(flag);
    EXPECT_EQ(-7, number);
    EXPECT_EQ("kept", text);

    // Duplicate names: the first wins; lookup is case-sensitive.
    EXPECT_TRUE(reader.TryReadValue("a", number));
    EXPECT_EQ(1, number);
    EXPECT_FALSE(reader.TryReadValue("A", number));
    EXPECT_TRUE(reader.TryReadValue("b", flag));
    EXPECT_TRUE(flag);
    // The name counts up to its first NUL.
    EXPECT_TRUE(reader.TryReadValue(String("s\0x", 3).c_str(), text));
    EXPECT_EQ("5", text);
}

TEST(JsonReaderTest, NullNamesRaiseTheLibraryLogicError)
{
    JsonReader reader = ReaderFor(R"({"a": {}})");
    reader.ReadRootObject();
    int number = 0;
    EXPECT_THROW(reader.TryReadValue(nullptr, number), std::logic_error);
    EXPECT_FALSE(reader.TryReadStartObject(nullptr));
}

// Reads {"v": number} into a T that starts as a sentinel; nullopt expects
// the range failure with the target untouched.
template <class T>
void ExpectRange(const std::vector<std::pair<std::string, std::optional<T>>>& cases)
{
    for (const auto& [number, expected] : cases)
    {
        JsonReader reader = ReaderFor("{\"v\": " + number + "}");
        reader.ReadRootObject();
        const T sentinel = static_cast<T>(42);
        T value = sentinel;
        const bool read = reader.TryReadValue("v", value);
        EXPECT_EQ(expected.has_value(), read) << number;
        if (expected.has_value())
        {
            EXPECT_EQ(*expected, value) << number;
        }
        else
        {
            EXPECT_EQ(sentinel, value) << number;
            EXPECT_EQ("Value name v is out of range", ErrorText(reader)) << number;
        }
    }
}

TEST(JsonReaderTest, NumbersAreRangeCheckedPerTarget)
{
    ExpectRange<unsigned char>({{"0", 0}, {"255", 255}, {"256", std::nullopt}, {"-1", std::nullopt},
        {"255.9", 255}, {"-0.9", 0}, {"-0.5", 0}, {"256.0", std::nullopt}, {"-1.0", std::nullopt}});
    ExpectRange<signed char>({{"-128", -128}, {"127", 127}, {"128", std::nullopt}, {"-129", std::nullopt},
        {"-128.9", -128}, {"127.9", 127}, {"128.0", std::nullopt}, {"-129.0", std::nullopt}});
    ExpectRange<unsigned short>({{"65535", 65535}, {"65536", std::nullopt}, {"-1", std::nullopt},
        {"65535.5", 65535}, {"65536.0", std::nullopt}, {"-0.9", 0}});
    ExpectRange<short>({{"-32768", -32768}, {"32767", 32767}, {"32768", std::nullopt},
        {"-32769", std::nullopt}, {"-32768.5", -32768}, {"32768.0", std::nullopt}, {"-32769.0", std::nullopt}});
    ExpectRange<unsigned int>({{"4294967295", 4294967295u}, {"4294967296", std::nullopt}, {"-1", std::nullopt},
        {"4294967295.5", 4294967295u}, {"4294967296.0", std::nullopt}, {"-0.5", 0u}});
    ExpectRange<int>({{"-2147483648", std::numeric_limits<int>::min()}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"-2147483648.9", std::numeric_limits<int>::min()}, {"2147483648.0", std::nullopt},
        {"-2147483649.0", std::nullopt}, {"1e2", 100}, {"1.5", 1}});
    ExpectRange<unsigned long long>({{"18446744073709551615", 18446744073709551615ull}, {"-1", std::nullopt},
        {"18446744073709551616", std::nullopt}, {"1.8e19", 18000000000000000000ull},
        {"-0.5", 0ull}});
    ExpectRange<long long>({{"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775807", 9223372036854775807ll}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808.0", std::nullopt}, {"9223372036854775808.0", std::nullopt},
        {"-9223372036854774784.0", -9223372036854774784ll}});
    ExpectRange<float>({{"3.4e38", 3.4e38f}, {"-3.4e38", -3.4e38f}, {"3.5e38", std::nullopt},
        {"-3.5e38", std::nullopt}, {"0.1", 0.1f}, {"18446744073709551615", 18446744073709551615.0f}});
    ExpectRange<double>({{"1e308", 1e308}, {"18446744073709551615", 18446744073709551615.0}, {"-5", -5.0},
        {"1.5", 1.5}});
}

// Regression: numbers were parsed with the fast approximation, so the largest
// float was refused as float and -0.99999999999999989 read as -1.
TEST(JsonReaderTest, NumbersAreParsedToTheNearestDouble)
{
    ExpectRange<float>({{"3.4028234663852886e38", std::numeric_limits<float>::max()},
        {"-3.4028234663852886e38", std::numeric_limits<float>::lowest()}});
    ExpectRange<double>({{"-0.99999999999999989", std::nextafter(-1.0, 0.0)},
        {"0.99999999999999989", std::nextafter(1.0, 0.0)}, {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()}, {"0.1", 0.1}});
}

// Regression: a zero with a large exponent ("0e300", found by fuzzing) read as
// an arbitrary number, and a number beyond the largest double as infinity.
TEST(JsonReaderTest, ZeroWithLargeExponentIsZeroAndOverflowIsRefused)
{
    ExpectRange<double>({{"0e300", 0.0}, {"0.000e308", 0.0}, {"-0e300", 0.0}, {"0E23", 0.0}, {"1e-400", 0.0},
        {"18446744073709551616", 18446744073709551616.0}, {"-9223372036854775809", -9223372036854775809.0}});
    ExpectRange<long long>({{"-2147483649", -2147483649ll}, {"4294967296", 4294967296ll}, {"-0", 0ll}});
    for (const char* text : {"[2e308]", "[-1.8e308]", "[17976931348623159e292]"})
    {
        JsonReader reader;
        EXPECT_FALSE(JsonReader::TryCreateFromText(text, reader)) << text;
    }
}

// Regression: invalid UTF-8 in strings and names, and escapes of lone
// surrogates, were accepted into the document.
TEST(JsonReaderTest, TextMustBeStrictUtf8)
{
    for (const std::string& text : std::vector<std::string>{"[\"\xC0\x80\"]", "[\"\xC1\xBF\"]", "[\"\xE0\x80\xAF\"]",
             "[\"\xED\xA0\x80\"]", "[\"\xED\xBF\xBF\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xF5\x80\x80\x80\"]",
             "[\"\xFF\"]", "[\"\x80\"]", "[\"a\xE4\"]", "[\"\xE2\x82\"]", "{\"\xC3\": 1}", "[\"\\uDC00\"]",
             "[\"\\uDFFFx\"]", "{\"\\uDC00\": 1}"})
    {
        JsonReader reader;
        EXPECT_FALSE(JsonReader::TryCreateFromText(String(text), reader)) << text;
        EXPECT_TRUE(ErrorText(reader).StartsWith("Parse error: Invalid encoding in string. - offset: "))
            << text << ": " << ErrorText(reader);
    }
    JsonReader reader = ReaderFor("{\"\xC3\xA4\": [\"\xE2\x82\xAC\xF0\x9F\x98\x80\\uD83D\\uDE00\\u00e4\xEF\xBF\xBF\"]}");
    reader.ReadRootObject();
    std::vector<String> values;
    ASSERT_TRUE(reader.TryReadSimpleArray("\xC3\xA4", values));
    EXPECT_EQ(std::vector<String>{"\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA4\xEF\xBF\xBF"}, values);
}

// Regression: checking the UTF-8 of a text that ends inside a multi-byte
// sequence read past the end of the text.
TEST(JsonReaderTest, TextEndingInsideAUtf8SequenceIsReadNoFurther)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("kiv-json-utf8-end-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::string& end : std::vector<std::string>{"\xC3", "\xE0", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98"})
    {
        // Long enough to live on the heap, where reading past it is caught.
        const std::string text = std::string(64, ' ') + "[\"" + end;
        JsonReader reader;
        EXPECT_FALSE(JsonReader::TryCreateFromText(String(text), reader));
        EXPECT_TRUE(ErrorText(reader).StartsWith("Parse error: Invalid encoding in string.")) << ErrorText(reader);
        const std::filesystem::path file = folder / "cut.json";
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_FALSE(JsonReader::TryCreate(file.string(), reader));
        EXPECT_TRUE(ErrorText(reader).StartsWith("Parse error: Invalid encoding in string.")) << ErrorText(reader);
    }
    std::filesystem::remove_all(folder);
}

TEST(JsonReaderTest, CharacterBuffersNeedRoomForTheTerminator)
{
    JsonReader reader = ReaderFor(R"({"s": "abcde", "e": "", "n": 5})");
    reader.ReadRootObject();
    char buffer[8] = "xxxxxxx";
    EXPECT_FALSE(reader.TryReadValue("s", buffer, 5));
    EXPECT_STREQ("xxxxxxx", buffer);
    EXPECT_TRUE(reader.TryReadValue("s", buffer, 6));
    EXPECT_STREQ("abcde", buffer);
    EXPECT_TRUE(reader.TryReadValue("e", buffer, 1));
    EXPECT_STREQ("", buffer);
    EXPECT_FALSE(reader.TryReadValue("n", buffer, 8));
    EXPECT_FALSE(reader.TryReadValue("s", nullptr, 8));
    EXPECT_EQ("Error RscString ReadValue, filename: ", JsonFailure([&] { reader.ReadValue("s", buffer, 3); }));
    // A large buffer is not refused for its size.
    std::vector<char> large(1 << 20, 'x');
    EXPECT_TRUE(reader.TryReadValue("s", large.data(), static_cast<unsigned int>(large.size())));
    EXPECT_STREQ("abcde", large.data());
}

TEST(JsonReaderTest, SimpleArraysReadEveryItem)
{
    JsonReader reader = ReaderFor(
        R"({"n": [1, 300], "nested": [[1]], "empty": [], "b": [true, false], "s": ["x", "y"], "o": [{}],
            "scalar": 5})");
    reader.ReadRootObject();
    std::vector<unsigned char> bytes{9, 9, 9};
    EXPECT_FALSE(reader.TryReadSimpleArray("n", bytes));
    EXPECT_EQ("Array name n is out of range", ErrorText(reader));
    EXPECT_EQ((std::vector<unsigned char>{1}), bytes);

    std::vector<int> numbers{7};
    EXPECT_FALSE(reader.TryReadSimpleArray("nested", numbers));
    EXPECT_FALSE(reader.TryReadSimpleArray("o", numbers));
    EXPECT_FALSE(reader.TryReadSimpleArray("scalar", numbers));
    EXPECT_EQ((std::vector<int>{7}), numbers);
    EXPECT_TRUE(reader.TryReadSimpleArray("empty", numbers));
    EXPECT_TRUE(numbers.empty());
    EXPECT_FALSE(reader.TryReadSimpleArray("missing", numbers));
    EXPECT_EQ("Value name missing can not be found", ErrorText(reader));

    std::vector<bool> flags;
    EXPECT_TRUE(reader.TryReadSimpleArray("b", flags));
    EXPECT_EQ((std::vector<bool>{true, false}), flags);
    std::vector<String> texts{"old"};
    EXPECT_TRUE(reader.TryReadSimpleArray("s", texts));
    EXPECT_EQ((std::vector<String>{"x", "y"}), texts);
    std::vector<double> doubles;
    EXPECT_TRUE(reader.TryReadSimpleArray("n", doubles));
    EXPECT_EQ((std::vector<double>{1.0, 300.0}), doubles);
}

// Regression: only the first item of an array was checked, so later items
// were read with the accessor of another type.
TEST(JsonReaderTest, ArraysWithMixedItemsAreRefusedWhole)
{
    JsonReader reader = ReaderFor(
        R"({"ints": [1, "a"], "bools": [true, 1], "texts": ["a", null], "nulls": [null, 1],
            "strs": ["1", 2], "objs": [{}, 5]})");
    reader.ReadRootObject();
    std::vector<int> numbers{7};
    EXPECT_FALSE(reader.TryReadSimpleArray("ints", numbers));
    EXPECT_FALSE(reader.TryReadSimpleArray("nulls", numbers));
    EXPECT_FALSE(reader.TryReadSimpleArray("strs", numbers));
    EXPECT_EQ((std::vector<int>{7}), numbers);
    std::vector<bool> flags{false};
    EXPECT_FALSE(reader.TryReadSimpleArray("bools", flags));
    EXPECT_EQ((std::vector<bool>{false}), flags);
    std::vector<String> texts{"kept"};
    EXPECT_FALSE(reader.TryReadSimpleArray("texts", texts));
    EXPECT_EQ((std::vector<String>{"kept"}), texts);

    JsonReader root = ReaderFor(R"([1, "a"])");
    EXPECT_TRUE(root.TryReadRootObject());
    EXPECT_FALSE(root.TryReadSimpleArray("", numbers));
    EXPECT_EQ((std::vector<int>{7}), numbers);
}

TEST(JsonReaderTest, ComplexArraysEnterEachItem)
{
    JsonReader reader = ReaderFor(R"([{"v": 1}, {"v": 2}])");
    reader.ReadRootObject();
    std::vector<int> seen;
    while (reader.TryReadStartComplexArrayItem())
    {
        int value = 0;
        EXPECT_TRUE(reader.TryReadValue("v", value));
        seen.push_back(value);
        reader.ReadEndComplexItem();
    }
    EXPECT_EQ((std::vector<int>{1, 2}), seen);
    EXPECT_FALSE(reader.TryReadStartComplexArrayItem());
    EXPECT_EQ("Error complex array ReadStartObject, filename: ",
        JsonFailure([&] { reader.ReadStartComplexArrayItem(); }));
    reader.ReadEndObject();

    JsonReader object = ReaderFor(R"({"a": 1})");
    object.ReadRootObject();
    EXPECT_FALSE(object.TryReadStartComplexArrayItem());
    EXPECT_EQ("startpoint not set", ErrorText(object));
}

// Regression: items after the first of an array of objects were entered as
// objects whatever they were.
TEST(JsonReaderTest, ItemsOfAnArrayOfObjectsMustBeObjects)
{
    for (const std::string text : {R"([{}, 5])", R"({"items": [{"v": 1}, "x", [], null]})"})
    {
        JsonReader reader = ReaderFor(text);
        reader.ReadRootObject();
        if (reader.HasRootObject())
        {
            ASSERT_TRUE(reader.TryReadStartObject("items"));
        }
        ASSERT_TRUE(reader.TryReadStartComplexArrayItem()) << text;
        int value = 0;
        (void)reader.TryReadValue("v", value);
        reader.ReadEndComplexItem();
        EXPECT_FALSE(reader.TryReadStartComplexArrayItem()) << text;
        EXPECT_EQ("Array item 1 is not an object", ErrorText(reader)) << text;
    }
}

TEST(JsonReaderTest, StartObjectEntersObjectsAndArraysOfObjects)
{
    JsonReader reader = ReaderFor(R"({"o": {"x": 1}, "c": [{"x": 2}], "s": [1], "e": [], "n": 5})");
    reader.ReadRootObject();
    EXPECT_FALSE(reader.TryReadStartObject("s"));
    EXPECT_FALSE(reader.TryReadStartObject("e"));
    EXPECT_FALSE(reader.TryReadStartObject("n"));
    EXPECT_FALSE(reader.TryReadStartObject("missing"));
    EXPECT_EQ("Error ReadStartObject, filename: , object name: n",
        JsonFailure([&] { reader.ReadStartObject("n"); }));
    int value = 0;
    reader.ReadStartObject("o");
    EXPECT_TRUE(reader.TryReadValue("x", value));
    EXPECT_EQ(1, value);
    reader.ReadEndObject();
    reader.ReadStartObject("c");
    EXPECT_FALSE(reader.TryReadStartObject("x"));
    reader.ReadStartComplexArrayItem();
    EXPECT_TRUE(reader.TryReadValue("x", value));
    EXPECT_EQ(2, value);
}

TEST(JsonReaderTest, StartAnyVisitsObjectMembersInOrder)
{
    JsonReader reader = ReaderFor(R"({"a": 1, "b": {}, "c": [1], "d": [{}]})");
    reader.ReadRootObject();
    std::vector<String> names;
    String name;
    while (reader.TryReadStartAny(name))
    {
        names.push_back(name);
        reader.ReadEndAny();
    }
    EXPECT_EQ((std::vector<String>{"b", "d"}), names);

    JsonReader array = ReaderFor(R"([{}, {}])");
    array.ReadRootObject();
    EXPECT_FALSE(array.TryReadStartAny(name));
}

TEST(JsonReaderTest, ValueEnumeratorWalksMembersAndRestoresTheCursor)
{
    JsonReader reader = ReaderFor(R"({"x": 1, "y": "two", "o": {"p": 1}, "q": {}})");
    reader.ReadRootObject();
    String name;
    ASSERT_TRUE(reader.TryReadStartAny(name));
    ASSERT_EQ("o", name);
    reader.ReadEndAny();

    auto enumerator = reader.GetValueEnumerator();
    std::vector<String> names;
    while (enumerator->MoveNext())
    {
        names.push_back(enumerator->GetCurrent().GetName());
    }
    EXPECT_EQ((std::vector<String>{"x", "y", "o", "q"}), names);
    // The walk went back to where the cursor stood: after o.
    ASSERT_TRUE(reader.TryReadStartAny(name));
    EXPECT_EQ("q", name);
    reader.ReadEndAny();

    reader.ReadStartObject("o");
    auto inner = reader.GetValueEnumerator();
    ASSERT_TRUE(inner->MoveNext());
    int value = 0;
    JsonValue current = inner->GetCurrent();
    EXPECT_TRUE(current.TryGet(value));
    EXPECT_EQ(1, value);
    EXPECT_FALSE(inner->MoveNext());
}

TEST(JsonReaderTest, GetValueReportsMissingMembers)
{
    JsonReader reader = ReaderFor(R"({"a": 1})");
    reader.ReadRootObject();
    JsonValue value;
    EXPECT_FALSE(reader.TryGetValue("m", value));
    EXPECT_EQ("Json value m not found", value.GetImpl().GetError().GetErrorText());
    EXPECT_EQ(nullptr, value.GetImpl().GetNode());
    EXPECT_EQ("Error creating JsonValue, Json value m not found", JsonFailure([&] { reader.GetValue("m"); }));
    JsonValue root = reader.GetRootValue();
    EXPECT_TRUE(root.IsObject());
    EXPECT_EQ("", root.GetName());
}

TEST(JsonReaderTest, ANewParseReplacesTheDocumentOnlyOnSuccess)
{
    JsonReader reader = ReaderFor(R"({"a": 1})");
    reader.ReadRootObject();
    EXPECT_FALSE(JsonReader::TryCreateFromText("[", reader));
    int value = 0;
    EXPECT_TRUE(reader.TryReadValue("a", value));
    EXPECT_TRUE(JsonReader::TryCreateFromText("[1]", reader));
    EXPECT_TRUE(reader.HasRootSimpleArray());
    EXPECT_EQ("nothing was read, filename ", JsonFailure([&] { reader.TryReadValue("a", value); }));

    JsonReader moved = std::move(reader);
    EXPECT_TRUE(moved.HasRootSimpleArray());
    EXPECT_TRUE(JsonReader::TryCreateFromText("{}", reader));
    EXPECT_TRUE(reader.HasRootObject());
}

TEST(JsonReaderTest, NestingIsBoundedWithAParseError)
{
    const unsigned bound = JsonReader::maxNestingDepth;
    JsonReader reader;
    EXPECT_TRUE(JsonReader::TryCreateFromText(String(std::string(bound, '[') + std::string(bound, ']')), reader));
    EXPECT_FALSE(
        JsonReader::TryCreateFromText(String(std::string(bound + 1, '[') + std::string(bound + 1, ']')), reader));
    EXPECT_EQ("Parse error: The document is nested too deeply. - offset: " + std::to_string(bound),
        ErrorText(reader));
    std::string objects;
    for (unsigned i = 0; i <= bound; ++i)
    {
        objects += "{\"a\":";
    }
    EXPECT_FALSE(JsonReader::TryCreateFromText(String(objects), reader));
    EXPECT_EQ("Parse error: The document is nested too deeply. - offset: " + std::to_string(bound * 5),
        ErrorText(reader));
}

// Regression: parsing recursed once per nesting level, so a request body of
// a million brackets overflowed the stack and killed the process.
TEST(JsonReaderTest, AMillionOpenBracketsFailCleanlyOnASmallStack)
{
    const String brackets(std::string(1000000, '['));
    const String mixed([] {
        std::string text;
        for (int i = 0; i < 500000; ++i)
        {
            text += "{\"a\":[";
        }
        return text;
    }());
    RunOnStackOf(256 * 1024, [&] {
        for (const String* text : {&brackets, &mixed})
        {
            JsonReader reader;
            EXPECT_FALSE(JsonReader::TryCreateFromText(*text, reader));
            EXPECT_TRUE(ErrorText(reader).StartsWith("Parse error: The document is nested too deeply."));
            EXPECT_FALSE(reader.HasRootObject());
        }
        EXPECT_TRUE(JsonFailure([&] { JsonReader::CreateFromText(brackets); }).StartsWith("Error creating reader"));
    });
}

} // namespace
