#include "Kiv/System/Commons/Json/JsonReader.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonNumberConversion.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterArray.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterObject.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapterRoot.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonValueEnumerator.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"
#include "Kiv/System/Commons/Json/JsonValue.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"

#include <type_traits>
#include <utility>

namespace Kiv::System::Commons::Json
{

namespace
{

using Internal::JsonNumberConversion;
using Internal::JsonReaderNodeAdapter;
using Internal::JsonReaderNodeAdapterArray;
using Internal::JsonReaderNodeAdapterObject;

constexpr const char* notFoundMessage = "Value name {0} can not be found";

// The adapter for a member value that can be entered: an object, or a
// non-empty array whose first item is an object; null for anything else.
std::shared_ptr<JsonReaderNodeAdapter> MakeAdapter(const rapidjson::Value& value)
{
    if (value.IsObject())
    {
        return std::make_shared<JsonReaderNodeAdapterObject>(value);
    }
    if (JsonReader::Impl::IsComplexArray(value))
    {
        return std::make_shared<JsonReaderNodeAdapterArray>(value);
    }
    return nullptr;
}

} // namespace

JsonReader::JsonReader() : impl(std::make_unique<Impl>())
{
}

JsonReader::JsonReader(JsonReader&& other) noexcept = default;
JsonReader& JsonReader::operator=(JsonReader&& other) noexcept = default;
JsonReader::~JsonReader() = default;

bool JsonReader::TryCreate(const String& path, JsonReader& reader)
{
    if (!reader.impl)
    {
        reader.impl = std::make_unique<Impl>();
    }
    return reader.impl->TryParseFile(path);
}

JsonReader JsonReader::Create(const String& path)
{
    JsonReader reader;
    if (!TryCreate(path, reader))
    {
        const String errorText = reader.impl->GetError().GetErrorText();
        reader.impl->GetError().ClearErrorText();
        throw JsonException("Error creating reader, filename: {0}, {1}", path, errorText);
    }
    return reader;
}

bool JsonReader::TryCreateFromText(const String& text, JsonReader& reader)
{
    if (!reader.impl)
    {
        reader.impl = std::make_unique<Impl>();
    }
    return reader.impl->TryParseText(text);
}

JsonReader JsonReader::CreateFromText(const String& text)
{
    JsonReader reader;
    if (!TryCreateFromText(text, reader))
    {
        const String errorText = reader.impl->GetError().GetErrorText();
        reader.impl->GetError().ClearErrorText();
        throw JsonException("Error creating reader from text, error: {0}", errorText);
    }
    return reader;
}

const String& JsonReader::GetDocumentFileName() const
{
    return this->impl->GetDocumentFileName();
}

bool JsonReader::HasRootObject() const
{
    return this->impl->GetRootKind() == JsonRootKind::Object;
}

bool JsonReader::HasRootSimpleArray() const
{
    return this->impl->GetRootKind() == JsonRootKind::SimpleArray;
}

bool JsonReader::HasRootComplexArray() const
{
    return this->impl->GetRootKind() == JsonRootKind::ComplexArray;
}

bool JsonReader::TryReadRootObject()
{
    Impl::NodeStack& nodes = this->impl->GetNodeStack();
    if (!nodes.empty())
    {
        return false;
    }
    const rapidjson::Value& root = this->impl->GetRootDocument();
    if (root.IsObject())
    {
        nodes.push_back(std::make_shared<Internal::JsonReaderNodeAdapterRoot>(root));
    }
    else if (Impl::IsComplexArray(root))
    {
        nodes.push_back(std::make_shared<JsonReaderNodeAdapterArray>(root));
    }
    return true;
}

void JsonReader::ReadRootObject()
{
    if (!this->TryReadRootObject())
    {
        throw JsonException("Error ReadRootObject, filename: {0}", this->GetDocumentFileName());
    }
}

bool JsonReader::TryReadStartObject(const char* name)
{
    Impl::NodeStack& nodes = this->impl->GetNodeStack();
    if (name == nullptr || nodes.empty())
    {
        return false;
    }
    const rapidjson::Value* member = nodes.back()->Find(String(name));
    if (member == nullptr)
    {
        return false;
    }
    std::shared_ptr<JsonReaderNodeAdapter> adapter = MakeAdapter(*member);
    if (!adapter)
    {
        return false;
    }
    nodes.push_back(std::move(adapter));
    return true;
}

void JsonReader::ReadStartObject(const char* name)
{
    if (!this->TryReadStartObject(name))
    {
        throw JsonException("Error ReadStartObject, filename: {0}, object name: {1}", this->GetDocumentFileName(),
            name != nullptr ? name : "");
    }
}

bool JsonReader::TryReadStartAny(String& name)
{
    Impl::NodeStack& nodes = this->impl->GetNodeStack();
    if (nodes.empty())
    {
        return false;
    }
    // Hold the node: entering pushes onto the stack the node lives in.
    const std::shared_ptr<JsonReaderNodeAdapter> node = nodes.back();
    while (node->NextElement())
    {
        const char* const memberName = node->GetName();
        const rapidjson::Value* const member = node->GetValue();
        // Items of an array node have no names.
        if (memberName == nullptr || member == nullptr)
        {
            return false;
        }
        name = memberName;
        std::shared_ptr<JsonReaderNodeAdapter> adapter = MakeAdapter(*member);
        if (adapter)
        {
            nodes.push_back(std::move(adapter));
            return true;
        }
    }
    return false;
}

bool JsonReader::TryReadStartComplexArrayItem()
{
    const std::shared_ptr<JsonReaderNodeAdapter> node = this->impl->GetTopNode();
    auto* const array = dynamic_cast<JsonReaderNodeAdapterArray*>(node.get());
    if (array == nullptr)
    {
        this->impl->GetError().SetErrorText("startpoint not set");
        return false;
    }
    if (!array->NextElement())
    {
        return false;
    }
    // Every item is checked, not only the first: an item that is no object is
    // never walked as one.
    const rapidjson::Value* const item = array->GetItem();
    if (item == nullptr || !item->IsObject())
    {
        this->impl->GetError().SetErrorText(
            String::Format("Array item {0} is not an object", array->GetIndex()));
        return false;
    }
    this->impl->GetNodeStack().push_back(std::make_shared<JsonReaderNodeAdapterObject>(*item));
    return true;
}

void JsonReader::ReadStartComplexArrayItem()
{
    if (!this->TryReadStartComplexArrayItem())
    {
        throw JsonException("Error complex array ReadStartObject, filename: {0}", this->GetDocumentFileName());
    }
}

bool JsonReader::TryReadEndObject()
{
    Impl::NodeStack& nodes = this->impl->GetNodeStack();
    if (nodes.empty())
    {
        return false;
    }
    nodes.pop_back();
    return true;
}

void JsonReader::ReadEndObject()
{
    if (!this->TryReadEndObject())
    {
        throw JsonException("Error ReadEndObject, filename: {0}", this->GetDocumentFileName());
    }
}

bool JsonReader::TryReadEndAny()
{
    return this->TryReadEndObject();
}

void JsonReader::ReadEndAny()
{
    this->ReadEndObject();
}

bool JsonReader::TryReadEndComplexItem()
{
    return this->TryReadEndObject();
}

void JsonReader::ReadEndComplexItem()
{
    this->ReadEndObject();
}

namespace
{

// The named member of the current node; records "not found" when missing.
const rapidjson::Value* FindMember(JsonReader::Impl& impl, const String& name)
{
    const rapidjson::Value* const member = impl.GetTopNode()->Find(name);
    if (member == nullptr)
    {
        impl.GetError().SetErrorText(String::Format(notFoundMessage, name));
    }
    return member;
}

} // namespace

bool JsonReader::TryReadValue(const char* name, bool& value)
{
    const String nameText(name);
    const rapidjson::Value* const member = FindMember(*this->impl, nameText);
    if (member == nullptr || !member->IsBool())
    {
        return false;
    }
    value = member->GetBool();
    return true;
}

bool JsonReader::TryReadValue(const char* name, String& value)
{
    const String nameText(name);
    const rapidjson::Value* const member = FindMember(*this->impl, nameText);
    if (member == nullptr || !member->IsString())
    {
        return false;
    }
    value = member->GetString();
    return true;
}

template <JsonNumberType T>
bool JsonReader::TryReadValue(const char* name, T& value)
{
    const String nameText(name);
    const rapidjson::Value* const member = FindMember(*this->impl, nameText);
    if (member == nullptr || !member->IsNumber())
    {
        return false;
    }
    if (!JsonNumberConversion::TryConvert(*member, value))
    {
        this->impl->GetError().SetErrorText(String::Format("Value name {0} is out of range", nameText));
        return false;
    }
    return true;
}

bool JsonReader::TryReadValue(const char* name, char* buffer, unsigned int size)
{
    const String nameText(name);
    const rapidjson::Value* const member = FindMember(*this->impl, nameText);
    return member != nullptr && this->impl->TryReadValueFromJsonObj(*member, buffer, size);
}

void JsonReader::ReadValue(const char* name, char* buffer, unsigned int size)
{
    if (!this->TryReadValue(name, buffer, size))
    {
        throw JsonException("Error RscString ReadValue, filename: {0}", this->GetDocumentFileName());
    }
}

template <JsonSimpleType T>
bool JsonReader::TryReadSimpleArray(const char* name, std::vector<T>& values)
{
    const String nameText(name);
    const rapidjson::Value* array = nullptr;
    if (nameText.IsEmpty() && this->impl->GetRootKind() == JsonRootKind::SimpleArray)
    {
        array = &this->impl->GetRootDocument();
    }
    else
    {
        array = FindMember(*this->impl, nameText);
        if (array == nullptr)
        {
            return false;
        }
    }
    if (Impl::IsEmptyArray(*array))
    {
        values.clear();
        return true;
    }
    if (!array->IsArray())
    {
        return false;
    }
    const JsonNumberConversion::ArrayConversion result = JsonNumberConversion::TryConvertArray(*array, values);
    if (result == JsonNumberConversion::ArrayConversion::OutOfRange)
    {
        this->impl->GetError().SetErrorText(String::Format("Array name {0} is out of range", nameText));
    }
    return result == JsonNumberConversion::ArrayConversion::Converted;
}

bool JsonReader::TryGetValue(const char* name, JsonValue& value)
{
    const String nameText(name);
    const std::shared_ptr<JsonReaderNodeAdapter> node = this->impl->GetTopNode();
    JsonValue::Impl& record = value.GetImpl();
    record.Clear();
    record.SetReader(this->impl.get());
    record.SetNode(node->Find(nameText));
    record.SetName(nameText);
    return this->impl->InitializeValue(nameText, value);
}

JsonValue JsonReader::GetValue(const char* name)
{
    JsonValue value;
    if (!this->TryGetValue(name, value))
    {
        const String errorText = value.GetImpl().GetError().GetErrorText();
        value.GetImpl().GetError().ClearErrorText();
        throw JsonException("Error creating JsonValue, {0}", errorText);
    }
    return value;
}

bool JsonReader::TryGetRootValue(JsonValue& value)
{
    JsonValue::Impl& record = value.GetImpl();
    record.Clear();
    record.SetReader(this->impl.get());
    record.SetNode(&this->impl->GetRootDocument());
    record.SetName(String());
    return this->impl->InitializeValue("root value", value);
}

JsonValue JsonReader::GetRootValue()
{
    JsonValue value;
    if (!this->TryGetRootValue(value))
    {
        const String errorText = value.GetImpl().GetError().GetErrorText();
        value.GetImpl().GetError().ClearErrorText();
        throw JsonException("Error creating JsonRootValue, {0}", errorText);
    }
    return value;
}

std::shared_ptr<Kiv::IEnumerator<const JsonValue&>> JsonReader::GetValueEnumerator()
{
    return std::make_shared<Internal::JsonValueEnumerator>(*this);
}

template bool JsonReader::TryReadValue(const char*, unsigned char&);
template bool JsonReader::TryReadValue(const char*, signed char&);
template bool JsonReader::TryReadValue(const char*, unsigned short&);
template bool JsonReader::TryReadValue(const char*, short&);
template bool JsonReader::TryReadValue(const char*, unsigned int&);
template bool JsonReader::TryReadValue(const char*, int&);
template bool JsonReader::TryReadValue(const char*, unsigned long long&);
template bool JsonReader::TryReadValue(const char*, long long&);
template bool JsonReader::TryReadValue(const char*, float&);
template bool JsonReader::TryReadValue(const char*, double&);

template bool JsonReader::TryReadSimpleArray(const char*, std::vector<bool>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<String>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<unsigned char>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<signed char>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<unsigned short>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<short>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<unsigned int>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<int>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<unsigned long long>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<long long>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<float>&);
template bool JsonReader::TryReadSimpleArray(const char*, std::vector<double>&);

} // namespace Kiv::System::Commons::Json
