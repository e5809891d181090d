#pragma once

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Writes the fields of a struct variant that is being written, each field as
// an object value.
template <std::size_t N>
class RscStructWriter
{
public:
    // A variant of another type raises InvalidOperationException, one without
    // writer ArgumentException.
    explicit RscStructWriter(const RscVariant<N>& variant)
        : fieldCount(variant.GetFieldCount()), writer(variant.GetWriter())
    {
        if (writer == nullptr)
        {
            throw Kiv::System::Commons::ArgumentException("WriteElementFunction in RscVariant has to be defined");
        }
    }

    std::uint32_t GetFieldCount() const noexcept { return fieldCount; }
    std::uint32_t GetPosition() const noexcept { return position; }

    // The next field; more fields than the header announced are refused.
    void WriteNext(const RscVariant<N>& field)
    {
        if (position >= fieldCount)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "All {0} fields of the struct have been written", fieldCount);
        }
        writer->WriteObject(field);
        ++position;
    }

private:
    std::uint32_t fieldCount;
    std::uint32_t position = 0;
    RemotingWriter* writer;
};

} // namespace Kiv::System::Rsc::Services
