#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonError.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"
#include "Kiv/System/Commons/Json/JsonValue.hpp"
#include "Kiv/System/Commons/Json/JsonValueKind.hpp"

#include <rapidjson/document.h>

namespace Kiv::System::Commons::Json
{

// The record behind a JsonValue: the reader and the node it lives in (both
// null for an empty value), its kind, its member name and the error text the
// reader recorded for it.
class JsonValue::Impl
{
public:
    Impl() = default;

    void SetReader(JsonReader::Impl* reader) noexcept { this->reader = reader; }
    JsonReader::Impl* GetReader() const noexcept { return this->reader; }
    void SetNode(const rapidjson::Value* node) noexcept { this->node = node; }
    const rapidjson::Value* GetNode() const noexcept { return this->node; }
    void SetName(const String& name) { this->name = name; }
    const String& GetName() const noexcept { return this->name; }
    JsonValueKind GetKind() const noexcept { return this->kind; }
    Internal::JsonError& GetError() noexcept { return this->error; }
    const Internal::JsonError& GetError() const noexcept { return this->error; }

    // Computes the kind from the node; false, kind unchanged, without reader
    // or node.
    bool SetKind();
    // Empty again: no reader or node, kind None, empty name and error text.
    void Clear();

private:
    void SetArrayKind();

    JsonReader::Impl* reader = nullptr;
    const rapidjson::Value* node = nullptr;
    JsonValueKind kind = JsonValueKind::None;
    String name;
    Internal::JsonError error;
};

} // namespace Kiv::System::Commons::Json
