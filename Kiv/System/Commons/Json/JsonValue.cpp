#include "Kiv/System/Commons/Json/JsonValue.hpp"

#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonNumberConversion.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"

#include <type_traits>

namespace Kiv::System::Commons::Json
{

namespace
{

using Internal::JsonNumberConversion;

// The scalar reads need a node, a reader and a scalar kind.
bool HasScalar(const JsonValue::Impl& record)
{
    return record.GetNode() != nullptr && record.GetReader() != nullptr &&
        HasAnyFlag(record.GetKind(), JsonValueKind::Bool | JsonValueKind::Number | JsonValueKind::String);
}

} // namespace

JsonValue::JsonValue() : impl(std::make_unique<Impl>())
{
}

JsonValue::JsonValue(const JsonValue& other) : impl(std::make_unique<Impl>(*other.impl))
{
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other)
    {
        auto copy = std::make_unique<Impl>(*other.impl);
        this->impl = std::move(copy);
    }
    return *this;
}

JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

bool JsonValue::IsNull() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Null);
}

bool JsonValue::IsBool() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Bool);
}

bool JsonValue::IsNumber() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Number);
}

bool JsonValue::IsFloat() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Number | JsonValueKind::Float);
}

bool JsonValue::IsIntegral() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Number | JsonValueKind::Integral);
}

bool JsonValue::IsString() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::String);
}

bool JsonValue::IsObject() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Object);
}

bool JsonValue::IsArray() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Array);
}

bool JsonValue::IsSimpleArray() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Array | JsonValueKind::SimpleArray);
}

bool JsonValue::IsComplexArray() const noexcept
{
    return HasFlags(this->impl->GetKind(), JsonValueKind::Array | JsonValueKind::ComplexArray);
}

bool JsonValue::IsEmpty() const noexcept
{
    const rapidjson::Value* const node = this->impl->GetNode();
    if (node == nullptr)
    {
        return false;
    }
    return (node->IsObject() && node->ObjectEmpty()) || (node->IsArray() && node->Empty());
}

const String& JsonValue::GetName() const noexcept
{
    return this->impl->GetName();
}

JsonValueKind JsonValue::GetKind() noexcept
{
    return this->impl->GetKind();
}

bool JsonValue::TryGet(bool& value)
{
    if (!HasScalar(*this->impl) || !this->impl->GetNode()->IsBool())
    {
        return false;
    }
    value = this->impl->GetNode()->GetBool();
    return true;
}

bool JsonValue::TryGet(String& value)
{
    if (!HasScalar(*this->impl) || !this->impl->GetNode()->IsString())
    {
        return false;
    }
    value = this->impl->GetNode()->GetString();
    return true;
}

template <JsonNumberType T>
bool JsonValue::TryGet(T& value)
{
    // An out-of-range number is a failed read like any other.
    return HasScalar(*this->impl) && JsonNumberConversion::TryConvert(*this->impl->GetNode(), value);
}

bool JsonValue::TryGet(char* buffer, unsigned int size)
{
    const rapidjson::Value* const node = this->impl->GetNode();
    JsonReader::Impl* const reader = this->impl->GetReader();
    return node != nullptr && reader != nullptr && reader->TryReadValueFromJsonObj(*node, buffer, size);
}

void JsonValue::Get(char* buffer, unsigned int size)
{
    if (!this->TryGet(buffer, size))
    {
        throw JsonException("Error RscString ReadValue");
    }
}

template <JsonSimpleType T>
bool JsonValue::TryGetSimpleArray(std::vector<T>& values)
{
    const rapidjson::Value* const node = this->impl->GetNode();
    if (node == nullptr || this->impl->GetReader() == nullptr ||
        !HasFlags(this->impl->GetKind(), JsonValueKind::SimpleArray) || !node->IsArray())
    {
        return false;
    }
    return JsonNumberConversion::TryConvertArray(*node, values) == JsonNumberConversion::ArrayConversion::Converted;
}

template bool JsonValue::TryGet(unsigned char&);
template bool JsonValue::TryGet(signed char&);
template bool JsonValue::TryGet(unsigned short&);
template bool JsonValue::TryGet(short&);
template bool JsonValue::TryGet(unsigned int&);
template bool JsonValue::TryGet(int&);
template bool JsonValue::TryGet(unsigned long long&);
template bool JsonValue::TryGet(long long&);
template bool JsonValue::TryGet(float&);
template bool JsonValue::TryGet(double&);

template bool JsonValue::TryGetSimpleArray(std::vector<bool>&);
template bool JsonValue::TryGetSimpleArray(std::vector<String>&);
template bool JsonValue::TryGetSimpleArray(std::vector<unsigned char>&);
template bool JsonValue::TryGetSimpleArray(std::vector<signed char>&);
template bool JsonValue::TryGetSimpleArray(std::vector<unsigned short>&);
template bool JsonValue::TryGetSimpleArray(std::vector<short>&);
template bool JsonValue::TryGetSimpleArray(std::vector<unsigned int>&);
template bool JsonValue::TryGetSimpleArray(std::vector<int>&);
template bool JsonValue::TryGetSimpleArray(std::vector<unsigned long long>&);
template bool JsonValue::TryGetSimpleArray(std::vector<long long>&);
template bool JsonValue::TryGetSimpleArray(std::vector<float>&);
template bool JsonValue::TryGetSimpleArray(std::vector<double>&);

} // namespace Kiv::System::Commons::Json
