// Reads arbitrary bytes as the sequences of a remote call: arrays through
// RscArrayReader (arrays of arrays, arrays of objects holding arrays, strings,
// structs), binary streams through RscStream with read sizes of every length
// and a transport that hands the bytes over in small pieces, and enumerators
// of every element form in both modes, stream parameters through their
// adapter; besides, every raw value form
// (RscValue, any type byte) and every tagged elementary type.
// The first byte picks the connection: bit 0 data tagging, bits 1-2 the
// protocol version (1 to 4), bit 3 a client call. The second byte is the most
// the transport delivers per receive (1 to 256). Then each operation is one
// selector byte and, where it takes them, raw parameter bytes, then its data.
// Bad input must end in an abort of the connection or an exception of the
// system's family. A stream that was read to its end mark must come back
// unchanged when it is written again in chunks of any size and read with any
// read size, and a stream passed on must be readable to its end mark: a
// difference stops the fuzzer.
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/FuzzWorkBound.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Rsc/Services/RscArrayInformation.hpp"
#include "Kiv/System/Rsc/Services/RscArrayReader.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscStream.hpp"
#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Services/RscStructReader.hpp"
#include "Kiv/System/Rsc/Services/RscValue.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace Kiv::System::Rsc::Services;

namespace
{
// Elements visited and decoded: each array and enumerator runs to its own
// end, which must come within work proportional to the input.
CommonRemoting::Tests::FuzzWorkBound work;
// Capacity of the strings and object elements of the arrays read here.
constexpr std::uint32_t StringCapacity = 64;
// Nesting followed through arrays of objects (arrays of arrays are bounded by the reader).
constexpr int MaxObjectDepth = 8;
// Stream bytes kept for the round trip; the fuzzer's inputs stay far below.
constexpr std::size_t MaxStreamBytes = 1 << 20;

struct Connection
{
    bool tagging;
    int version;
    bool client;
    std::int32_t maxPerReceive;
};

// The client-call marker: the RSC layer only asks whether there is one.
RscClientContext* ClientCall()
{
    static int marker = 0;
    return reinterpret_cast<RscClientContext*>(&marker);
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "Sequences: %s\n", what);
    std::abort();
}

std::uint8_t Parameter(RemotingReader& reader)
{
    return static_cast<std::uint8_t>(reader.ReadTag());
}

// One read size of 1 to 256 bytes, or one beyond the copy buffer.
std::int32_t ReadSize(RemotingReader& reader)
{
    const std::uint8_t p = Parameter(reader);
    return p == 0xFF ? 5000 : 1 + p;
}

void VisitArray(RemotingReader& reader, RscArrayReader& array, int depth);

// An element of an array of objects; an array object is followed into.
void VisitObjectElement(RemotingReader& reader, RscArrayReader& array, int depth)
{
    alignas(8) std::uint8_t element[StringCapacity] = {};
    const RscType type = array.ReadRemotingValue(RscType::Object, element);
    if (type != RscType::Array || depth >= MaxObjectDepth)
    {
        return;
    }
    RscArrayInformation information;
    std::memcpy(&information.length, element + offsetof(RscArrayInformation, length), sizeof(information.length));
    std::memcpy(&information.elementType, element + offsetof(RscArrayInformation, elementType),
        sizeof(information.elementType));
    RscArrayReader sub(information.length, information.elementType, reader);
    sub.SetMaxStringSize(StringCapacity);
    VisitArray(reader, sub, depth + 1);
}

void VisitPrimitiveElement(RscArrayReader& array)
{
    switch (array.GetElementType())
    {
    case RscType::Bool:
    {
        bool value = false;
        array.ReadNext(value);
        break;
    }
    case RscType::Int32:
    {
        std::int32_t value = 0;
        array.ReadNext(value);
        break;
    }
    case RscType::Real64:
    {
        double value = 0;
        array.ReadNext(value);
        break;
    }
    case RscType::DateTime:
    {
        Kiv::DateTime value;
        array.ReadNext(value);
        break;
    }
    default:
    {
        alignas(8) std::uint8_t element[8] = {};
        array.ReadNext(static_cast<void*>(element));
        break;
    }
    }
}

void VisitArray(RemotingReader& reader, RscArrayReader& array, int depth)
{
    for (std::uint32_t i = 0; i < array.GetLength(); ++i)
    {
        work.Step();
        if (array.GetDimensions() > 1)
        {
            RscArrayReader sub = array.ReadNextArray();
            VisitArray(reader, sub, depth);
        }
        else if (array.GetElementType() == RscType::Object)
        {
            VisitObjectElement(reader, array, depth);
        }
        else if (array.GetElementType() == RscType::String)
        {
            RscString<StringCapacity> text;
            array.ReadNext(text);
        }
        else if (array.GetElementType() == RscType::Struct)
        {
            Tests::TestPoint point;
            RscCodec<Tests::TestPoint>::ReadElement(reader.GetRscReader(), point);
        }
        else
        {
            VisitPrimitiveElement(array);
        }
    }
}

