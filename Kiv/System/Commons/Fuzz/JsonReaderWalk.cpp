// Feeds arbitrary bytes to the JSON reader as a document and walks whatever
// parses with every read form: typed member reads and simple arrays of every
// element type, character buffers, value handles with all their reads, the
// value enumerator, entering objects, arrays of objects and their items.
// The same bytes are then loaded as a JSON document, whose content walks the
// reader the same way and resolves its strings as placeholders and paths.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Json/IJsonSerializable.hpp"
#include "Kiv/System/Commons/Json/JsonDocument.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContext.hpp"
#include "Kiv/System/Commons/Json/JsonValue.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Json::IJsonSerializable;
using Kiv::System::Commons::Json::JsonDocument;
using Kiv::System::Commons::Json::JsonReader;
using Kiv::System::Commons::Json::JsonSerializationContext;
using Kiv::System::Commons::Json::JsonWriter;
using Kiv::System::Commons::Json::JsonValue;

constexpr int maxWalkDepth = 32;
constexpr int maxMembers = 64;

template <class T>
void ReadMember(JsonReader& reader, const char* name)
{
    T value{};
    (void)reader.TryReadValue(name, value);
    std::vector<T> values;
    (void)reader.TryReadSimpleArray(name, values);
}

template <class T>
void ReadValue(JsonValue& value)
{
    T scalar{};
    (void)value.TryGet(scalar);
    std::vector<T> values;
    (void)value.TryGetSimpleArray(values);
}

void ReadEveryForm(JsonValue& value)
{
    (void)value.IsNull();
    (void)value.IsBool();
    (void)value.IsNumber();
    (void)value.IsFloat();
    (void)value.IsIntegral();
    (void)value.IsString();
    (void)value.IsObject();
    (void)value.IsArray();
    (void)value.IsSimpleArray();
    (void)value.IsComplexArray();
    (void)value.IsEmpty();
    (void)value.GetKind();
    ReadValue<bool>(value);
    ReadValue<String>(value);
    ReadValue<unsigned char>(value);
    ReadValue<signed char>(value);
    ReadValue<unsigned short>(value);
    ReadValue<short>(value);
    ReadValue<unsigned int>(value);
    ReadValue<int>(value);
    ReadValue<unsigned long long>(value);
    ReadValue<long long>(value);
    ReadValue<float>(value);
    ReadValue<double>(value);
    char buffer[16];
    (void)value.TryGet(buffer, sizeof buffer);
}

void ReadMemberEveryForm(JsonReader& reader, const char* name)
{
    ReadMember<bool>(reader, name);
    ReadMember<String>(reader, name);
    ReadMember<unsigned char>(reader, name);
    ReadMember<signed char>(reader, name);
    ReadMember<unsigned short>(reader, name);
    ReadMember<short>(reader, name);
    ReadMember<unsigned int>(reader, name);
    ReadMember<int>(reader, name);
    ReadMember<unsigned long long>(reader, name);
    ReadMember<long long>(reader, name);
    ReadMember<float>(reader, name);
    ReadMember<double>(reader, name);
    char buffer[16];
    (void)reader.TryReadValue(name, buffer, sizeof buffer);
    JsonValue value;
    if (reader.TryGetValue(name, value))
    {
        ReadEveryForm(value);
    }
}

void WalkNode(JsonReader& reader, int depth);

// The current node is an object or an array of objects.
void WalkMembers(JsonReader& reader, int depth)
{
    std::vector<String> names;
    auto enumerator = reader.GetValueEnumerator();
    while (enumerator->MoveNext() && static_cast<int>(names.size()) < maxMembers)
    {
        JsonValue value = enumerator->GetCurrent();
        ReadEveryForm(value);
        names.push_back(value.GetName());
    }
    for (const String& name : names)
    {
        ReadMemberEveryForm(reader, name.c_str());
        if (depth < maxWalkDepth && reader.TryReadStartObject(name.c_str()))
        {
            WalkNode(reader, depth + 1);
            (void)reader.TryReadEndObject();
        }
    }
    String name;
    for (int i = 0; i < maxMembers && depth < maxWalkDepth && reader.TryReadStartAny(name); ++i)
    {
        ReadMemberEveryForm(reader, name.c_str());
        (void)reader.TryReadEndAny();
    }
}

void WalkNode(JsonReader& reader, int depth)
{
    try
    {
        WalkMembers(reader, depth);
    }
    catch (const Kiv::Exception&)
    {
    }
    for (int i = 0; i < maxMembers && reader.TryReadStartComplexArrayItem(); ++i)
    {
        if (depth < maxWalkDepth)
        {
            WalkNode(reader, depth + 1);
        }
        (void)reader.TryReadEndComplexItem();
    }
}

void Walk(const String& text)
{
    JsonReader reader;
    if (!JsonReader::TryCreateFromText(text, reader))
    {
        return;
    }
    try
    {
        JsonValue root;
        if (reader.TryGetRootValue(root))
        {
            ReadEveryForm(root);
        }
        if (!reader.TryReadRootObject())
        {
            std::abort();
        }
        if (reader.HasRootSimpleArray())
        {
            ReadMemberEveryForm(reader, "");
        }
        if (reader.HasRootObject() || reader.HasRootComplexArray())
        {
            WalkNode(reader, 0);
            if (!reader.TryReadEndObject())
            {
                std::abort();
            }
        }
    }
    catch (const Kiv::Exception&)
    {
    }
}

// The content of a JSON document: walks what it is given, and resolves the
// strings of the members it knows as a configuration would.
class Content : public IJsonSerializable
{
public:
    void ReadJson(JsonReader& reader, JsonSerializationContext& context) override
    {
        for (const char* name : {"path", "file", "name"})
        {
            String text;
            if (reader.TryReadValue(name, text))
            {
                (void)context.ResolvePlaceholder(text.CStr());
                (void)context.ResolvePath(text.CStr());
                (void)context.ResolveRelativePath(text);
            }
        }
        WalkNode(reader, 0);
    }

    void WriteJson(JsonWriter&, JsonSerializationContext&) override {}
};

void LoadDocument(const String& text)
{
    Content content;
    JsonDocument document(content);
    try
    {
        document.LoadFromText(text);
    }
    catch (const Kiv::Exception&)
    {
        // Not JSON, or content the document refuses: the system's own error.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    const String text(reinterpret_cast<const char*>(data), size);
    Walk(text);
    LoadDocument(text);
    return 0;
}
