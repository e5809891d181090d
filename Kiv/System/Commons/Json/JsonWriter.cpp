#include "Kiv/System/Commons/Json/JsonWriter.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonWriterImpl.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace Kiv::System::Commons::Json
{

namespace
{

// A C++ number as a JSON number of the same signedness and width; a float
// as the double of the same value.
template <JsonNumberType T>
rapidjson::Value MakeNumber(T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        return rapidjson::Value(static_cast<double>(value));
    }
    else if constexpr (sizeof(T) > sizeof(std::int32_t))
    {
        if constexpr (std::is_signed_v<T>)
        {
            return rapidjson::Value(static_cast<std::int64_t>(value));
        }
        else
        {
            return rapidjson::Value(static_cast<std::uint64_t>(value));
        }
    }
    else if constexpr (std::is_signed_v<T>)
    {
        return rapidjson::Value(static_cast<std::int32_t>(value));
    }
    else
    {
        return rapidjson::Value(static_cast<std::uint32_t>(value));
    }
}

} // namespace

JsonWriter::JsonWriter() : impl(std::make_unique<Impl>())
{
}

JsonWriter::JsonWriter(JsonWriter&& other) noexcept = default;
JsonWriter& JsonWriter::operator=(JsonWriter&& other) noexcept = default;
JsonWriter::~JsonWriter() = default;

JsonWriter JsonWriter::Create(const String& fileName)
{
    JsonWriter writer;
    writer.impl->SetFileName(fileName);
    return writer;
}

bool JsonWriter::TryCreate(const String& fileName, JsonWriter& writer)
{
    if (!writer.impl)
    {
        writer.impl = std::make_unique<Impl>();
    }
    writer.impl->SetFileName(fileName);
    return true;
}

void JsonWriter::SetPrettyPrint(bool prettyPrint)
{
    this->impl->SetPrettyPrint(prettyPrint);
}

bool JsonWriter::TryWriteRootObject()
{
    return this->impl->TryWriteRoot(false);
}

void JsonWriter::WriteRootObject()
{
    if (!this->TryWriteRootObject())
    {
        throw JsonException("Error while write root object, filename: {0}", this->impl->GetFileName());
    }
}

bool JsonWriter::TryWriteRootComplexArray()
{
    return this->impl->TryWriteRoot(true);
}

void JsonWriter::WriteRootComplexArray()
{
    if (!this->TryWriteRootComplexArray())
    {
        throw JsonException("Error while write root complex array, filename: {0}", this->impl->GetFileName());
    }
}

bool JsonWriter::TryWriteStartObject(const char* name)
{
    return this->impl->TryStartContainer(name, false) != nullptr;
}

void JsonWriter::WriteStartObject(const char* name)
{
    if (!this->TryWriteStartObject(name))
    {
        throw JsonException("Error while write start object, name: {0}, filename: {1}", name != nullptr ? name : "",
            this->impl->GetFileName());
    }
}

bool JsonWriter::TryWriteStartComplexArray(const char* name)
{
    return this->impl->TryStartContainer(name, true) != nullptr;
}

void JsonWriter::WriteStartComplexArray(const char* name)
{
    if (!this->TryWriteStartComplexArray(name))
    {
        throw JsonException("Error while write start complex array, name: {0}, filename: {1}",
            name != nullptr ? name : "", this->impl->GetFileName());
    }
}

bool JsonWriter::TryWriteStartComplexArrayItem()
{
    return this->impl->TryStartItem();
}

void JsonWriter::WriteStartComplexArrayItem()
{
    if (!this->TryWriteStartComplexArrayItem())
    {
        throw JsonException("Error while write complex array object, filename: {0}", this->impl->GetFileName());
    }
}

bool JsonWriter::TryWriteEndObject()
{
    this->impl->EndContainer();
    return true;
}

void JsonWriter::WriteEndObject()
{
    this->impl->EndContainer();
}

bool JsonWriter::TryWriteEndComplexArray()
{
    this->impl->EndContainer();
    return true;
}

void JsonWriter::WriteEndComplexArray()
{
    this->impl->EndContainer();
}

bool JsonWriter::TryWriteEndComplexArrayItem()
{
    return true;
}

void JsonWriter::WriteEndComplexArrayItem()
{
}

