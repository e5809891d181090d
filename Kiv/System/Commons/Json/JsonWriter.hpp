#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/JsonValueTypes.hpp"

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace Kiv::System::Commons::Json
{

// Builds one JSON document in memory from write calls (a root object or root
// array of objects, nested objects, arrays of objects, named values and arrays
// of simple values) and saves it to its file, indented or compact, or gives it
// as compact text.
//
// Writes go to the innermost open container (for an array: its last item);
// with none open, to the root object. The document is complete at every
// moment: the end operations only close containers, so saving before or after
// them gives the same text. Member names and string values are copied. A
// member that has nowhere to go (no root yet, a root that is an array, an
// array without items yet) is refused.
//
// Saving a file replaces it atomically: the text goes to a temporary file in
// the same folder, which is flushed to storage and renamed over the file, and
// the folder is flushed; a reader sees the old content or the new.
//
// A writer belongs to one thread at a time; a moved-from writer allows only
// destruction and assignment.
class JsonWriter
{
public:
    class Impl;

    JsonWriter();
    JsonWriter(JsonWriter&& other) noexcept;
    JsonWriter& operator=(JsonWriter&& other) noexcept;
    ~JsonWriter();

    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // A new writer for the file; never fails.
    static JsonWriter Create(const String& fileName);
    // Sets the file name of writer and leaves its document; always true.
    static bool TryCreate(const String& fileName, JsonWriter& writer);

    Impl& GetImpl() noexcept { return *this->impl; }
    const Impl& GetImpl() const noexcept { return *this->impl; }

    // Indented output of SaveDocument (four blanks per level).
    void SetPrettyPrint(bool prettyPrint);

public: // structure
    // The root becomes an empty object; false when a root exists or a
    // container is open.
    bool TryWriteRootObject();
    void WriteRootObject();
    // The root becomes an empty array, open for items.
    bool TryWriteRootComplexArray();
    void WriteRootComplexArray();
    // A member holding an empty object, which is opened. At the root level the
    // name must not be empty.
    bool TryWriteStartObject(const char* name);
    void WriteStartObject(const char* name);
    // A member holding an empty array, which is opened.
    bool TryWriteStartComplexArray(const char* name);
    void WriteStartComplexArray(const char* name);
    // Appends an empty object to the innermost open container, which must be
    // an array; the object receives the following writes.
    bool TryWriteStartComplexArrayItem();
    void WriteStartComplexArrayItem();
    // Close the innermost open container, if any; always succeed.
    bool TryWriteEndObject();
    void WriteEndObject();
    bool TryWriteEndComplexArray();
    void WriteEndComplexArray();
    // Nothing to do: the next item is started by the next start call.
    bool TryWriteEndComplexArrayItem();
    void WriteEndComplexArrayItem();

public: // values; names of values are cut to their first 512 characters
    // Only a bool is written as true or false: no other type converts to it.
    template <std::same_as<bool> T>
    void WriteValue(const char* name, const T& value);
    template <JsonNumberType T>
    void WriteValue(const char* name, const T& value);
    // The other integer types (long and unsigned long, so int64_t and size_t
    // here, and the character types) as the number type of their width and
    // signedness; a character as its unsigned code, so that a char gives the
    // same number where it is signed and where it is not.
    template <std::integral T>
        requires(!JsonNumberType<T> && !std::same_as<T, bool>)
    void WriteValue(const char* name, const T& value)
    {
        this->WriteValue(name, AsNumberType(value));
    }
    void WriteValue(const char* name, decltype(nullptr));
    // The characters up to the first NUL.
    void WriteValue(const char* name, const String& value);
    // text must not be null.
    void WriteValue(const char* name, const char* text);
    // At most count characters of text.
    void WriteValue(const char* name, const char* text, unsigned int count);
    // With no root yet, the array becomes the root (the name is ignored).
    template <JsonSimpleType T>
    void WriteSimpleArray(const char* name, const std::vector<T>& values);

public: // output
    // False when the text cannot be produced (a number that is not finite) or
    // the file cannot be written.
    bool TrySaveDocument() const;
    void SaveDocument() const;
    // Always compact.
    bool TrySaveToText(String& text) const;
    String SaveToText() const;

private:
    template <std::integral T>
    static auto AsNumberType(T value) noexcept
    {
        constexpr bool isCharacter = std::same_as<T, char> || std::same_as<T, wchar_t> ||
            std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;
        if constexpr (isCharacter || std::is_unsigned_v<T>)
        {
            using Unsigned = std::make_unsigned_t<T>;
            if constexpr (sizeof(T) == 1)
                return static_cast<unsigned char>(static_cast<Unsigned>(value));
            else if constexpr (sizeof(T) == 2)
                return static_cast<unsigned short>(static_cast<Unsigned>(value));
            else if constexpr (sizeof(T) == 4)
                return static_cast<unsigned int>(static_cast<Unsigned>(value));
            else
                return static_cast<unsigned long long>(static_cast<Unsigned>(value));
        }
        else if constexpr (sizeof(T) == 1)
            return static_cast<signed char>(value);
        else if constexpr (sizeof(T) == 2)
            return static_cast<short>(value);
        else if constexpr (sizeof(T) == 4)
            return static_cast<int>(value);
        else
            return static_cast<long long>(value);
    }

    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Json
