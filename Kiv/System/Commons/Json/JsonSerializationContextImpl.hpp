#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContext.hpp"

namespace Kiv::System::Commons::Json
{

// The document a serialization context serves.
class JsonSerializationContext::Impl
{
public:
    explicit Impl(JsonDocument& document) noexcept : document(document) {}

    JsonDocument& GetDocument() noexcept { return this->document; }
    String ResolvePlaceholder(const char* text);
    String ResolveRelativePath(const String& path);
    String ResolvePath(const char* text);
    [[noreturn]] void InvalidJsonObjectOccurs(JsonReader& reader, const char* name);

    // Empty, or a placeholder at its first character.
    static bool IsEmptyOrPlaceHolderAtFirst(const String& text) noexcept;

private:
    JsonDocument& document;
};

} // namespace Kiv::System::Commons::Json
