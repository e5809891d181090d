#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <numeric>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
Bytes Sequence(std::size_t n, std::uint8_t first = 1)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Bytes endMarker{0xFF, 0xFF, 0xFF, 0xFF};

StreamSettings Buffers(std::uint32_t size)
{
    StreamSettings settings;
    settings.readBufferSize = size;
    settings.writeBufferSize = size;
    settings.receiveTimeout = 60000;
    settings.sendTimeout = 60000;
    return settings;
}
} // namespace

TEST(RemotingDatagramFramingTest, FlushSendsChunkAndEndMarkerInOneSend)
{
    MemoryTransportStream stream({}, Buffers(256));
    stream.SetDatagramming(true);
    Bytes ten = Sequence(10);
    ASSERT_EQ(stream.WriteBufferedData(ten.data(), 0, 10, true), 10);
    ASSERT_TRUE(stream.Flush(true));
    ASSERT_EQ(stream.sends.size(), 1u);
    EXPECT_EQ(stream.sends[0], Concat({{0x0A, 0, 0, 0}, ten, endMarker}));

    stream.sends.clear();
    ASSERT_TRUE(stream.Flush(true));
    ASSERT_EQ(stream.sends.size(), 1u);
    EXPECT_EQ(stream.sends[0], endMarker);

    stream.sends.clear();
    ASSERT_TRUE(stream.Flush(false));
    EXPECT_TRUE(stream.sends.empty());
}

TEST(RemotingDatagramFramingTest, LargeWriteBypassesTheBuffer)
{
    MemoryTransportStream stream({}, Buffers(32)); // usable 24 bytes
    stream.SetDatagramming(true);
    Bytes small = Sequence(5);
    Bytes large = Sequence(40, 100);
    stream.WriteBufferedData(small.data(), 0, 5, true);
    stream.WriteBufferedData(large.data(), 0, 40, true);
    ASSERT_TRUE(stream.Flush(true));
    EXPECT_EQ(stream.Sent(), Concat({{5, 0, 0, 0}, small, {40, 0, 0, 0}, large, endMarker}));
}

TEST(RemotingDatagramFramingTest, UnframedWritesLeaveAsTheyAre)
{
    MemoryTransportStream stream({}, Buffers(16));
    Bytes data = Sequence(50);
    for (std::size_t i = 0; i < data.size(); i += 7)
    {
        auto n = static_cast<std::int32_t>(std::min<std::size_t>(7, data.size() - i));
        ASSERT_EQ(stream.WriteBufferedData(data.data(), static_cast<std::int32_t>(i), n, true), n);
    }
    ASSERT_TRUE(stream.Flush(true));
    EXPECT_EQ(stream.Sent(), data);
}

TEST(RemotingDatagramFramingTest, ReaderJoinsChunksAndFindsTheEnd)
{
    // A 4-byte value split over two chunks, then an empty chunk, then the end.
    Bytes input = Concat({{2, 0, 0, 0, 0x09, 0x05}, {3, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, endMarker});
    for (std::int32_t perReceive : {1, 3, 1000})
    {
        MemoryTransportStream stream(input, Buffers(16));
        stream.maxPerReceive = perReceive;
        stream.SetDatagramming(true);
        StreamContext context(stream, nullptr, true);
        BinaryReader2& reader = context.reader;
        EXPECT_EQ(reader.ReadUint32(false), 5u) << perReceive;
        EXPECT_TRUE(stream.ReadDatagramEndTag()) << perReceive;
    }
}

TEST(RemotingDatagramFramingTest, EndTagWithBytesLeftIsFalse)
{
    MemoryTransportStream stream(Concat({{2, 0, 0, 0, 7, 8}, endMarker}), Buffers(16));
    stream.SetDatagramming(true);
    StreamContext context(stream, nullptr, false);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(reader.ReadRawByte(), 7);
    EXPECT_FALSE(stream.ReadDatagramEndTag());
    EXPECT_EQ(reader.ReadRawByte(), 8);
    EXPECT_TRUE(stream.ReadDatagramEndTag());
}

TEST(RemotingDatagramFramingTest, FramingFaults)
{
    struct Case
    {
        const char* name;
        Bytes input;
        std::int32_t state;
        std::int32_t code;
    };
    const Case cases[] = {
        {"chunk length -2", {0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, RemotingStreamBase::FramingError,
            RemotingErrorCode::ReceiveError},
        {"end marker inside a value", Concat({{2, 0, 0, 0, 1, 2}, endMarker}), RemotingStreamBase::EndOfDatagram,
            RemotingErrorCode::ReceiveError},
        // The peer is gone as well: the error answer of the connection abort
        // fails, and the arm point learns of the close.
        {"cut chunk length", {2, 0}, RemotingStreamBase::FramingError, RemotingErrorCode::ConnectionClosed},
        {"peer closes in a chunk", {8, 0, 0, 0, 1}, RemotingStreamBase::ClosedByPeer,
            RemotingErrorCode::ConnectionClosed},
    };
    for (const auto& c : cases)
    {
        MemoryTransportStream stream(c.input, Buffers(16));
        stream.SetDatagramming(true);
        StreamContext context(stream, nullptr, false);
        BinaryReader2& reader = context.reader;
        EXPECT_EQ(AbortCodeOf([&] { reader.ReadUint32(true); }), c.code) << c.name;
        EXPECT_EQ(stream.GetState(), c.state) << c.name;
    }
}

TEST(RemotingDatagramFramingTest, PeerCloseLeavesTheStreamClosed)
{
    MemoryTransportStream stream(Bytes{1}, Buffers(16));
    StreamContext context(stream, nullptr, false);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(AbortCodeOf([&] { reader.ReadUint16(true); }), RemotingErrorCode::ConnectionClosed);
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetState(), RemotingStreamBase::ClosedByPeer);
    // Regression: a read after the close reported no error at all (state reset to ok).
    EXPECT_EQ(AbortCodeOf([&] { reader.ReadRawByte(); }), RemotingErrorCode::ConnectionClosed);
    StreamContext writerContext(stream, nullptr, false);
    BinaryWriter2& writer = writerContext.writer;
    EXPECT_EQ(AbortCodeOf([&] { writer.WriteUint32(1, true); }), RemotingErrorCode::ConnectionClosed);
}

TEST(RemotingDatagramFramingTest, SetDatagrammingWithPendingDataClosesTheStream)
{
    MemoryTransportStream stream({}, Buffers(32));
    std::uint8_t byte = 1;
    stream.WriteBufferedData(&byte, 0, 1, true);
    stream.SetDatagramming(true);
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetState(), RemotingStreamBase::OtherError);
    EXPECT_EQ(stream.WriteBufferedData(&byte, 0, 1, true), -1);
}

