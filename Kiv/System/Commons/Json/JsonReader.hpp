#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/System/Commons/Json/JsonValueTypes.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Commons::Json
{

class JsonValue;

// Parses one JSON file or text completely and lets its caller walk the tree by
// member names: enter the root, enter named objects and arrays of objects and
// their items, read named members as typed values and named arrays of simple
// values, and leave each entered node again.
//
// Every read has a Try form that returns false (leaving its output unchanged)
// when the member is missing or has another type; there is no conversion
// between booleans, numbers and strings. Numbers are range-checked. Reads that
// need an entered node raise JsonException "nothing was read, filename {0}"
// when none is entered. The Read forms raise JsonException where their Try
// form returns false.
//
// Documents are outside input: parsing uses no recursion and refuses nesting
// deeper than maxNestingDepth with a parse error, text must be strict UTF-8,
// numbers are read to the nearest double, and every item of an array is
// checked against the type it is read as, not only the first.
//
// A reader and everything handed out from it (values, enumerators) belong to
// one thread at a time; values and enumerators are valid only while the reader
// exists and has not parsed another document. A moved-from reader allows only
// destruction and assignment.
class JsonReader
{
public:
    class Impl;

    // Objects and arrays nested deeper than this fail to parse.
    static constexpr unsigned maxNestingDepth = 512;

    JsonReader();
    JsonReader(JsonReader&& other) noexcept;
    JsonReader& operator=(JsonReader&& other) noexcept;
    ~JsonReader();

    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Parses the whole file (a file that cannot be read parses as empty; a NUL
    // byte is a parse error where it stands). On failure false, with "Parse
    // error: {0} - offset: {1}" as the reader's error text; the reader keeps
    // what it held before.
    static bool TryCreate(const String& path, JsonReader& reader);
    static JsonReader Create(const String& path);
    // Parses the text up to its first NUL; no file name is recorded.
    static bool TryCreateFromText(const String& text, JsonReader& reader);
    static JsonReader CreateFromText(const String& text);

    Impl& GetImpl() noexcept { return *this->impl; }
    const Impl& GetImpl() const noexcept { return *this->impl; }

    // Empty for a reader created from text.
    const String& GetDocumentFileName() const;
    bool HasRootObject() const;
    bool HasRootSimpleArray() const;
    bool HasRootComplexArray() const;

public: // navigation
    // Enters a root object or a root array of objects; true without entering
    // anything for any other root; false when a node is already entered.
    bool TryReadRootObject();
    void ReadRootObject();
    // Enters the member of the current node that is an object or a non-empty
    // array whose first item is an object.
    bool TryReadStartObject(const char* name);
    void ReadStartObject(const char* name);
    // Enters the next member (from the current node's cursor) that is an
    // object or an array of objects and gives its name.
    bool TryReadStartAny(String& name);
    // Enters the next item of the current array of objects; false at the end,
    // and false (with an error text) for an item that is not an object.
    bool TryReadStartComplexArrayItem();
    void ReadStartComplexArrayItem();
    // Leave the current node, whatever its kind.
    bool TryReadEndObject();
    void ReadEndObject();
    bool TryReadEndAny();
    void ReadEndAny();
    bool TryReadEndComplexItem();
    void ReadEndComplexItem();

public: // values of members of the current node
    bool TryReadValue(const char* name, bool& value);
    // The string's characters up to its first NUL.
    bool TryReadValue(const char* name, String& value);
    template <JsonNumberType T>
    bool TryReadValue(const char* name, T& value);
    // The string with its terminating NUL; size must exceed its length.
    bool TryReadValue(const char* name, char* buffer, unsigned int size);
    void ReadValue(const char* name, char* buffer, unsigned int size);
    // An empty name with a root simple array reads the root. An empty array
    // gives an empty vector. Every item must have the vector's type (booleans,
    // strings or numbers), else false with values unchanged; a number out of
    // range gives false and leaves the items converted before it.
    template <JsonSimpleType T>
    bool TryReadSimpleArray(const char* name, std::vector<T>& values);

public: // value handles
    bool TryGetValue(const char* name, JsonValue& value);
    JsonValue GetValue(const char* name);
    bool TryGetRootValue(JsonValue& value);
    JsonValue GetRootValue();
    // The members of the current node, each fetched by its name; a walk run to
    // its end leaves the node's cursor where it was.
    std::shared_ptr<Kiv::IEnumerator<const JsonValue&>> GetValueEnumerator();

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Json
