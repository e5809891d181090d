#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscTypeTraits.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Kiv::System::Rsc::Services
{

class RemotingReader;

// Reads the elements of one dimension of an array one by one (arrays of
// arrays by one reader per sub-array). The array header has been read by the
// caller; this reader counts its position but does not check that every
// element was read.
class RscArrayReader
{
public:
    // Reads one element of the given type into the memory and returns the type actually read.
    using ReadElementFunction = std::function<RscType(RscType type, void* element)>;

    // An element type of None raises ArgumentException ("arrayElementType").
    RscArrayReader(std::uint32_t length, RscType elementType, ReadElementFunction readFunction);
    // Elements read by ReadRemotingValue over the reader.
    RscArrayReader(std::uint32_t length, RscType elementType, RemotingReader& reader);
    // The elements of an array variant that was read from the wire; strings of
    // up to N bytes. A variant of another type raises InvalidOperationException,
    // one without reader ArgumentException.
    template <std::size_t N>
    explicit RscArrayReader(const RscVariant<N>& variant)
        : RscArrayReader(variant.GetArrayInformation(), variant.GetReader(), static_cast<std::uint32_t>(N))
    {
    }

    std::uint32_t GetLength() const noexcept { return length; }
    std::uint32_t GetDimensions() const noexcept { return dimensions; }
    RscType GetElementType() const noexcept { return elementType; }
    std::uint32_t GetFieldCount() const noexcept { return fieldCount; }
    std::uint32_t GetPosition() const noexcept { return position; }
    std::uint32_t GetMaxStringSize() const noexcept { return maxStringSize; }
    void SetDimensions(std::uint32_t value) noexcept { dimensions = value; }
    void SetFieldCount(std::uint32_t value) noexcept { fieldCount = value; }
    void SetMaxStringSize(std::uint32_t value) noexcept { maxStringSize = value; }

    // The next element of a one-dimensional array of primitive elements (Bool
    // to Real64, DateTime, IEC types) into memory of its host form (RscValue).
    void ReadNext(void* element);
    // The same into a typed variable, which must match the element type.
    template <RscElementary T>
    void ReadNext(T& element)
    {
        CheckElementType(GetRscElementaryType<T>());
        ReadNext(static_cast<void*>(&element));
    }
    void ReadNext(DateTime& element);
    // The next string of an array of strings of capacity N (N must be the
    // maximum string size).
    template <std::size_t N>
    void ReadNext(RscString<N>& element)
    {
        CheckReadArgument(RscType::String, static_cast<std::uint32_t>(N));
        ReadElement(RscType::String, element.GetBuffer());
        ++position;
    }
    // A reader of the next sub-array (one dimension less), whose length it reads.
    RscArrayReader ReadNextArray();

    // A reader of strings must ask for this reader's element type, hold no
    // sub-arrays and pass the maximum string size.
    void CheckReadArgument(RscType type, std::uint32_t size) const;

    // For Object elements the object's type byte (and for an array object its
    // element type into the element's RscArrayInformation) first; then the raw
    // value. Returns the type read.
    RscType ReadRemotingValue(RscType type, void* element);

private:
    RscArrayReader(const RscArrayInformation& information, RemotingReader* reader, std::uint32_t maxStringSize);

    RscType ReadElement(RscType type, void* element);
    void CheckElementType(RscType requested) const;

    std::uint32_t length = 0;
    std::uint32_t dimensions = 1;
    RscType elementType = RscType::None;
    std::uint32_t fieldCount = 0;
    std::uint32_t position = 0;
    std::uint32_t maxStringSize = 0;
    RemotingReader* reader = nullptr;
    // Empty when the elements go through ReadRemotingValue: a copy of the
    // reader (ReadNextArray returns one) must not call back into this object.
    ReadElementFunction readFunction;
};

} // namespace Kiv::System::Rsc::Services
