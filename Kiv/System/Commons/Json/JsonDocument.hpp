#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/IJsonSerializable.hpp"

#include <memory>

namespace Kiv::System::Commons::Json
{

// Binds one JSON file, or one JSON text, to an object that reads and writes
// itself. Loading parses the file, enters its root and lets the object read
// its members; saving lets the object write its members into a root object and
// saves the result to the file (replacing it atomically) or returns it as
// compact text.
//
// The bound object is not owned and must outlive the document. Loading from a
// file and saving to one set the document's path before the file is touched,
// also when the operation then fails. A document and its bound object belong
// to one thread at a time; a moved-from document allows only destruction and
// assignment.
class JsonDocument
{
public:
    class Impl;

    explicit JsonDocument(IJsonSerializable& content);
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    ~JsonDocument();

    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // False when the file cannot be parsed. A failure of the bound object's
    // reading raises InvalidConfigException with the JsonException inside.
    bool TryLoad(const String& path);
    // JsonException "Error loading from file, filename:{0}, {1}" where
    // TryLoad gives false.
    void Load(const String& path);
    // JsonException "Error creating with loading from text, {0}" for a text
    // that cannot be parsed; the path stays.
    void LoadFromText(const String& text);

    // Creates the file's missing folders, writes the file and makes path the
    // document's path. The file is always replaced through a temporary file and
    // a rename; only with sync are the file and its folder flushed to storage.
    // JsonException "Failed to write Json document '{0}': {1}" when writing
    // fails.
    void Save(const String& path, bool sync);
    void Save(const String& path);
    // A path given as a literal would otherwise pick Save(bool).
    void Save(const char* path, bool sync);
    void Save(const char* path);
    // To the document's path; JsonException "Document filename is not set"
    // without one.
    void Save(bool sync);
    void Save();
    // The bound object as compact JSON text.
    String SaveToText();

    const String& GetPath() const;
    IJsonSerializable& GetContent();
    // Indented files from the next save on.
    void SetPrettyPrint(bool prettyPrint);

    Impl& GetImpl() noexcept { return *this->impl; }
    const Impl& GetImpl() const noexcept { return *this->impl; }

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Json
