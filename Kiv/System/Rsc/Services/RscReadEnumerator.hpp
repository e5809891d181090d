#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/IRscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorBase.hpp"
#include "Kiv/System/Rsc/Services/RscEnumeratorMode.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// Reads an enumerator parameter of elements of type T through the call's
// reader, in the mode the generated code fixes for the parameter. A standard
// enumerator checks each element's type byte (and a struct's field count)
// against T and raises RscException 0x40000007 on a mismatch.
template <class T>
class RscReadEnumerator : public IRscReadEnumerator<T>, public RscEnumeratorBase
{
public:
    RscReadEnumerator(RemotingReader& reader, RscEnumeratorMode mode) : RscEnumeratorBase(mode), reader(reader) {}
    ~RscReadEnumerator() override
    {
        if (!ended)
        {
            ReportNotEnded(
                "Rsc Enumerating was not ended properly, call EndRead() method when reading was finished.");
        }
    }

    std::uint32_t BeginRead() override
    {
        begun = true;
        if (mode == RscEnumeratorMode::Array)
        {
            remaining = ReadRscArrayHeader<T>(reader.GetRscReader());
            return remaining;
        }
        reader.ReadTag(RscType::Enumerator);
        return 0;
    }
    bool ReadNext(T& element) override
    {
        if (mode == RscEnumeratorMode::Array)
        {
            if (remaining == 0)
            {
                return false;
            }
            --remaining;
        }
        else
        {
            if (endRead)
            {
                return false;
            }
            bool end = false;
            RscType type = reader.ReadEnumeratorTag(end);
            if (end)
            {
                endRead = true;
                return false;
            }
            if (type != RscCodec<T>::Type)
            {
                throw RscException(RscErrors::ProtocolViolation,
                    String::Format(
                        "Read false enumerator Tag: expected '{0}', received '{1}'", RscCodec<T>::Type, type));
            }
            if constexpr (RscCodec<T>::Type == RscType::Struct)
            {
                std::uint32_t fieldCount = reader.ReadFieldCount();
                if (fieldCount != RscCodec<T>::GetFieldCount())
                {
                    throw RscException(RscErrors::ProtocolViolation,
                        String::Format("Read false struct field count: expected '{0}', received '{1}'",
                            RscCodec<T>::GetFieldCount(), fieldCount));
                }
            }
        }
        RscCodec<T>::ReadElement(reader.GetRscReader(), element);
        return true;
    }
    void EndRead() override
    {
        if (mode == RscEnumeratorMode::Array && remaining != 0)
        {
            throw Kiv::System::Commons::InvalidOperationException("End of array enumerator was not reached yet");
        }
        ended = true;
    }

    // Elements a stub reads at most of a request enumerator the
    // implementation left.
    static constexpr std::uint32_t MaxUnreadDrain = 65536;
    // The elements of a request enumerator that the implementation did not
    // read (or not even begin) are read and dropped, up to maxElements: they
    // stay on the connection otherwise, which then drops. Beyond the bound the
    // rest is left (and the connection drops as before). The implementation's
    // missing EndRead is still reported.
    void DrainUnread(std::uint32_t maxElements)
    {
        if (!begun)
        {
            BeginRead();
        }
        T element{};
        for (std::uint32_t i = 0; i <= maxElements; ++i)
        {
            if (!ReadNext(element))
            {
                return;
            }
        }
    }

private:
    RemotingReader& reader;
    bool begun = false;
    std::uint32_t remaining = 0;
    bool endRead = false;
    bool ended = false;
};

} // namespace Kiv::System::Rsc::Services
