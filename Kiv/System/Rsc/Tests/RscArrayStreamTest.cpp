#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Services/RscArrayReader.hpp"
#include "Kiv/System/Rsc/Services/RscArrayWriter.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscStream.hpp"
#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Services/RscStructReader.hpp"
#include "Kiv/System/Rsc/Services/RscValue.hpp"
#include "Kiv/System/Rsc/Services/RscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace Kiv::System::Rsc::Services;
using namespace Kiv::System::Rsc::Services::Tests;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Io::MemoryStream;
using Kiv::System::Commons::Tests::MessageOf;

namespace
{
const WireSettings tagged{true, 4, false};

Bytes Le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
        static_cast<std::uint8_t>(v >> 24)};
}

// A Commons stream whose second write fails.
class FailingSecondWriteStream : public MemoryStream
{
public:
    void Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t count) override
    {
        if (++writes == 2)
        {
            throw Kiv::System::Commons::Io::IoException("disk full");
        }
        MemoryStream::Write(buffer, bufferSize, offset, count);
    }
    int writes = 0;
};

// The chunk lengths of a written stream (after tag and length), up to the end mark.
std::vector<std::uint32_t> ChunkLengths(const Bytes& bytes)
{
    std::vector<std::uint32_t> lengths;
    std::size_t at = 5;
    while (at + 4 <= bytes.size())
    {
        std::uint32_t length =
            bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
        lengths.push_back(length);
        if (length == 0xFFFFFFFFu)
        {
            break;
        }
        at += 4 + length;
    }
    return lengths;
}
} // namespace

TEST(RscArrayReaderTest, RefusesWhatItCannotRead)
{
    WireReader wire(Bytes{}, tagged);
    EXPECT_EQ(MessageOf<ArgumentException>([&] { RscArrayReader(1, RscType::None, wire.Remoting()); }),
        "Invalid parameter value: 'arrayElementType' = 'None'");
    EXPECT_EQ(MessageOf<ArgumentException>([&] {
        RscArrayWriter(1, RscType::None, RscArrayWriter::WriteElementFunction([](RscType, const void*) {}));
    }), "Invalid parameter value: 'arrayElementType' = 'None'");

    RscArrayReader strings(1, RscType::String, wire.Remoting());
    std::uint32_t element = 0;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { strings.ReadNext(static_cast<void*>(&element)); }),
        "This method can only be used with primitve Types");
    RscString<8> text;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { strings.ReadNext(text); }),
        "Size of current doesn't fit to maxStringSize");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { strings.CheckReadArgument(RscType::Int32, 0); }),
        "This instance of RscArrayReader is not initialized RscType Int32");

    RscArrayReader nested(1, RscType::Int32, wire.Remoting());
    nested.SetDimensions(2);
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { nested.ReadNext(static_cast<void*>(&element)); }),
        "This element contains subarrays, please use ReadNextArray instead");

    RscArrayReader lying(1, RscType::Int32,
        RscArrayReader::ReadElementFunction([](RscType, void*) { return RscType::Int16; }));
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { lying.ReadNext(static_cast<void*>(&element)); }),
        "Received unexpected type Int16");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { lying.ReadNextArray(); }), "Received unexpcted type Int16");
    std::int16_t narrow = 0;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { lying.ReadNext(narrow); }),
        "This instance of RscArrayReader is not initialized RscType Int16");

    RscVariant<32> notAnArray(std::int32_t{1});
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { RscArrayReader reader(notAnArray); }),
        "RscVariant doesn't contain array information");
    RscVariant<32> unbound(RscArrayInformation{1, 1, RscType::Int32, 0});
    EXPECT_EQ(MessageOf<ArgumentException>([&] { RscArrayReader reader(unbound); }),
        "ReadElementFunction in RscVariant has to be defined");
    EXPECT_EQ(MessageOf<ArgumentException>([&] { RscArrayWriter writer(unbound); }),
        "WriteElementFunction in RscVariant has to be defined");
    EXPECT_EQ(MessageOf<ArgumentException>([&] { RscStructReader<32> reader(RscVariant<32>::CreateStruct(1)); }),
        "ReadElementFunction in RscVariant has to be defined");
}

