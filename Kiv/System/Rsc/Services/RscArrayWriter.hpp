#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Kiv::System::Rsc::Services
{

class RemotingWriter;

// Writes the elements of one dimension of an array one by one (arrays of
// arrays by one writer per sub-array). The array header is written by the
// caller; this writer counts its position but does not check that every
// element was written.
class RscArrayWriter
{
public:
    // Writes one element of the given type from the memory.
    using WriteElementFunction = std::function<void(RscType type, const void* element)>;

    // An element type of None raises ArgumentException ("arrayElementType").
    RscArrayWriter(std::uint32_t length, RscType elementType, WriteElementFunction writeFunction);
    // Elements written by WriteRemotingValue over the writer; maximum string size 0.
    RscArrayWriter(std::uint32_t length, RscType elementType, RemotingWriter& writer, std::uint32_t dimensions = 1);
    // The elements of an array variant that is being written; strings of up
    // to N bytes. A variant of another type raises InvalidOperationException,
    // one without writer ArgumentException.
    template <std::size_t N>
    explicit RscArrayWriter(const RscVariant<N>& variant)
        : RscArrayWriter(variant.GetArrayInformation(), variant.GetWriter(), static_cast<std::uint32_t>(N))
    {
    }

    std::uint32_t GetLength() const noexcept { return length; }
    std::uint32_t GetDimensions() const noexcept { return dimensions; }
    RscType GetElementType() const noexcept { return elementType; }
    std::uint32_t GetFieldCount() const noexcept { return fieldCount; }
    std::uint32_t GetPosition() const noexcept { return position; }
    std::uint32_t GetMaxStringSize() const noexcept { return maxStringSize; }
    void SetFieldCount(std::uint32_t value) noexcept { fieldCount = value; }
    void SetMaxStringSize(std::uint32_t value) noexcept { maxStringSize = value; }

    // The next element of a one-dimensional array of primitive elements, from
    // memory of its host form (RscValue).
    void WriteNext(const void* element);
    // The same from a typed value, which must match the element type.
    template <RscElementary T>
    void WriteNext(const T& element)
    {
        CheckElementType(GetRscElementaryType<T>());
        WriteNext(static_cast<const void*>(&element));
    }
    void WriteNext(const DateTime& element);
    // Writes the length of the next sub-array and returns its writer (one
    // dimension less); needs at least two dimensions.
    RscArrayWriter WriteNextArray(std::uint32_t subLength);

    // For Object elements the object's type byte (and for an array object the
    // element type from the element's RscArrayInformation) first; then the raw value.
    void WriteRemotingValue(RscType type, const void* element);

private:
    RscArrayWriter(const RscArrayInformation& information, RemotingWriter* writer, std::uint32_t maxStringSize);

    void WriteElement(RscType type, const void* element);
    void CheckElementType(RscType requested) const;

    std::uint32_t length = 0;
    std::uint32_t dimensions = 1;
    RscType elementType = RscType::None;
    std::uint32_t fieldCount = 0;
    std::uint32_t position = 0;
    RemotingWriter* writer = nullptr;
    // Empty when the elements go through WriteRemotingValue, so that copies
    // never call back into this object.
    WriteElementFunction writeFunction;
    std::uint32_t maxStringSize = 0;
};

} // namespace Kiv::System::Rsc::Services