// An array parameter whose element type is known only from the wire.
void ReadArray(RemotingReader& reader)
{
    reader.ReadTag(RscType::Array);
    const RscArrayInformation information = reader.ReadArrayInformation();
    RscArrayReader array(information.length, information.elementType, reader);
    array.SetDimensions(information.dimensions);
    array.SetFieldCount(information.fieldCount);
    array.SetMaxStringSize(StringCapacity);
    VisitArray(reader, array, 0);
}

// Everything a stream bound to the reader yields until its end mark; false
// when it stops before (too much data).
bool ReadStream(RemotingReader& reader, std::int32_t readSize, std::vector<std::uint8_t>& data)
{
    RscStream stream(reader);
    stream.BeginRead();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(readSize));
    for (;;)
    {
        const std::int32_t n = stream.Read(buffer.data(), readSize);
        if (n < 0 || n > readSize)
        {
            Fail("a stream read returned more than it was asked for");
        }
        if (n == 0)
        {
            return true;
        }
        data.insert(data.end(), buffer.begin(), buffer.begin() + n);
        if (data.size() > MaxStreamBytes)
        {
            return false;
        }
    }
}

// The reader and writer of one call over memory, with the connection settings of the input.
struct MemoryCall
{
    explicit MemoryCall(const Connection& connection, std::vector<std::uint8_t> input = {})
        : stream(std::move(input)), context(&stream, &stream, connection.tagging),
          reader(context.reader, connection.client ? ClientCall() : nullptr),
          writer(context.writer, connection.client ? ClientCall() : nullptr)
    {
        stream.maxPerReceive = connection.maxPerReceive;
        context.header.versionAndFlags = static_cast<std::uint16_t>(connection.version);
        context.SetClientSide(connection.client);
    }
    std::vector<std::uint8_t> Written()
    {
        stream.Flush(false);
        return stream.Sent();
    }

    CommonRemoting::Tests::MemoryTransportStream stream;
    CommonRemoting::RemotingContext context;
    RscReader reader;
    RscWriter writer;
};

// Reads the stream of a finished write back and returns its data; a failure
// here means the writer produced what the reader refuses.
std::vector<std::uint8_t> ReadBack(const Connection& connection, std::vector<std::uint8_t> bytes, std::int32_t readSize)
{
    MemoryCall call(connection, std::move(bytes));
    std::vector<std::uint8_t> data;
    bool complete = false;
    try
    {
        if (call.context.Run([&] { complete = ReadStream(call.reader.GetRemotingReader(), readSize, data); }) != 0)
        {
            Fail("a written stream aborted its reader");
        }
    }
    catch (const Kiv::Exception&)
    {
        Fail("a written stream raised in its reader");
    }
    if (!complete || call.stream.Remaining() != 0 || call.stream.GetBufferedReceiveCount() != 0)
    {
        Fail("a written stream was not read exactly to its end mark");
    }
    return data;
}

// Reads a stream with one read size; when it ends properly, writes it again in
// chunks of another size and reads that back with a third read size.
void RoundTripStream(RemotingReader& reader, const Connection& connection)
{
    const std::int32_t readSize = ReadSize(reader);
    const std::int32_t chunkSize = ReadSize(reader);
    const std::int32_t readBackSize = ReadSize(reader);
    std::vector<std::uint8_t> data;
    if (!ReadStream(reader, readSize, data))
    {
        return;
    }
    MemoryCall call(connection);
    if (call.context.Run([&] {
            RemotingWriter& writer = call.writer.GetRemotingWriter();
            writer.BeginWriteStream(RscStream::UnknownLength);
            writer.WriteStream(data.data(), static_cast<std::uint32_t>(data.size()), chunkSize);
            writer.EndWriteStream();
        }) != 0)
    {
        Fail("writing a stream into memory aborted");
    }
    if (ReadBack(connection, call.Written(), readBackSize) != data)
    {
        Fail("a stream came back changed");
    }
}

// Passes a received stream on into a second call, as a service that forwards
// a stream does; what it passes on must be a whole stream.
void PassStreamOn(RemotingReader& reader, const Connection& connection)
{
    const std::int32_t readBackSize = ReadSize(reader);
    MemoryCall call(connection);
    RscStream source(reader);
    RscStream target(call.writer.GetRemotingWriter());
    target.SerializeFrom(source);
    ReadBack(connection, call.Written(), readBackSize);
}

void SkipStream(RemotingReader& reader)
{
    RscStream stream(reader);
    if ((Parameter(reader) & 1) != 0)
    {
        stream.BeginRead();
        std::uint8_t first[3];
        stream.Read(first, sizeof(first));
    }
    stream.Skip();
}

// A received stream parameter handed to an implementation through its
// adapter: copied into a Commons stream, copied out by the implementation,
// or skipped unread.
void AdaptStream(RemotingReader& reader)
{
    RscStreamAdapter adapter{RscStream(reader)};
    Kiv::System::Commons::Io::MemoryStream target;
    switch (Parameter(reader) % 3)
    {
    case 0:
        adapter.SetStream(&target);
        adapter.Deserialize();
        break;
    case 1: adapter.WriteTo(target); break;
    default: adapter.Skip(); break;
    }
}

