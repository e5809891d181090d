#include "Kiv/System/Commons/Json/JsonDocument.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonDocumentImpl.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"
#include "Kiv/System/Commons/Json/JsonSerializationContext.hpp"
#include "Kiv/System/Commons/Json/JsonWriter.hpp"
#include "Kiv/System/Commons/Json/JsonWriterImpl.hpp"

namespace Kiv::System::Commons::Json
{

JsonDocument::JsonDocument(IJsonSerializable& content) : impl(std::make_unique<Impl>(content, *this))
{
}

JsonDocument::JsonDocument(JsonDocument&& other) noexcept : impl(std::move(other.impl))
{
    if (this->impl)
    {
        this->impl->SetOwner(*this);
    }
}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept
{
    if (this != &other)
    {
        this->impl = std::move(other.impl);
        if (this->impl)
        {
            this->impl->SetOwner(*this);
        }
    }
    return *this;
}

JsonDocument::~JsonDocument() = default;

bool JsonDocument::TryLoad(const String& path)
{
    return this->impl->TryLoad(path);
}

void JsonDocument::Load(const String& path)
{
    this->impl->Load(path);
}

void JsonDocument::LoadFromText(const String& text)
{
    this->impl->LoadFromText(text);
}

void JsonDocument::Save(const String& path, bool sync)
{
    this->impl->Save(path, sync);
}

void JsonDocument::Save(const String& path)
{
    this->impl->Save(path, true);
}

void JsonDocument::Save(const char* path, bool sync)
{
    this->impl->Save(String(path), sync);
}

void JsonDocument::Save(const char* path)
{
    this->impl->Save(String(path), true);
}

void JsonDocument::Save(bool sync)
{
    this->impl->Save(sync);
}

void JsonDocument::Save()
{
    this->impl->Save(true);
}

String JsonDocument::SaveToText()
{
    return this->impl->SaveToText();
}

const String& JsonDocument::GetPath() const
{
    return this->impl->GetPath();
}

IJsonSerializable& JsonDocument::GetContent()
{
    return this->impl->GetContent();
}

void JsonDocument::SetPrettyPrint(bool prettyPrint)
{
    this->impl->SetPrettyPrint(prettyPrint);
}

JsonDocument::Impl::Impl(IJsonSerializable& content, JsonDocument& owner) : content(content), owner(&owner)
{
}

bool JsonDocument::Impl::TryLoad(const String& path, String& errorText)
{
    const String absolute = Io::Path::IsRelative(path) ? Io::Path::Combine(Io::Directory::GetCurrent(), path) : path;
    this->path = Io::Path::GetCanonicalPath(absolute);
    JsonReader reader;
    if (!JsonReader::TryCreate(this->path, reader))
    {
        errorText = reader.GetImpl().GetError().GetErrorText();
        reader.GetImpl().GetError().ClearErrorText();
        return false;
    }
    this->ReadDocument(reader);
    return true;
}

bool JsonDocument::Impl::TryLoad(const String& path)
{
    String ignored;
    return this->TryLoad(path, ignored);
}

void JsonDocument::Impl::Load(const String& path)
{
    String errorText;
    if (!this->TryLoad(path, errorText))
    {
        throw JsonException("Error loading from file, filename:{0}, {1}", path, errorText);
    }
}

void JsonDocument::Impl::LoadFromText(const String& text)
{
    JsonReader reader;
    if (!JsonReader::TryCreateFromText(text, reader))
    {
        const String errorText = reader.GetImpl().GetError().GetErrorText();
        reader.GetImpl().GetError().ClearErrorText();
        throw JsonException("Error creating with loading from text, {0}", errorText);
    }
    this->ReadDocument(reader);
}

void JsonDocument::Impl::ReadDocument(JsonReader& reader)
{
    JsonSerializationContext context(*this->owner);
    try
    {
        reader.ReadRootObject();
        this->content.ReadJson(reader, context);
        reader.ReadEndObject();
    }
    catch (const JsonException& exception)
    {
        throw InvalidConfigException(this->path, exception);
    }
}

void JsonDocument::Impl::CreateFolderOf(const String& path)
{
    // A bare file name lies in the current directory, which exists.
    const String folder = Io::Path::GetDirectoryName(path);
    if (!folder.IsEmpty() && !Io::Directory::Exists(folder))
    {
        Io::Directory::Create(folder);
    }
}

void JsonDocument::Impl::Save(const String& path, bool sync)
{
    CreateFolderOf(path);
    JsonWriter writer = JsonWriter::Create(path);
    this->path = path;
    JsonSerializationContext context(*this->owner);
    try
    {
        writer.WriteRootObject();
        this->content.WriteJson(writer, context);
        writer.WriteEndObject();
        writer.SetPrettyPrint(this->prettyPrint);
        // Flushed to storage by the atomic replacement itself, only when asked.
        if (!writer.GetImpl().TrySaveFile(sync))
        {
            throw JsonException("Error while saving, filename: {0}", path);
        }
    }
    catch (const Kiv::Exception& exception)
    {
        throw JsonException(exception, "Failed to write Json document '{0}': {1}", path, exception);
    }
}

void JsonDocument::Impl::Save(bool sync)
{
    if (this->path.IsEmpty())
    {
        throw JsonException("Document filename is not set");
    }
    const String target = this->path;
    this->Save(target, sync);
}

String JsonDocument::Impl::SaveToText()
{
    JsonWriter writer;
    JsonSerializationContext context(*this->owner);
    writer.WriteRootObject();
    this->content.WriteJson(writer, context);
    writer.WriteEndObject();
    return writer.SaveToText();
}

bool JsonDocument::Impl::Save(const String& path, const JsonWriter& writer) const
{
    CreateFolderOf(path);
    return writer.TrySaveDocument();
}

String JsonDocument::Impl::SaveToText(const JsonWriter& writer) const
{
    return writer.SaveToText();
}

} // namespace Kiv::System::Commons::Json
