// Reads arbitrary bytes as the arguments of a remote call through the RSC
// reader: every value type, vectors, arrays of arrays, enumerators and streams.
// The first byte picks the connection: bit 0 data tagging, bits 1-2 the
// protocol version (1 to 4), bit 3 a client call. Then each argument is one
// selector byte (its type, modulo the number of types) and the value's bytes.
// Bad input must end in an abort of the connection or an exception of the
// system's family, never in a crash, a hang or an unbounded allocation.
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/FuzzWorkBound.hpp"
#include "CommonRemoting/Tests/FuzzRemotingInput.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Rsc/Services/RscArrayReader.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Services/RscStructReader.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Kiv::System::Rsc::Services;

namespace
{
// Elements visited and decoded: each array and enumerator runs to its own
// end, which must come within work proportional to the input.
CommonRemoting::Tests::FuzzWorkBound work;

// The client-call marker: the RSC layer only asks whether there is one.
RscClientContext* ClientCall()
{
    static int marker = 0;
    return reinterpret_cast<RscClientContext*>(&marker);
}

void VisitArray(RscArrayReader& array, int depth)
{
    for (std::uint32_t i = 0; i < array.GetLength(); ++i)
    {
        work.Step();
        if (array.GetDimensions() > 1 && depth < 8)
        {
            RscArrayReader sub = array.ReadNextArray();
            VisitArray(sub, depth + 1);
        }
        else if (array.GetElementType() == RscType::Object)
        {
            alignas(8) std::uint8_t element[512] = {};
            array.ReadRemotingValue(RscType::Object, element);
        }
        else
        {
            alignas(8) std::uint8_t element[16] = {};
            array.ReadNext(static_cast<void*>(element));
        }
    }
}

void ReadVariant(RscReader& reader)
{
    RscVariant<512> value;
    reader.Read(value);
    if (value.GetType() == RscType::Array)
    {
        RscArrayReader array(value);
        array.SetMaxStringSize(512);
        VisitArray(array, 0);
    }
    else if (value.GetType() == RscType::Struct)
    {
        RscStructReader<512> fields(value);
        RscVariant<512> field;
        for (std::uint32_t i = 0; i < fields.GetFieldCount(); ++i)
        {
            work.Step();
            fields.ReadNext(field);
        }
    }
    else if (value.GetType() != RscType::None)
    {
        (void)value.ToString();
    }
}

template <class T>
void ReadEnumerator(RscReader& reader, RscEnumeratorMode mode)
{
    RscReadEnumerator<T> enumerator(reader.GetRemotingReader(), mode);
    enumerator.BeginRead();
    T element{};
    while (enumerator.ReadNext(element))
    {
        work.Step();
    }
    enumerator.EndRead();
}

// A vector of the announced length is decoded whole; what it holds must
// have come from the input.
template <class T>
void ReadVector(RscReader& reader)
{
    const std::vector<T> value = reader.Read<std::vector<T>>();
    work.Step(value.size());
}

void ReadArgument(RscReader& reader, std::uint8_t selector)
{
    switch (selector % 20)
    {
    case 0: reader.Read<bool>(); break;
    case 1: reader.Read<std::int32_t>(); break;
    case 2: reader.Read<std::uint64_t>(); break;
    case 3: reader.Read<double>(); break;
    case 4: reader.Read<Kiv::DateTime>(); break;
    case 5: reader.Read<RscString<16>>(); break;
    case 6: reader.Read<RscString<512>>(); break;
    case 7: ReadVariant(reader); break;
    case 8: ReadVector<std::int16_t>(reader); break;
    case 9: ReadVector<RscString<32>>(reader); break;
    case 10: ReadVector<RscVariant<64>>(reader); break;
    case 11: reader.Read<Tests::TestPoint>(); break;
    case 12: ReadVector<Tests::TestPoint>(reader); break;
    case 13:
    {
        Kiv::System::Commons::Io::MemoryStream target;
        RscStreamAdapter adapter(target);
        reader.ReadStream(adapter);
        break;
    }
    case 14: ReadEnumerator<RscVariant<64>>(reader, RscEnumeratorMode::Standard); break;
    case 15: ReadEnumerator<RscString<8>>(reader, RscEnumeratorMode::Array); break;
    case 16: ReadEnumerator<Tests::TestPoint>(reader, RscEnumeratorMode::Standard); break;
    case 17: reader.ReadSecurityToken(); break;
    case 18: reader.Read<RscGuid>(); break;
    default: reader.Read<RscVersion>(); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    work.Reset(size);
    CommonRemoting::Tests::FuzzRemotingInput input(data, size);
    CommonRemoting::RemotingContext& context = input.context;
    const bool client = (input.mode & 8) != 0;
    context.SetClientSide(client);
    RscReader reader(context.reader, client ? ClientCall() : nullptr);
    for (int argument = 0; argument < 64; ++argument)
    {
        std::int32_t aborted = 0;
        try
        {
            aborted = context.Run([&] {
                std::uint8_t selector = static_cast<std::uint8_t>(reader.GetRemotingReader().ReadTag());
                ReadArgument(reader, selector);
            });
        }
        catch (const RscException&)
        {
            // A client call's abort, or a violation the RSC layer reports itself: the call is over.
            break;
        }
        catch (const Kiv::Exception&)
        {
            // A refused value (too long, unsupported type): the next argument may still follow.
            continue;
        }
        if (aborted != 0)
        {
            break;
        }
    }
    return 0;
}
