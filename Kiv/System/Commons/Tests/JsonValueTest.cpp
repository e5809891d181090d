// Handles to values of a parsed JSON document: kinds, typed reads without
// conversions between booleans, numbers and text, range checks that fail the
// read, and the kind names.
#include "Kiv/System/Commons/Json/JsonValue.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"
#include "Kiv/System/Commons/Json/JsonValueKind.hpp"
#include "Kiv/System/Commons/Tests/JsonTestSupport.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonValue;
using Kiv::System::Commons::Json::JsonValueKind;
using Kiv::System::Commons::Json::Tests::JsonFailure;
using Kiv::System::Commons::Json::Tests::ReaderFor;

// The value of member v of {"v": text}; the reader must outlive it.
JsonValue ValueOf(JsonReader& reader)
{
    reader.ReadRootObject();
    return reader.GetValue("v");
}

TEST(JsonValueTest, KindFollowsTheContentAndTheFirstItem)
{
    const std::vector<std::pair<std::string, unsigned>> cases = {
        {"null", 1}, {"true", 2}, {"false", 2}, {"1", 20}, {"-1", 20}, {"18446744073709551615", 20},
        {"1.5", 12}, {"1e2", 12}, {"\"s\"", 32}, {"{}", 64}, {"[]", 128}, {"[{}]", 640}, {"[{}, 1]", 640},
        {"[null]", 385}, {"[true, 1]", 386}, {"[1.5]", 392}, {"[1, 1.5]", 400}, {"[\"s\"]", 416},
        {"[[1]]", 384},
    };
    for (const auto& [text, kind] : cases)
    {
        JsonReader reader = ReaderFor("{\"v\": " + text + "}");
        JsonValue value = ValueOf(reader);
        EXPECT_EQ(kind, static_cast<unsigned>(value.GetKind())) << text;
        EXPECT_EQ("v", value.GetName()) << text;
    }
}

TEST(JsonValueTest, KindTestsAreFlagTests)
{
    JsonReader reader = ReaderFor(R"({"ints": [1, 2], "bools": [true], "f": 1.5, "i": 1, "e": [], "o": {},
        "c": [{}], "s": "x"})");
    reader.ReadRootObject();
    JsonValue ints = reader.GetValue("ints");
    EXPECT_TRUE(ints.IsArray());
    EXPECT_TRUE(ints.IsSimpleArray());
    EXPECT_FALSE(ints.IsNumber());
    EXPECT_FALSE(ints.IsIntegral());
    EXPECT_FALSE(ints.IsEmpty());
    EXPECT_TRUE(reader.GetValue("bools").IsBool());
    JsonValue f = reader.GetValue("f");
    EXPECT_TRUE(f.IsFloat());
    EXPECT_FALSE(f.IsIntegral());
    EXPECT_TRUE(reader.GetValue("i").IsIntegral());
    JsonValue e = reader.GetValue("e");
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_FALSE(e.IsSimpleArray());
    EXPECT_TRUE(reader.GetValue("o").IsEmpty());
    EXPECT_TRUE(reader.GetValue("c").IsComplexArray());
    EXPECT_TRUE(reader.GetValue("s").IsString());
    JsonValue empty;
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(JsonValueKind::None, empty.GetKind());
}

TEST(JsonValueTest, ReadsDoNotConvertBetweenTypes)
{
    JsonReader reader = ReaderFor(R"({"n": 1.5, "s": "5", "b": true, "z": null, "a": [true]})");
    reader.ReadRootObject();
    JsonValue n = reader.GetValue("n");
    int integer = 0;
    double real = 0;
    bool flag = false;
    String text = "kept";
    EXPECT_TRUE(n.TryGet(integer));
    EXPECT_EQ(1, integer);
    EXPECT_TRUE(n.TryGet(real));
    EXPECT_EQ(1.5, real);
    EXPECT_FALSE(n.TryGet(flag));
    EXPECT_FALSE(n.TryGet(text));
    JsonValue s = reader.GetValue("s");
    EXPECT_FALSE(s.TryGet(integer));
    EXPECT_TRUE(s.TryGet(text));
    EXPECT_EQ("5", text);
    JsonValue b = reader.GetValue("b");
    EXPECT_FALSE(b.TryGet(integer));
    EXPECT_TRUE(b.TryGet(flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(reader.GetValue("z").TryGet(integer));
    // A boolean array carries the Bool flag but is no boolean.
    flag = false;
    EXPECT_FALSE(reader.GetValue("a").TryGet(flag));
    EXPECT_FALSE(flag);
    JsonValue empty;
    EXPECT_FALSE(empty.TryGet(integer));
    EXPECT_EQ(1, integer);
}

// Regression: out-of-range numbers escaped TryGet as Boost overflow
// exceptions instead of failing the read.
TEST(JsonValueTest, OutOfRangeNumbersFailTheRead)
{
    JsonReader reader = ReaderFor(R"({"big": 256, "neg": -1, "huge": 1e300, "v": 255.9, "m": -0.9,
        "arr": [1, 300], "negs": [-1]})");
    reader.ReadRootObject();
    unsigned char byte = 7;
    EXPECT_FALSE(reader.GetValue("big").TryGet(byte));
    EXPECT_FALSE(reader.GetValue("neg").TryGet(byte));
    unsigned long long wide = 7;
    EXPECT_FALSE(reader.GetValue("neg").TryGet(wide));
    float single = 7;
    EXPECT_FALSE(reader.GetValue("huge").TryGet(single));
    EXPECT_EQ(7, byte);
    EXPECT_EQ(7u, wide);
    EXPECT_EQ(7.0f, single);
    EXPECT_TRUE(reader.GetValue("v").TryGet(byte));
    EXPECT_EQ(255, byte);
    EXPECT_TRUE(reader.GetValue("m").TryGet(wide));
    EXPECT_EQ(0u, wide);

    std::vector<unsigned char> bytes{9, 9, 9};
    EXPECT_FALSE(reader.GetValue("arr").TryGetSimpleArray(bytes));
    EXPECT_EQ((std::vector<unsigned char>{1}), bytes);
    std::vector<unsigned int> unsigneds;
    EXPECT_FALSE(reader.GetValue("negs").TryGetSimpleArray(unsigneds));
}

TEST(JsonValueTest, SimpleArraysReplaceTheVector)
{
    JsonReader reader = ReaderFor(R"({"n": [3, 4], "e": [], "c": [{}], "s": ["a", "b"], "b": [false, true],
        "nested": [[1]]})");
    reader.ReadRootObject();
    std::vector<int> numbers{1, 2};
    EXPECT_TRUE(reader.GetValue("n").TryGetSimpleArray(numbers));
    EXPECT_EQ((std::vector<int>{3, 4}), numbers);
    EXPECT_FALSE(reader.GetValue("e").TryGetSimpleArray(numbers));
    EXPECT_FALSE(reader.GetValue("c").TryGetSimpleArray(numbers));
    EXPECT_FALSE(reader.GetValue("nested").TryGetSimpleArray(numbers));
    EXPECT_FALSE(reader.GetValue("s").TryGetSimpleArray(numbers));
    EXPECT_EQ((std::vector<int>{3, 4}), numbers);
    std::vector<String> texts;
    EXPECT_TRUE(reader.GetValue("s").TryGetSimpleArray(texts));
    EXPECT_EQ((std::vector<String>{"a", "b"}), texts);
    std::vector<bool> flags;
    EXPECT_TRUE(reader.GetValue("b").TryGetSimpleArray(flags));
    EXPECT_EQ((std::vector<bool>{false, true}), flags);
    std::vector<float> floats;
    EXPECT_TRUE(reader.GetValue("n").TryGetSimpleArray(floats));
    EXPECT_EQ((std::vector<float>{3.0f, 4.0f}), floats);
}

