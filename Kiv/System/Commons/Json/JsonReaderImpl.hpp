#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonError.hpp"
#include "Kiv/System/Commons/Json/Internal/JsonReaderNodeAdapter.hpp"
#include "Kiv/System/Commons/Json/JsonReader.hpp"
#include "Kiv/System/Commons/Json/JsonRootKind.hpp"

#include <rapidjson/document.h>

#include <cstddef>
#include <deque>
#include <memory>

namespace Kiv::System::Commons::Json
{

// The parsed document of a reader, the stack of entered nodes (innermost
// last), the last error text and the kind of the root.
class JsonReader::Impl
{
public:
    using NodeStack = std::deque<std::shared_ptr<Internal::JsonReaderNodeAdapter>>;

    static constexpr std::size_t allocatorChunkSize = 64 * 1024;
    static constexpr std::size_t parseStackCapacity = 1024;
    static constexpr std::size_t fileBufferSize = 64 * 1024;

    Impl();
    ~Impl();

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Parse the whole file or text; on success the document, file name and
    // root kind are replaced and no node is entered, on failure only the error
    // text changes.
    bool TryParseFile(const String& path);
    bool TryParseText(const String& text);

    const String& GetDocumentFileName() const noexcept { return this->documentFileName; }
    // null until a parse succeeds.
    const rapidjson::Value& GetRootDocument() const noexcept;
    JsonRootKind GetRootKind() const noexcept { return this->rootKind; }
    void SetRootState();

    // The innermost entered node; JsonException "nothing was read, filename
    // {0}" when none is entered.
    std::shared_ptr<Internal::JsonReaderNodeAdapter> GetTopNode() const;
    NodeStack& GetNodeStack() noexcept { return this->nodes; }
    const NodeStack& GetNodeStack() const noexcept { return this->nodes; }

    Internal::JsonError& GetError() noexcept { return this->error; }
    const Internal::JsonError& GetError() const noexcept { return this->error; }

    static bool IsEmptyArray(const rapidjson::Value& value) noexcept;
    static bool IsNonEmptyArray(const rapidjson::Value& value) noexcept;
    // A non-empty array whose first item is an object.
    static bool IsComplexArray(const rapidjson::Value& value) noexcept;

    // Lets value compute its kind from the node already set in it; on failure
    // clears it and records "Json value {0} not found" or "Json value {0}
    // error at setting value kind" (with label) as its error text.
    bool InitializeValue(const String& label, JsonValue& value);
    // A string value with its NUL into buffer; false when value is no string,
    // buffer is null or size does not exceed the length.
    bool TryReadValueFromJsonObj(const rapidjson::Value& value, char* buffer, unsigned int size) const;

private:
    struct Storage;

    // Parses text[0, length), never reading beyond it; a NUL inside ends the
    // text with a parse error.
    bool TryParse(const char* text, std::size_t length, const String& fileName);

    String documentFileName;
    std::unique_ptr<Storage> storage;
    NodeStack nodes;
    Internal::JsonError error;
    JsonRootKind rootKind = JsonRootKind::None;
};

} // namespace Kiv::System::Commons::Json