TEST(RemotingDatagramFramingTest, SkipAndCopyDatagrams)
{
    Bytes message = Concat({{3, 0, 0, 0, 1, 2, 3}, {2, 0, 0, 0, 4, 5}, endMarker});
    Bytes next{1, 0, 0, 0, 9};
    MemoryTransportStream source(Concat({message, next}), Buffers(16));
    source.SetDatagramming(true);
    MemoryTransportStream target({}, Buffers(64));
    target.SetDatagramming(true);
    int copies = 0;
    while (source.CopyDatagram(target))
    {
        ++copies;
    }
    EXPECT_EQ(copies, 2);
    ASSERT_TRUE(target.Flush(true));
    EXPECT_EQ(target.Sent(), Concat({{5, 0, 0, 0, 1, 2, 3, 4, 5}, endMarker}));
    StreamContext context(source, nullptr, false);
    BinaryReader2& reader = context.reader;
    EXPECT_EQ(reader.ReadRawByte(), 9);

    MemoryTransportStream skipped(Concat({message, next}), Buffers(16));
    skipped.SetDatagramming(true);
    StreamContext skipperContext(skipped, nullptr, false);
    BinaryReader2& skipper = skipperContext.reader;
    skipper.SkipRequest();
    EXPECT_EQ(skipper.ReadRawByte(), 9);
}

TEST(RemotingDatagramFramingTest, SendFailureIsReported)
{
    MemoryTransportStream stream({}, Buffers(32));
    stream.refuseSends = true;
    RemotingHeader header;
    StreamContext writerContext(stream, &header, true);
    BinaryWriter2& writer = writerContext.writer;
    EXPECT_EQ(AbortCodeOf([&] { writer.WriteError(true, "ZorlErrors", 1, "x"); }), RemotingErrorCode::SendError);
    EXPECT_EQ(stream.GetLastSendError(), RemotingErrorCode::SendError);
}

TEST(RemotingDatagramFramingTest, TinyBufferSettingsStillWork)
{
    // A buffer size too small for framing is raised to the minimum instead of
    // leaving a buffer without room.
    MemoryTransportStream stream({}, Buffers(0));
    stream.SetDatagramming(true);
    Bytes data = Sequence(20);
    ASSERT_EQ(stream.WriteBufferedData(data.data(), 0, 20, true), 20);
    ASSERT_TRUE(stream.Flush(true));
    MemoryTransportStream in(stream.Sent(), Buffers(0));
    in.SetDatagramming(true);
    StreamContext context(in, nullptr, false);
    BinaryReader2& reader = context.reader;
    Bytes back(20);
    reader.Read(back.data(), 20);
    EXPECT_EQ(back, data);
    EXPECT_TRUE(in.ReadDatagramEndTag());
}
