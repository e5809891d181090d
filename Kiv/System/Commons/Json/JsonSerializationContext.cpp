#include "Kiv/System/Commons/Json/JsonSerializationContext.hpp"

#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonDocument.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContextImpl.hpp"

namespace Kiv::System::Commons::Json
{

JsonSerializationContext::JsonSerializationContext(JsonDocument& document)
    : impl(std::make_unique<Impl>(document))
{
}

JsonSerializationContext::JsonSerializationContext(JsonSerializationContext&& other) noexcept = default;
JsonSerializationContext& JsonSerializationContext::operator=(JsonSerializationContext&& other) noexcept = default;
JsonSerializationContext::~JsonSerializationContext() = default;

JsonDocument& JsonSerializationContext::GetDocument()
{
    return this->impl->GetDocument();
}

String JsonSerializationContext::ResolvePlaceholder(const char* text)
{
    return this->impl->ResolvePlaceholder(text);
}

String JsonSerializationContext::ResolveRelativePath(const String& path)
{
    return this->impl->ResolveRelativePath(path);
}

String JsonSerializationContext::ResolvePath(const char* text)
{
    return this->impl->ResolvePath(text);
}

void JsonSerializationContext::InvalidJsonObjectOccurs(JsonReader& reader, const char* name)
{
    this->impl->InvalidJsonObjectOccurs(reader, name);
}

String JsonSerializationContext::Impl::ResolvePlaceholder(const char* text)
{
    return Configuration::PlaceholderExpression().Resolve(String(text));
}

String JsonSerializationContext::Impl::ResolveRelativePath(const String& path)
{
    if (IsEmptyOrPlaceHolderAtFirst(path) || !Io::Path::IsRelative(path))
    {
        return path;
    }
    String folder = Io::Path::GetDirectoryName(this->document.GetPath());
    if (Io::Path::IsRelative(folder))
    {
        folder = Io::Path::Combine(Io::Directory::GetCurrent(), folder);
    }
    return Io::Path::Combine(folder, path);
}

String JsonSerializationContext::Impl::ResolvePath(const char* text)
{
    const String resolved = this->ResolvePlaceholder(text);
    if (IsEmptyOrPlaceHolderAtFirst(resolved))
    {
        return resolved;
    }
    return this->ResolveRelativePath(resolved);
}

void JsonSerializationContext::Impl::InvalidJsonObjectOccurs(JsonReader& reader, const char* name)
{
    throw JsonException(JsonException::fileLineMessage,
        String::Format("Invalid XML element '{0}' detected.", name != nullptr ? name : ""),
        reader.GetDocumentFileName());
}

bool JsonSerializationContext::Impl::IsEmptyOrPlaceHolderAtFirst(const String& text) noexcept
{
    return text.IsEmpty() || text[0] == '$';
}

} // namespace Kiv::System::Commons::Json
