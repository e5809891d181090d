// The tagged value encoding over a stream in memory: 1 M Int32 values, each
// behind its tag (BinaryWriter2::WriteTag and a raw WriteUint32, as the
// marshalling writes an Int32), and a 1 MB byte array (array tag, element tag,
// count, the bytes), encoded and decoded through a RemotingContext with data
// tagging on and the default stream buffers. Each is measured beside a
// hand-written loop (or memcpy) that produces or takes the same bytes, so the
// ratio is the cost of the writer, the reader and the stream buffers over the
// bare byte work. Throughput is in bytes of the encoded message.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CommonRemoting/Benchmarks/MemoryStream.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RscType.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

namespace
{

using CommonRemoting::RemotingContext;
using CommonRemoting::RscType;
using CommonRemoting::Benchmarks::MemoryStream;
using CommonRemoting::Benchmarks::PageAlignedBytes;
using Kiv::System::Commons::Benchmarks::RatioReporter;

constexpr std::size_t valueCount = 1u << 20;
constexpr std::size_t byteCount = 1u << 20;
constexpr std::size_t taggedInt32Size = 5;
// Array tag, element tag, 32-bit count.
constexpr std::size_t arrayHeadSize = 6;

constexpr std::uint8_t Tag(RscType type)
{
    return static_cast<std::uint8_t>(type);
}

const std::vector<std::int32_t>& Values()
{
    static const std::vector<std::int32_t> values = [] {
        std::mt19937 random(4711);
        std::vector<std::int32_t> made(valueCount);
        for (std::int32_t& value : made)
        {
            value = static_cast<std::int32_t>(random());
        }
        return made;
    }();
    return values;
}

const PageAlignedBytes& Payload()
{
    static const PageAlignedBytes payload = [] {
        PageAlignedBytes made(byteCount);
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            made[i] = static_cast<std::uint8_t>(i * 131 + 17);
        }
        return made;
    }();
    return payload;
}

void EncodeInt32s(RemotingContext& context, MemoryStream& stream)
{
    for (const std::int32_t value : Values())
    {
        context.writer.WriteTag(Tag(RscType::Int32));
        context.writer.WriteUint32(static_cast<std::uint32_t>(value), true);
    }
    stream.Flush(false);
}

void EncodeBytes(RemotingContext& context, MemoryStream& stream)
{
    const PageAlignedBytes& payload = Payload();
    context.writer.WriteArrayTag(Tag(RscType::Uint8), static_cast<std::uint32_t>(payload.size()), false);
    context.writer.Write(payload.data(), static_cast<std::int32_t>(payload.size()));
    stream.Flush(false);
}

// The encoded message, made once by the writer under test.
const PageAlignedBytes& Encoded(bool bytes)
{
    static const PageAlignedBytes int32s = [] {
        MemoryStream stream;
        RemotingContext context(&stream, &stream, true);
        context.Run([&] { EncodeInt32s(context, stream); });
        return stream.GetBytes();
    }();
    static const PageAlignedBytes array = [] {
        MemoryStream stream;
        RemotingContext context(&stream, &stream, true);
        context.Run([&] { EncodeBytes(context, stream); });
        return stream.GetBytes();
    }();
    return bytes ? array : int32s;
}

