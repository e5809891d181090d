#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"

namespace Kiv::System::Commons::Json
{

bool JsonValue::Impl::SetKind()
{
    if (this->reader == nullptr || this->node == nullptr)
    {
        return false;
    }
    switch (this->node->GetType())
    {
    case rapidjson::kNullType:
        this->kind = JsonValueKind::Null;
        return true;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        this->kind = JsonValueKind::Bool;
        return true;
    case rapidjson::kNumberType:
        this->kind = JsonValueKind::Number |
            (this->node->IsDouble() ? JsonValueKind::Float : JsonValueKind::Integral);
        return true;
    case rapidjson::kStringType:
        this->kind = JsonValueKind::String;
        return true;
    case rapidjson::kObjectType:
        this->kind = JsonValueKind::Object;
        return true;
    case rapidjson::kArrayType:
        this->SetArrayKind();
        return true;
    }
    return false;
}

void JsonValue::Impl::SetArrayKind()
{
    this->kind = JsonValueKind::Array;
    if (this->node->Empty())
    {
        return;
    }
    // Only the first item decides; the reads check every item themselves.
    const rapidjson::Value& first = (*this->node)[0];
    if (first.IsObject())
    {
        this->kind = this->kind | JsonValueKind::ComplexArray;
        return;
    }
    this->kind = this->kind | JsonValueKind::SimpleArray;
    if (first.IsNull())
    {
        this->kind = this->kind | JsonValueKind::Null;
    }
    else if (first.IsBool())
    {
        this->kind = this->kind | JsonValueKind::Bool;
    }
    else if (first.IsNumber())
    {
        this->kind = this->kind | (first.IsDouble() ? JsonValueKind::Float : JsonValueKind::Integral);
    }
    else if (first.IsString())
    {
        this->kind = this->kind | JsonValueKind::String;
    }
}

void JsonValue::Impl::Clear()
{
    this->reader = nullptr;
    this->node = nullptr;
    this->kind = JsonValueKind::None;
    this->name.clear();
    this->error.ClearErrorText();
}

} // namespace Kiv::System::Commons::Json
