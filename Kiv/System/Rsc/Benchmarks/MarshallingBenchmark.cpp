// Marshalling of the arguments of one remote call over an in-memory stream:
// a struct of ten fields, two RscString<512> and an array of 100
// RscVariant<512> (the form of notification payloads), written and read back
// with data tagging and protocol version 4 through the transport's default
// 256-byte stream buffers. Each benchmark reports its throughput and its
// allocations per call; the raw reference is a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Rsc/Benchmarks/AllocationCounter.hpp"
#include "Kiv/System/Rsc/Benchmarks/BufferTransportStream.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Rsc::Benchmarks::BufferTransportStream;
using Kiv::System::Rsc::Benchmarks::GetAllocationCount;
using namespace Kiv::System::Rsc::Services;

constexpr std::size_t VariantCount = 100;

// A struct of ten fields as service signatures declare them.
struct MachineState : IRscSerializable
{
    std::int32_t id = 0;
    std::uint32_t flags = 0;
    std::int64_t counter = 0;
    std::uint64_t mask = 0;
    double temperature = 0;
    float load = 0;
    bool running = false;
    std::int16_t level = 0;
    Kiv::DateTime changed;
    RscString<64> name;

    static constexpr std::uint32_t GetFieldCount() { return 10; }

    void Serialize(RscWriter& writer) const override
    {
        writer.Write(id);
        writer.Write(flags);
        writer.Write(counter);
        writer.Write(mask);
        writer.Write(temperature);
        writer.Write(load);
        writer.Write(running);
        writer.Write(level);
        writer.Write(changed);
        writer.Write(name);
    }
    void Deserialize(RscReader& reader) override
    {
        reader.Read(id);
        reader.Read(flags);
        reader.Read(counter);
        reader.Read(mask);
        reader.Read(temperature);
        reader.Read(load);
        reader.Read(running);
        reader.Read(level);
        reader.Read(changed);
        reader.Read(name);
    }
};

// The arguments of the call, filled once.
struct CallArguments
{
    MachineState state;
    RscString<512> path;
    RscString<512> comment;
    std::vector<RscVariant<512>> values;

    CallArguments()
    {
        state.id = 42;
        state.flags = 0x8001;
        state.counter = -123456789;
        state.mask = 0xF0F0F0F0F0F0F0F0ull;
        state.temperature = 71.25;
        state.load = 0.5f;
        state.running = true;
        state.level = -3;
        state.changed = Kiv::DateTime(638000000000000000, Kiv::DateTimeKind::Utc);
        state.name = "Axis.Drive3";
        path = "Kiv.Plc.Zorl/MainInstance.Conveyor.Station4.Drives.Axis3.Diagnostics.LastError";
        comment = "Drive temperature above warning threshold; maintenance requested by line supervisor";
        values.reserve(VariantCount);
        for (std::size_t i = 0; i < VariantCount; ++i)
        {
            switch (i % 5)
            {
            case 0: values.emplace_back(static_cast<std::int32_t>(i * 1000)); break;
            case 1: values.emplace_back(static_cast<double>(i) / 3.0); break;
            case 2: values.emplace_back(("value-" + std::to_string(i)).c_str()); break;
            case 3: values.emplace_back((i & 1) != 0); break;
            default: values.emplace_back(Kiv::DateTime(638000000000000000 + static_cast<std::int64_t>(i),
                Kiv::DateTimeKind::Utc)); break;
            }
        }
    }

    void WriteTo(RscWriter& writer) const
    {
        writer.Write(state);
        writer.Write(path);
        writer.Write(comment);
        writer.Write(values);
    }
    void ReadFrom(RscReader& reader)
    {
        reader.Read(state);
        reader.Read(path);
        reader.Read(comment);
        reader.Read(values);
    }
};

const CallArguments& Arguments()
{
    static const CallArguments arguments;
    return arguments;
}

// One call's context over a stream: data tagging on, the current protocol version.
struct MemoryCall
{
    explicit MemoryCall(std::vector<std::uint8_t> input = {})
        : stream(64 * 1024, std::move(input)), context(&stream, &stream, true), reader(context.reader),
          writer(context.writer)
    {
        context.header.versionAndFlags = CommonRemoting::RemotingHeader::CurrentVersion;
    }

    BufferTransportStream stream;
    CommonRemoting::RemotingContext context;
    RscReader reader;
    RscWriter writer;
};

std::vector<std::uint8_t> EncodedArguments()
{
    MemoryCall call;
    if (call.context.Run([&] { Arguments().WriteTo(call.writer); }) != 0 || !call.stream.Flush(false))
    {
        return {};
    }
    return call.stream.Sent();
}

void ReportPerCall(benchmark::State& state, std::size_t bytes, std::uint64_t allocations)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["bytes_per_call"] = static_cast<double>(bytes);
}

void BM_RscMarshalCall(benchmark::State& state)
{
    const CallArguments& arguments = Arguments();
    MemoryCall call;
    std::size_t bytes = 0;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        call.stream.Clear();
        const std::int32_t aborted = call.context.Run([&] { arguments.WriteTo(call.writer); });
        if (aborted != 0 || !call.stream.Flush(false))
        {
            state.SkipWithError("writing the arguments aborted");
            return;
        }
        bytes = call.stream.Sent().size();
        benchmark::DoNotOptimize(call.stream.Sent().data());
    }
    ReportPerCall(state, bytes, GetAllocationCount() - before);
}
BENCHMARK(BM_RscMarshalCall);

void BM_RscUnmarshalCall(benchmark::State& state)
{
    const std::vector<std::uint8_t> encoded = EncodedArguments();
    MemoryCall call(encoded);
    CallArguments received;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        call.stream.Rewind();
        const std::int32_t aborted = call.context.Run([&] { received.ReadFrom(call.reader); });
        if (aborted != 0 || call.stream.Remaining() != 0 || call.stream.GetBufferedReceiveCount() != 0)
        {
            state.SkipWithError("reading the arguments did not consume them exactly");
            return;
        }
        benchmark::DoNotOptimize(received.values.data());
    }
    ReportPerCall(state, encoded.size(), GetAllocationCount() - before);
    if (received.values.size() != VariantCount || received.values[2].ToString().GetStdString() != "value-2" ||
        received.path != Arguments().path)
    {
        state.SkipWithError("the arguments came back changed");
    }
}
BENCHMARK(BM_RscUnmarshalCall);

// The bare copy of the same bytes.
void BM_RawMemcpyCall(benchmark::State& state)
{
    const std::vector<std::uint8_t> encoded = EncodedArguments();
    std::vector<std::uint8_t> target(encoded.size());
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        std::memcpy(target.data(), encoded.data(), encoded.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    ReportPerCall(state, encoded.size(), GetAllocationCount() - before);
}
BENCHMARK(BM_RawMemcpyCall);

const bool registeredMarshal = RatioReporter::Register("rsc_marshal_call", "BM_RscMarshalCall", "BM_RawMemcpyCall");
const bool registeredUnmarshal =
    RatioReporter::Register("rsc_unmarshal_call", "BM_RscUnmarshalCall", "BM_RawMemcpyCall");

} // namespace