namespace
{

void Insert(JsonWriter::Impl& impl, const char* name, rapidjson::Value& value)
{
    const bool hadRoot = impl.HasRoot();
    if (!impl.TryInsert(name, value))
    {
        if (!hadRoot)
        {
            throw JsonException("Write value without set the root level, filename: {0}", impl.GetFileName());
        }
        throw JsonException(
            "Error while write value, name: {0}, filename: {1}", name != nullptr ? name : "", impl.GetFileName());
    }
}

rapidjson::Value MakeString(const char* text, std::size_t length, rapidjson::MemoryPoolAllocator<>& allocator)
{
    return rapidjson::Value(text, static_cast<rapidjson::SizeType>(length), allocator);
}

} // namespace

template <std::same_as<bool> T>
void JsonWriter::WriteValue(const char* name, const T& value)
{
    rapidjson::Value json(static_cast<bool>(value));
    Insert(*this->impl, name, json);
}

template <JsonNumberType T>
void JsonWriter::WriteValue(const char* name, const T& value)
{
    rapidjson::Value json = MakeNumber(value);
    Insert(*this->impl, name, json);
}

void JsonWriter::WriteValue(const char* name, decltype(nullptr))
{
    rapidjson::Value json;
    Insert(*this->impl, name, json);
}

void JsonWriter::WriteValue(const char* name, const String& value)
{
    const char* const text = value.c_str();
    rapidjson::Value json = MakeString(text, std::strlen(text), this->impl->GetAllocator());
    Insert(*this->impl, name, json);
}

void JsonWriter::WriteValue(const char* name, const char* text)
{
    this->WriteValue(name, String(text));
}

void JsonWriter::WriteValue(const char* name, const char* text, unsigned int count)
{
    if (text == nullptr)
    {
        throw JsonException("Error while write value static string, filename: {0}", this->impl->GetFileName());
    }
    rapidjson::Value json = MakeString(text, ::strnlen(text, count), this->impl->GetAllocator());
    Insert(*this->impl, name, json);
}

template <JsonSimpleType T>
void JsonWriter::WriteSimpleArray(const char* name, const std::vector<T>& values)
{
    rapidjson::MemoryPoolAllocator<>& allocator = this->impl->GetAllocator();
    rapidjson::Value array(rapidjson::kArrayType);
    array.Reserve(static_cast<rapidjson::SizeType>(values.size()), allocator);
    for (const auto& element : values)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            array.PushBack(rapidjson::Value(static_cast<bool>(element)), allocator);
        }
        else if constexpr (std::is_same_v<T, String>)
        {
            const char* const text = element.c_str();
            array.PushBack(MakeString(text, std::strlen(text), allocator), allocator);
        }
        else
        {
            array.PushBack(MakeNumber(element), allocator);
        }
    }
    Insert(*this->impl, name, array);
}

bool JsonWriter::TrySaveDocument() const
{
    return this->impl->TrySaveFile(true);
}

void JsonWriter::SaveDocument() const
{
    if (!this->TrySaveDocument())
    {
        throw JsonException("Error while saving, filename: {0}", this->impl->GetFileName());
    }
}

bool JsonWriter::TrySaveToText(String& text) const
{
    std::string written;
    if (!this->impl->TryWriteText(false, written))
    {
        return false;
    }
    text = String(std::move(written));
    return true;
}

String JsonWriter::SaveToText() const
{
    String text;
    if (!this->TrySaveToText(text))
    {
        throw JsonException("Error while save to text");
    }
    return text;
}

template void JsonWriter::WriteValue(const char*, const bool&);
template void JsonWriter::WriteValue(const char*, const unsigned char&);
template void JsonWriter::WriteValue(const char*, const signed char&);
template void JsonWriter::WriteValue(const char*, const unsigned short&);
template void JsonWriter::WriteValue(const char*, const short&);
template void JsonWriter::WriteValue(const char*, const unsigned int&);
template void JsonWriter::WriteValue(const char*, const int&);
template void JsonWriter::WriteValue(const char*, const unsigned long long&);
template void JsonWriter::WriteValue(const char*, const long long&);
template void JsonWriter::WriteValue(const char*, const float&);
template void JsonWriter::WriteValue(const char*, const double&);

template void JsonWriter::WriteSimpleArray(const char*, const std::vector<bool>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<String>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<unsigned char>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<signed char>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<unsigned short>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<short>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<unsigned int>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<int>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<unsigned long long>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<long long>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<float>&);
template void JsonWriter::WriteSimpleArray(const char*, const std::vector<double>&);

} // namespace Kiv::System::Commons::Json