template <class T>
void VisitElement(RemotingReader&, T&, int)
{
}

// The elements of an array variant and the fields of a struct variant follow
// it on the wire; they are read before the next value.
template <std::size_t N>
void VisitElement(RemotingReader& reader, RscVariant<N>& element, int depth)
{
    if (element.GetType() == RscType::Array)
    {
        RscArrayReader array(element);
        VisitArray(reader, array, depth + 1);
    }
    else if (element.GetType() == RscType::Struct && depth < MaxObjectDepth)
    {
        RscStructReader<N> fields(element);
        for (std::uint32_t i = 0; i < fields.GetFieldCount(); ++i)
        {
            work.Step();
            RscVariant<N> field;
            fields.ReadNext(field);
            VisitElement(reader, field, depth + 1);
        }
    }
}

template <class T>
void ReadEnumerator(RemotingReader& reader, RscEnumeratorMode mode)
{
    RscReadEnumerator<T> enumerator(reader, mode);
    enumerator.BeginRead();
    T element{};
    while (enumerator.ReadNext(element))
    {
        work.Step();
        VisitElement(reader, element, 0);
    }
    enumerator.EndRead();
}

// The raw form of a value of any type byte, into memory of the string capacity.
void ReadRawValue(RemotingReader& reader)
{
    const auto type = static_cast<RscType>(Parameter(reader));
    alignas(8) std::uint8_t value[StringCapacity] = {};
    RscValue::Read(reader, type, value, StringCapacity);
}

enum class Shade : std::uint16_t
{
};

// One tagged value of an elementary type (or an enumeration) that the parameter picks.
void ReadElementary(RscReader& reader)
{
    switch (Parameter(reader.GetRemotingReader()) % 13)
    {
    case 0: reader.Read<bool>(); break;
    case 1: reader.Read<char16_t>(); break;
    case 2: reader.Read<std::int8_t>(); break;
    case 3: reader.Read<std::uint8_t>(); break;
    case 4: reader.Read<std::int16_t>(); break;
    case 5: reader.Read<std::uint16_t>(); break;
    case 6: reader.Read<std::int32_t>(); break;
    case 7: reader.Read<std::uint32_t>(); break;
    case 8: reader.Read<std::int64_t>(); break;
    case 9: reader.Read<std::uint64_t>(); break;
    case 10: reader.Read<float>(); break;
    case 11: reader.Read<double>(); break;
    default: reader.Read<Shade>(); break;
    }
}

void RunOperation(RemotingReader& reader, const Connection& connection, std::uint8_t selector)
{
    using Mode = RscEnumeratorMode;
    switch (selector % 19)
    {
    case 18: AdaptStream(reader); break;
    case 0: ReadArray(reader); break;
    case 1: RoundTripStream(reader, connection); break;
    case 2: PassStreamOn(reader, connection); break;
    case 3: SkipStream(reader); break;
    case 4: ReadEnumerator<std::int32_t>(reader, Mode::Standard); break;
    case 5: ReadEnumerator<std::int32_t>(reader, Mode::Array); break;
    case 6: ReadEnumerator<bool>(reader, Mode::Array); break;
    case 7: ReadEnumerator<Kiv::DateTime>(reader, Mode::Standard); break;
    case 8: ReadEnumerator<RscString<32>>(reader, Mode::Standard); break;
    case 9: ReadEnumerator<RscString<32>>(reader, Mode::Array); break;
    case 10: ReadEnumerator<RscVariant<64>>(reader, Mode::Standard); break;
    case 11: ReadEnumerator<RscVariant<64>>(reader, Mode::Array); break;
    case 12: ReadEnumerator<Tests::TestPoint>(reader, Mode::Standard); break;
    case 13: ReadEnumerator<Tests::TestPoint>(reader, Mode::Array); break;
    case 14: ReadEnumerator<double>(reader, Mode::Standard); break;
    case 15: ReadEnumerator<std::uint64_t>(reader, Mode::Array); break;
    case 16: ReadRawValue(reader); break;
    default: ReadElementary(reader.GetRscReader()); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const Connection connection{
        (data[0] & 1) != 0, ((data[0] >> 1) & 3) + 1, (data[0] & 8) != 0, static_cast<std::int32_t>(data[1]) + 1};
    work.Reset(size);
    MemoryCall call(connection, std::vector<std::uint8_t>(data + 2, data + size));
    RemotingReader& reader = call.reader.GetRemotingReader();
    for (int operation = 0; operation < 32; ++operation)
    {
        std::int32_t aborted = 0;
        try
        {
            aborted = call.context.Run([&] { RunOperation(reader, connection, Parameter(reader)); });
        }
        catch (const RscException&)
        {
            // A client call's abort, or a violation the RSC layer reports itself: the call is over.
            break;
        }
        catch (const Kiv::Exception&)
        {
            // A refused value: the next operation may still follow.
            continue;
        }
        if (aborted != 0)
        {
            break;
        }
    }
    return 0;
}
