#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/IJsonSerializable.hpp"
#include "Kiv/System/Commons/Json/JsonDocument.hpp"

namespace Kiv::System::Commons::Json
{

// The path, the bound object, the document that currently holds this record
// (a move hands it on) and the output setting of a JSON document.
class JsonDocument::Impl
{
public:
    Impl(IJsonSerializable& content, JsonDocument& owner);

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Loads the file; on a parse failure false with the reader's error text
    // in errorText.
    bool TryLoad(const String& path, String& errorText);
    bool TryLoad(const String& path);
    void Load(const String& path);
    void LoadFromText(const String& text);
    // Enters the root, lets the bound object read, leaves the root; a
    // JsonException on the way becomes InvalidConfigException.
    void ReadDocument(JsonReader& reader);

    void Save(const String& path, bool sync);
    void Save(bool sync);
    String SaveToText();
    // Makes sure the folder of path exists, then lets writer save its own
    // document; false when that fails.
    bool Save(const String& path, const JsonWriter& writer) const;
    // writer's text.
    String SaveToText(const JsonWriter& writer) const;

    const String& GetPath() const noexcept { return this->path; }
    IJsonSerializable& GetContent() noexcept { return this->content; }
    JsonDocument& GetOwner() noexcept { return *this->owner; }
    void SetOwner(JsonDocument& document) noexcept { this->owner = &document; }
    bool IsPrettyPrint() const noexcept { return this->prettyPrint; }
    void SetPrettyPrint(bool value) noexcept { this->prettyPrint = value; }

private:
    static void CreateFolderOf(const String& path);

    String path;
    IJsonSerializable& content;
    JsonDocument* owner;
    bool prettyPrint = false;
};

} // namespace Kiv::System::Commons::Json
