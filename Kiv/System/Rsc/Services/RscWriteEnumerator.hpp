#pragma once

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/IRscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorBase.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorMode.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Writes an enumerator parameter of elements of type T (elementary values,
// RscString<N>, RscVariant<N>, serializable structs) through the call's writer,
// in the mode the generated code fixes for the parameter.
template <class T>
class RscWriteEnumerator : public IRscWriteEnumerator<T>, public RscEnumeratorBase
{
public:
    RscWriteEnumerator(RemotingWriter& writer, RscEnumeratorMode mode) : RscEnumeratorBase(mode), writer(writer) {}
    ~RscWriteEnumerator() override
    {
        if (!ended)
        {
            ReportNotEnded(
                "Rsc Enumerating was not ended properly, call EndWrite() method when writing was finished.");
        }
    }

    void BeginWrite() override
    {
        if (mode == RscEnumeratorMode::Array)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "Array length has to be defined for array enumerators.");
        }
        CheckNotBegun();
        writer.WriteTag(RscType::Enumerator);
        begun = true;
    }
    void BeginWrite(std::uint32_t length) override
    {
        if (mode == RscEnumeratorMode::Standard)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "Array length could not be defined for standard enumerators.");
        }
        CheckNotBegun();
        WriteRscArrayHeader<T>(writer.GetRscWriter(), length);
        remaining = length;
        begun = true;
    }
    void WriteNext(const T& element) override
    {
        CheckBegun();
        if (mode == RscEnumeratorMode::Array)
        {
            if (remaining == 0)
            {
                throw Kiv::System::Commons::InvalidOperationException("End of array enumerator reached");
            }
            --remaining;
        }
        else
        {
            writer.WriteEnumeratorTag(RscCodec<T>::Type);
            if constexpr (RscCodec<T>::Type == RscType::Struct)
            {
                writer.WriteFieldCount(RscCodec<T>::GetFieldCount());
            }
        }
        RscCodec<T>::WriteElement(writer.GetRscWriter(), element);
    }
    void EndWrite() override
    {
        CheckBegun();
        if (mode == RscEnumeratorMode::Array)
        {
            if (remaining != 0)
            {
                throw Kiv::System::Commons::InvalidOperationException("End of array enumerator was not reached yet");
            }
        }
        else
        {
            writer.WriteEnumeratorTag(RscType::End);
        }
        begun = false;
        ended = true;
    }

private:
    // Elements before the header, or a second header, would leave the peer
    // reading one value as another.
    void CheckBegun() const
    {
        if (!begun)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "Rsc Enumerating was not begun, call BeginWrite() method first.");
        }
    }
    void CheckNotBegun() const
    {
        if (begun || ended)
        {
            throw Kiv::System::Commons::InvalidOperationException("Rsc Enumerating was begun already.");
        }
    }

    RemotingWriter& writer;
    std::uint32_t remaining = 0;
    bool begun = false;
    bool ended = false;
};

} // namespace Kiv::System::Rsc::Services