TEST(RscArrayWriterTest, RefusesWhatItCannotWrite)
{
    WireWriter wire(tagged);
    RscArrayWriter flat(2, RscType::Int32, wire.Remoting());
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { flat.WriteNextArray(1); }),
        "This element doesn't contain subarrays, use WriteNext to read elements");
    RscArrayWriter strings(1, RscType::String, wire.Remoting());
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { strings.WriteNext(static_cast<const void*>("x")); }),
        "This method can only be used with primitve Types");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { flat.WriteNext(std::int16_t{1}); }),
        "This instance of RscArrayWriter is not initialized RscType Int16");
    RscArrayWriter objects(1, RscType::Object, wire.Remoting());
    std::uint8_t guid[16] = {};
    EXPECT_EQ(MessageOf([&] { objects.WriteRemotingValue(RscType::Guid, guid); }), "RscType Guid not supported.");
    EXPECT_TRUE(wire.Written().empty()) << "refusals write nothing";
    flat.WriteNext(std::int32_t{-1});
    EXPECT_EQ(flat.GetPosition(), 1u);
    EXPECT_EQ(wire.Written(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(RscValueTest, RawFormsByType)
{
    Bytes bytes = Concat({{0x01}, Le32(0x01020304), Le32(7)});
    WireReader wire(bytes, tagged);
    bool flag = false;
    RscValue::Read(wire.Remoting(), RscType::Bool, &flag, 0);
    EXPECT_TRUE(flag);
    std::uint32_t fieldCount = 99;
    RscValue::Read(wire.Remoting(), RscType::Struct, &fieldCount, 0);
    EXPECT_EQ(fieldCount, 99u) << "a struct has no raw form to read";
    std::uint32_t word = 0;
    RscValue::Read(wire.Remoting(), RscType::Uint32, &word, 0);
    EXPECT_EQ(word, 0x01020304u);
    RscValue::Read(wire.Remoting(), RscType::Void, &word, 0);
    for (RscType type :
        {RscType::IecDate, RscType::IecDateTime, RscType::IecTimeOfDay, RscType::Guid, RscType::AnsiString})
    {
        EXPECT_EQ(MessageOf([&] { RscValue::Read(wire.Remoting(), type, &word, 0); }),
            "RscType " + std::string(Kiv::GetEnumString(type)) + " not supported.");
    }
    std::uint32_t length = 0;
    RscValue::Read(wire.Remoting(), RscType::Array, &length, 0);
    EXPECT_EQ(length, 7u) << "nothing was consumed by the refusals";
}

TEST(RscEnumeratorTest, WritingStateRules)
{
    WireWriter wire(tagged);
    RscWriteEnumerator<std::int32_t> standard(wire.Remoting(), RscEnumeratorMode::Standard);
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { standard.BeginWrite(3); }),
        "Array length could not be defined for standard enumerators.");
    RscWriteEnumerator<std::int32_t> array(wire.Remoting(), RscEnumeratorMode::Array);
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { array.BeginWrite(); }),
        "Array length has to be defined for array enumerators.");
    array.BeginWrite(1);
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { array.EndWrite(); }),
        "End of array enumerator was not reached yet");
    array.WriteNext(1);
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { array.WriteNext(2); }), "End of array enumerator reached");
    array.EndWrite();
    standard.BeginWrite();
    standard.EndWrite();
    EXPECT_EQ(wire.Written(), (Bytes{0x14, 0x08, 1, 0, 0, 0, 1, 0, 0, 0, 0x23, 0x00}));

    WireReader reader(Concat({{0x14, 0x08}, Le32(2), Le32(1), Le32(2)}), tagged);
    RscReadEnumerator<std::int32_t> readArray(reader.Remoting(), RscEnumeratorMode::Array);
    EXPECT_EQ(readArray.BeginRead(), 2u);
    std::int32_t value = 0;
    EXPECT_TRUE(readArray.ReadNext(value));
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { readArray.EndRead(); }),
        "End of array enumerator was not reached yet");
    EXPECT_TRUE(readArray.ReadNext(value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(readArray.ReadNext(value));
    readArray.EndRead();
}

TEST(RscStreamTest, CommonStreamIsSentInChunksOf4096)
{
    std::vector<std::uint8_t> data(10000);
    std::iota(data.begin(), data.end(), 0);
    MemoryStream source(data.data(), static_cast<std::uint32_t>(data.size()), false);
    RscStreamAdapter adapter(source);
    Bytes bytes = Encode(tagged, [&](RscWriter& w) {
        w.WriteStream(adapter);
        w.Write(true);
    });
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x22, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(ChunkLengths(bytes), (std::vector<std::uint32_t>{4096, 4096, 1808, 0xFFFFFFFF}));

    WireReader reader(bytes, tagged);
    MemoryStream target;
    RscStreamAdapter received(target);
    reader.Get().ReadStream(received);
    EXPECT_EQ(target.ToArray(), data);
    EXPECT_TRUE(reader.Get().Read<bool>());
}

TEST(RscStreamTest, FailedCopySkipsTheRestOfTheStream)
{
    Bytes bytes = Concat({{0x22}, Le32(0x7FFFFFFF), Le32(2), {1, 2}, Le32(3), {3, 4, 5}, Le32(1), {6},
        Le32(0xFFFFFFFF), {0x08}, Le32(99)});
    WireReader reader(bytes, tagged);
    FailingSecondWriteStream target;
    RscStream stream(reader.Remoting());
    EXPECT_EQ(MessageOf([&] { stream.DeserializeTo(target); }), "disk full");
    EXPECT_FALSE(stream.IsBegun());
    EXPECT_EQ(reader.Get().Read<std::int32_t>(), 99) << "the reader stands at the next value";
}

TEST(RscStreamTest, PassesAReceivedStreamOn)
{
    Bytes incoming = Concat({{0x22}, Le32(0x7FFFFFFF), Le32(3), {7, 8, 9}, Le32(0xFFFFFFFF)});
    WireReader reader(incoming, tagged);
    RscStreamAdapter received{RscStream(reader.Remoting())};
    Bytes outgoing = Encode(tagged, [&](RscWriter& w) { w.WriteStream(received); });
    EXPECT_EQ(outgoing, incoming);
}

TEST(RscStreamTest, StateRules)
{
    WireWriter wire(tagged);
    RscStream writing(wire.Remoting());
    writing.BeginWrite();
    EXPECT_EQ(
        MessageOf<InvalidOperationException>([&] { writing.BeginWrite(); }), "Cannot write stream: yet initialized");
    writing.Flush();
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { writing.Write(nullptr, 0); }),
        "Cannot write stream: not initialized");
    RscStream unbound;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { unbound.BeginRead(); }), "Cannot read stream: reader not set");
    EXPECT_EQ(
        MessageOf<InvalidOperationException>([&] { unbound.BeginWrite(); }), "Cannot write stream: writer not set");
    std::uint8_t buffer[4];
    EXPECT_EQ(
        MessageOf<InvalidOperationException>([&] { unbound.Read(buffer, 4); }), "Cannot read stream: reader not set");
    MemoryStream memory;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { unbound.SerializeFrom(memory); }),
        "Cannot serialize from stream: writer not set.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { unbound.DeserializeTo(memory); }),
        "Cannot deserialize from stream: reader not set.");
    RscStreamAdapter empty;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { empty.GetRscStream(); }), "RscStream was not initialized.");
    EXPECT_EQ(
        MessageOf<InvalidOperationException>([&] { empty.Serialize(); }), "Stream to deserialize to was not set.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { empty.ReadFrom(memory); }),
        "Could not read from stream: neither rsc stream nor stream pointer were set.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { empty.WriteTo(memory); }),
        "Could not write to stream: neither rsc stream nor stream pointer were set.");

    WireReader reader(Concat({{0x22}, Le32(5), Le32(2), {1, 2}, Le32(0xFFFFFFFF), {0x02, 0x01}}), tagged);
    RscStream reading(reader.Remoting());
    EXPECT_EQ(
        MessageOf<InvalidOperationException>([&] { reading.Read(buffer, 4); }), "Cannot read stream: not initialized");
    reading.Skip();
    EXPECT_FALSE(reading.IsBegun());
    EXPECT_TRUE(reader.Get().Read<bool>());
}
