#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>

namespace Kiv::System::Commons::Json
{

class JsonDocument;
class JsonReader;

// Handed with the reader or writer to every ReadJson and WriteJson of an
// object bound to a JSON document: the document, the resolution of $NAME$
// placeholders and of paths relative to the document's file, and the uniform
// rejection of an unexpected object. A context lives for one load or save; a
// moved-from context allows only destruction and assignment.
class JsonSerializationContext
{
public:
    class Impl;

    explicit JsonSerializationContext(JsonDocument& document);
    JsonSerializationContext(JsonSerializationContext&& other) noexcept;
    JsonSerializationContext& operator=(JsonSerializationContext&& other) noexcept;
    ~JsonSerializationContext();

    JsonSerializationContext(const JsonSerializationContext&) = delete;
    JsonSerializationContext& operator=(const JsonSerializationContext&) = delete;

    Impl& GetImpl() noexcept { return *this->impl; }
    const Impl& GetImpl() const noexcept { return *this->impl; }

    JsonDocument& GetDocument();
    // text (not null) with its placeholders resolved; failures of the
    // resolution pass unchanged.
    String ResolvePlaceholder(const char* text);
    // A relative path made absolute against the document's folder; an empty
    // path or one beginning with "$" is returned unchanged.
    String ResolveRelativePath(const String& path);
    // Placeholders resolved, then ResolveRelativePath unless the result is
    // empty or begins with "$".
    String ResolvePath(const char* text);
    // Raises JsonException "Invalid XML element '{0}' detected." with the
    // reader's file name in parentheses.
    [[noreturn]] void InvalidJsonObjectOccurs(JsonReader& reader, const char* name);

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Json