void BM_TaggedInt32Encode(benchmark::State& state)
{
    MemoryStream stream;
    stream.Reserve(valueCount * taggedInt32Size);
    RemotingContext context(&stream, &stream, true);
    for (auto _ : state)
    {
        stream.Clear();
        if (context.Run([&] { EncodeInt32s(context, stream); }) != 0 ||
            stream.GetBytes().size() != valueCount * taggedInt32Size)
        {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(stream.GetBytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueCount * taggedInt32Size));
}
BENCHMARK(BM_TaggedInt32Encode)->Unit(benchmark::kMillisecond);

void BM_RawInt32Encode(benchmark::State& state)
{
    PageAlignedBytes out(valueCount * taggedInt32Size);
    for (auto _ : state)
    {
        std::uint8_t* next = out.data();
        for (const std::int32_t value : Values())
        {
            const auto bits = static_cast<std::uint32_t>(value);
            next[0] = Tag(RscType::Int32);
            next[1] = static_cast<std::uint8_t>(bits);
            next[2] = static_cast<std::uint8_t>(bits >> 8);
            next[3] = static_cast<std::uint8_t>(bits >> 16);
            next[4] = static_cast<std::uint8_t>(bits >> 24);
            next += taggedInt32Size;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueCount * taggedInt32Size));
}
BENCHMARK(BM_RawInt32Encode)->Unit(benchmark::kMillisecond);

void BM_TaggedInt32Decode(benchmark::State& state)
{
    MemoryStream stream;
    stream.SetBytes(Encoded(false));
    RemotingContext context(&stream, &stream, true);
    for (auto _ : state)
    {
        stream.Rewind();
        std::uint32_t sum = 0;
        const std::int32_t result = context.Run([&] {
            for (std::size_t i = 0; i < valueCount; ++i)
            {
                context.reader.ReadTag(Tag(RscType::Int32));
                sum += context.reader.ReadUint32(true);
            }
        });
        if (result != 0)
        {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueCount * taggedInt32Size));
}
BENCHMARK(BM_TaggedInt32Decode)->Unit(benchmark::kMillisecond);

void BM_RawInt32Decode(benchmark::State& state)
{
    const PageAlignedBytes& encoded = Encoded(false);
    for (auto _ : state)
    {
        std::uint32_t sum = 0;
        const std::uint8_t* next = encoded.data();
        for (std::size_t i = 0; i < valueCount; ++i, next += taggedInt32Size)
        {
            if (next[0] != Tag(RscType::Int32))
            {
                state.SkipWithError("wrong tag");
                break;
            }
            sum += static_cast<std::uint32_t>(next[1]) | static_cast<std::uint32_t>(next[2]) << 8 |
                   static_cast<std::uint32_t>(next[3]) << 16 | static_cast<std::uint32_t>(next[4]) << 24;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * valueCount * taggedInt32Size));
}
BENCHMARK(BM_RawInt32Decode)->Unit(benchmark::kMillisecond);

void BM_TaggedBytesEncode(benchmark::State& state)
{
    MemoryStream stream;
    stream.Reserve(byteCount + arrayHeadSize);
    RemotingContext context(&stream, &stream, true);
    for (auto _ : state)
    {
        stream.Clear();
        if (context.Run([&] { EncodeBytes(context, stream); }) != 0 ||
            stream.GetBytes().size() != byteCount + arrayHeadSize)
        {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(stream.GetBytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (byteCount + arrayHeadSize)));
}
BENCHMARK(BM_TaggedBytesEncode);

void BM_RawBytesEncode(benchmark::State& state)
{
    const PageAlignedBytes& payload = Payload();
    PageAlignedBytes out(byteCount + arrayHeadSize);
    for (auto _ : state)
    {
        const std::uint8_t head[arrayHeadSize] = {Tag(RscType::Array), Tag(RscType::Uint8), 0, 0, 0x10, 0};
        std::memcpy(out.data(), head, arrayHeadSize);
        std::memcpy(out.data() + arrayHeadSize, payload.data(), payload.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (byteCount + arrayHeadSize)));
}
BENCHMARK(BM_RawBytesEncode);

void BM_TaggedBytesDecode(benchmark::State& state)
{
    MemoryStream stream;
    stream.SetBytes(Encoded(true));
    RemotingContext context(&stream, &stream, true);
    PageAlignedBytes target(byteCount);
    for (auto _ : state)
    {
        stream.Rewind();
        std::uint32_t count = 0;
        const std::int32_t result = context.Run([&] {
            context.reader.ReadArrayTag(Tag(RscType::Uint8), count, false);
            context.reader.Read(target.data(), static_cast<std::int32_t>(count));
        });
        if (result != 0 || count != byteCount)
        {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (byteCount + arrayHeadSize)));
}
BENCHMARK(BM_TaggedBytesDecode);

void BM_RawBytesDecode(benchmark::State& state)
{
    const PageAlignedBytes& encoded = Encoded(true);
    PageAlignedBytes target(byteCount);
    for (auto _ : state)
    {
        if (encoded[0] != Tag(RscType::Array) || encoded[1] != Tag(RscType::Uint8))
        {
            state.SkipWithError("wrong tag");
            break;
        }
        std::uint32_t count = 0;
        std::memcpy(&count, encoded.data() + 2, sizeof count);
        std::memcpy(target.data(), encoded.data() + arrayHeadSize, count);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (byteCount + arrayHeadSize)));
}
BENCHMARK(BM_RawBytesDecode);

const bool registered =
    RatioReporter::Register("tagged_int32_encode", "BM_TaggedInt32Encode", "BM_RawInt32Encode") &&
    RatioReporter::Register("tagged_int32_decode", "BM_TaggedInt32Decode", "BM_RawInt32Decode") &&
    RatioReporter::Register("tagged_bytes_encode", "BM_TaggedBytesEncode", "BM_RawBytesEncode") &&
    RatioReporter::Register("tagged_bytes_decode", "BM_TaggedBytesDecode", "BM_RawBytesDecode");

} // namespace