// Regression: only the first item was checked, so later items were read with
// the accessor of another type.
TEST(JsonValueTest, SimpleArraysWithMixedItemsAreRefused)
{
    JsonReader reader = ReaderFor(R"({"ints": [1, "a"], "bools": [true, 0], "texts": ["a", 1],
        "nulls": [null, 1], "tail": [1, [2]]})");
    reader.ReadRootObject();
    std::vector<int> numbers{7};
    EXPECT_FALSE(reader.GetValue("ints").TryGetSimpleArray(numbers));
    EXPECT_FALSE(reader.GetValue("nulls").TryGetSimpleArray(numbers));
    EXPECT_FALSE(reader.GetValue("tail").TryGetSimpleArray(numbers));
    EXPECT_EQ((std::vector<int>{7}), numbers);
    std::vector<bool> flags;
    EXPECT_FALSE(reader.GetValue("bools").TryGetSimpleArray(flags));
    std::vector<String> texts;
    EXPECT_FALSE(reader.GetValue("texts").TryGetSimpleArray(texts));
    EXPECT_TRUE(flags.empty());
    EXPECT_TRUE(texts.empty());
}

TEST(JsonValueTest, CharacterBufferReads)
{
    JsonReader reader = ReaderFor(R"({"s": "abc", "n": 1})");
    reader.ReadRootObject();
    JsonValue s = reader.GetValue("s");
    char buffer[4] = "xxx";
    EXPECT_FALSE(s.TryGet(buffer, 3));
    EXPECT_STREQ("xxx", buffer);
    EXPECT_TRUE(s.TryGet(buffer, 4));
    EXPECT_STREQ("abc", buffer);
    EXPECT_FALSE(s.TryGet(nullptr, 4));
    EXPECT_EQ("Error RscString ReadValue", JsonFailure([&] { s.Get(buffer, 3); }));
    EXPECT_EQ("Error RscString ReadValue", JsonFailure([&] { reader.GetValue("n").Get(buffer, 4); }));
}

TEST(JsonValueTest, CopiesAreIndependentRecords)
{
    JsonReader reader = ReaderFor(R"({"a": 1, "b": "x"})");
    reader.ReadRootObject();
    JsonValue a = reader.GetValue("a");
    JsonValue copy(a);
    ASSERT_TRUE(reader.TryGetValue("b", a));
    EXPECT_EQ("a", copy.GetName());
    EXPECT_TRUE(copy.IsIntegral());
    EXPECT_TRUE(a.IsString());
    copy = a;
    copy = copy;
    EXPECT_TRUE(copy.IsString());
    JsonValue moved(std::move(copy));
    EXPECT_EQ("b", moved.GetName());
    copy = JsonValue();
    EXPECT_EQ(JsonValueKind::None, copy.GetKind());
}

TEST(JsonValueTest, KindNamesAndStreams)
{
    std::ostringstream single;
    single << JsonValueKind::Object;
    EXPECT_EQ("Object", single.str());
    EXPECT_TRUE(single.good());
    std::ostringstream combined;
    combined << (JsonValueKind::Number | JsonValueKind::Integral);
    EXPECT_EQ("20", combined.str());
    EXPECT_TRUE(combined.fail());

    JsonValueKind kind = JsonValueKind::None;
    std::istringstream upper("ComplexArray");
    upper >> kind;
    EXPECT_EQ(JsonValueKind::ComplexArray, kind);
    std::istringstream lower("object");
    lower >> kind;
    EXPECT_TRUE(lower.fail());
    EXPECT_EQ(JsonValueKind::ComplexArray, kind);
}

} // namespace
