#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Json/JsonValueKind.hpp"
#include "Kiv/System/Commons/Json/JsonValueTypes.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Commons::Json
{

// A handle to one value of a document parsed by a JsonReader, filled by the
// reader: its kind, its member name and its content converted to a number, a
// boolean, a string, a character buffer or a vector. It points into the
// reader's document and is valid only while that reader exists and has not
// parsed another document. Copies are independent records that point to the
// same node; a moved-from handle allows only destruction and assignment.
//
// Every read returns false, leaving its output unchanged, for an empty value,
// a value of another type (no conversion between booleans, numbers and text)
// or a number out of the target's range.
class JsonValue
{
public:
    class Impl;

    JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Impl& GetImpl() noexcept { return *this->impl; }
    const Impl& GetImpl() const noexcept { return *this->impl; }

public: // kind tests, from the kind word alone
    bool IsNull() const noexcept;
    bool IsBool() const noexcept;
    bool IsNumber() const noexcept;
    bool IsFloat() const noexcept;
    bool IsIntegral() const noexcept;
    bool IsString() const noexcept;
    bool IsObject() const noexcept;
    bool IsArray() const noexcept;
    bool IsSimpleArray() const noexcept;
    bool IsComplexArray() const noexcept;
    // An object without members or an array without items (read from the
    // node); false for an empty value.
    bool IsEmpty() const noexcept;

    // Empty for the root value.
    const String& GetName() const noexcept;
    JsonValueKind GetKind() noexcept;

public: // content
    bool TryGet(bool& value);
    // The string's characters up to its first NUL.
    bool TryGet(String& value);
    template <JsonNumberType T>
    bool TryGet(T& value);
    // The string with its terminating NUL; size must exceed its length.
    bool TryGet(char* buffer, unsigned int size);
    // JsonException "Error RscString ReadValue" where TryGet gives false.
    void Get(char* buffer, unsigned int size);
    // A simple array whose items all have the vector's type; the vector's
    // content is replaced. A number out of range gives false and leaves the
    // items converted before it.
    template <JsonSimpleType T>
    bool TryGetSimpleArray(std::vector<T>& values);

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Json
