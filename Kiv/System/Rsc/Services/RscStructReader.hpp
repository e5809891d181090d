#pragma once

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Reads the fields of a struct variant that was read from the wire, each field
// as an object value into a variant.
template <std::size_t N>
class RscStructReader
{
public:
    // A variant of another type raises InvalidOperationException, one without
    // reader ArgumentException.
    explicit RscStructReader(const RscVariant<N>& variant)
        : fieldCount(variant.GetFieldCount()), reader(variant.GetReader())
    {
        if (reader == nullptr)
        {
            throw Kiv::System::Commons::ArgumentException("ReadElementFunction in RscVariant has to be defined");
        }
    }

    std::uint32_t GetFieldCount() const noexcept { return fieldCount; }
    std::uint32_t GetPosition() const noexcept { return position; }

    // The next field; reading past the announced count would take the next
    // value of the call for a field, so it is refused.
    void ReadNext(RscVariant<N>& field)
    {
        if (position >= fieldCount)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "All {0} fields of the struct have been read", fieldCount);
        }
        reader->ReadObject(field);
        ++position;
    }

private:
    std::uint32_t fieldCount;
    std::uint32_t position = 0;
    RemotingReader* reader;
};

} // namespace Kiv::System::Rsc::Services
