#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonWriterListEntry.hpp"
#include "Kiv/System/Commons/Json/JsonWriter.hpp"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace Kiv::System::Commons::Json
{

// The document a writer builds, the stack of open containers (innermost
// last), and its file name and output settings.
class JsonWriter::Impl
{
public:
    Impl() = default;

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const String& GetFileName() const noexcept { return this->fileName; }
    void SetFileName(const String& name) { this->fileName = name; }
    bool IsPrettyPrint() const noexcept { return this->prettyPrint; }
    void SetPrettyPrint(bool value) noexcept { this->prettyPrint = value; }

    // True once a root object or array exists.
    bool HasRoot() const noexcept;
    bool TryWriteRoot(bool asArray);
    // With asArray an empty array, else an empty object; null when refused.
    rapidjson::Value* TryStartContainer(const char* name, bool asArray);
    bool TryStartItem();
    void EndContainer() noexcept;
    // Adds a member with value (moved in); false when there is nowhere to put
    // it. With no root yet an array value becomes the root.
    bool TryInsert(const char* name, rapidjson::Value& value);

    rapidjson::MemoryPoolAllocator<>& GetAllocator() { return this->document.GetAllocator(); }

    // The document's text; false when it cannot be produced.
    bool TryWriteText(bool indented, std::string& text) const;
    // Replaces the file atomically with the document's text, flushed to
    // storage (file and folder) when sync is set; false when the text cannot
    // be produced or the file not written.
    bool TrySaveFile(bool sync) const;

private:
    String fileName;
    rapidjson::Document document;
    std::vector<Internal::JsonWriterListEntry> containers;
    bool rootWritten = false;
    bool prettyPrint = false;
};

} // namespace Kiv::System::Commons::Json
