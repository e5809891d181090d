// A write-and-read cycle through each GDS buffer kind, at 64 bytes and 4 KiB,
// against bare references over the same bytes in the same segment: a seqlock
// (Single, SingleUnsynced), an atomic index over two and four slots (Double,
// Quad), an atomic-index queue (Ring), and a bare priority-inheritance mutex
// pair around the same copies (Single, Ring).
#include "Kiv/AppDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferFactory.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/ProcessSharedMutex.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

// The segment of this run, made once and removed when the program ends.
struct Segment
{
    Segment()
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        GdsSharedData::SetNameSuffix(Kiv::String("_bench") + Kiv::String(std::to_string(::getpid())));
        GdsSharedData::Remove();
        GdsSharedData::CreateInstance(64 * 1024 * 1024).Initialize();
    }
    ~Segment() { GdsSharedData::CloseInstance(true); }

    // size bytes in the segment, for the references.
    static std::uint8_t* Bytes(std::size_t size)
    {
        return static_cast<std::uint8_t*>(GdsSharedData::GetInstance().GetSegmentManager()->allocate(size));
    }
};

Segment& TheSegment()
{
    static Segment segment;
    return segment;
}

void GdsCycle(benchmark::State& state, GdsBufferKind kind, std::uint32_t size)
{
    TheSegment();
    auto layout = std::make_shared<Layout::DataLayout<GdsSharedData>>(Layout::DataLayout<GdsSharedData>::CreateRecord());
    layout->InsertVariable("data", {Kiv::Plc::Commons::DataType::UInt8 | Kiv::Plc::Commons::DataType::Array, size}, 1,
                           0, 0);
    auto buffer = BufferFactory<GdsSharedData>::Create(kind, layout, kind == GdsBufferKind::Ring ? 4 : 0, false,
                                                       Kiv::Endianness::LittleEndian);
    std::vector<std::uint8_t> source(size, 1), target(size);
    for (auto _ : state)
    {
        std::uint8_t* data = nullptr;
        buffer->BeginWrite(data);
        std::memcpy(data, source.data(), size);
        buffer->EndWrite(true);
        buffer->BeginRead(data);
        std::memcpy(target.data(), data, size);
        buffer->EndRead();
        benchmark::DoNotOptimize(target.data());
    }
}

void Seqlock(benchmark::State& state, std::uint32_t size)
{
    TheSegment();
    auto* sequence = new (Segment::Bytes(sizeof(std::atomic<std::uint32_t>))) std::atomic<std::uint32_t>(0);
    std::uint8_t* block = Segment::Bytes(size);
    std::vector<std::uint8_t> source(size, 1), target(size);
    for (auto _ : state)
    {
        sequence->fetch_add(1, std::memory_order_acq_rel);
        std::memcpy(block, source.data(), size);
        sequence->fetch_add(1, std::memory_order_release);
        std::uint32_t before;
        do
        {
            before = sequence->load(std::memory_order_acquire);
            std::memcpy(target.data(), block, size);
            std::atomic_thread_fence(std::memory_order_acquire);
        } while ((before & 1) != 0 || before != sequence->load(std::memory_order_relaxed));
        benchmark::DoNotOptimize(target.data());
    }
}

void AtomicIndex(benchmark::State& state, std::uint32_t slots, std::uint32_t size)
{
    TheSegment();
    auto* latest = new (Segment::Bytes(sizeof(std::atomic<std::uint32_t>))) std::atomic<std::uint32_t>(0);
    std::uint8_t* blocks = Segment::Bytes(std::size_t{slots} * size);
    std::vector<std::uint8_t> source(size, 1), target(size);
    for (auto _ : state)
    {
        const std::uint32_t next = (latest->load(std::memory_order_relaxed) + 1) % slots;
        std::memcpy(blocks + std::size_t{next} * size, source.data(), size);
        latest->store(next, std::memory_order_release);
        std::memcpy(target.data(), blocks + std::size_t{latest->load(std::memory_order_acquire)} * size, size);
        benchmark::DoNotOptimize(target.data());
    }
}

void AtomicQueue(benchmark::State& state, std::uint32_t size)
{
    TheSegment();
    constexpr std::uint32_t capacity = 4;
    auto* head = new (Segment::Bytes(sizeof(std::atomic<std::uint32_t>))) std::atomic<std::uint32_t>(0);
    auto* tail = new (Segment::Bytes(sizeof(std::atomic<std::uint32_t>))) std::atomic<std::uint32_t>(0);
    std::uint8_t* blocks = Segment::Bytes(std::size_t{capacity} * size);
    std::vector<std::uint8_t> source(size, 1), target(size);
    for (auto _ : state)
    {
        const std::uint32_t t = tail->load(std::memory_order_relaxed);
        std::memcpy(blocks + std::size_t{t % capacity} * size, source.data(), size);
        tail->store(t + 1, std::memory_order_release);
        const std::uint32_t h = head->load(std::memory_order_relaxed);
        if (h != tail->load(std::memory_order_acquire))
        {
            std::memcpy(target.data(), blocks + std::size_t{h % capacity} * size, size);
            head->store(h + 1, std::memory_order_release);
        }
        benchmark::DoNotOptimize(target.data());
    }
}

void MutexPair(benchmark::State& state, std::uint32_t size)
{
    TheSegment();
    auto* mutex = new (Segment::Bytes(sizeof(Shared::ProcessSharedMutex))) Shared::ProcessSharedMutex;
    mutex->Init();
    std::uint8_t* block = Segment::Bytes(size);
    std::vector<std::uint8_t> source(size, 1), target(size);
    for (auto _ : state)
    {
        mutex->Lock();
        std::memcpy(block, source.data(), size);
        mutex->Unlock();
        mutex->Lock();
        std::memcpy(target.data(), block, size);
        mutex->Unlock();
        benchmark::DoNotOptimize(target.data());
    }
}

BENCHMARK_CAPTURE(GdsCycle, Single64, GdsBufferKind::Single, 64);
BENCHMARK_CAPTURE(GdsCycle, Single4K, GdsBufferKind::Single, 4096);
BENCHMARK_CAPTURE(GdsCycle, SingleUnsynced64, GdsBufferKind::SingleUnsynced, 64);
BENCHMARK_CAPTURE(GdsCycle, SingleUnsynced4K, GdsBufferKind::SingleUnsynced, 4096);
BENCHMARK_CAPTURE(GdsCycle, Double64, GdsBufferKind::Double, 64);
BENCHMARK_CAPTURE(GdsCycle, Double4K, GdsBufferKind::Double, 4096);
BENCHMARK_CAPTURE(GdsCycle, Quad64, GdsBufferKind::Quad, 64);
BENCHMARK_CAPTURE(GdsCycle, Quad4K, GdsBufferKind::Quad, 4096);
BENCHMARK_CAPTURE(GdsCycle, Ring64, GdsBufferKind::Ring, 64);
BENCHMARK_CAPTURE(GdsCycle, Ring4K, GdsBufferKind::Ring, 4096);
BENCHMARK_CAPTURE(Seqlock, 64, 64);
BENCHMARK_CAPTURE(Seqlock, 4K, 4096);
BENCHMARK_CAPTURE(AtomicIndex, Two64, 2, 64);
BENCHMARK_CAPTURE(AtomicIndex, Two4K, 2, 4096);
BENCHMARK_CAPTURE(AtomicIndex, Four64, 4, 64);
BENCHMARK_CAPTURE(AtomicIndex, Four4K, 4, 4096);
BENCHMARK_CAPTURE(AtomicQueue, 64, 64);
BENCHMARK_CAPTURE(AtomicQueue, 4K, 4096);
BENCHMARK_CAPTURE(MutexPair, 64, 64);
BENCHMARK_CAPTURE(MutexPair, 4K, 4096);

using Kiv::System::Commons::Benchmarks::RatioReporter;
const bool registered =
    RatioReporter::Register("GdsSingle64VsSeqlock", "GdsCycle/Single64", "Seqlock/64") &&
    RatioReporter::Register("GdsSingle4KVsSeqlock", "GdsCycle/Single4K", "Seqlock/4K") &&
    RatioReporter::Register("GdsSingle64VsMutexPair", "GdsCycle/Single64", "MutexPair/64") &&
    RatioReporter::Register("GdsSingle4KVsMutexPair", "GdsCycle/Single4K", "MutexPair/4K") &&
    RatioReporter::Register("GdsSingleUnsynced64VsSeqlock", "GdsCycle/SingleUnsynced64", "Seqlock/64") &&
    RatioReporter::Register("GdsSingleUnsynced4KVsSeqlock", "GdsCycle/SingleUnsynced4K", "Seqlock/4K") &&
    RatioReporter::Register("GdsDouble64VsTwoSlots", "GdsCycle/Double64", "AtomicIndex/Two64") &&
    RatioReporter::Register("GdsDouble4KVsTwoSlots", "GdsCycle/Double4K", "AtomicIndex/Two4K") &&
    RatioReporter::Register("GdsQuad64VsFourSlots", "GdsCycle/Quad64", "AtomicIndex/Four64") &&
    RatioReporter::Register("GdsQuad4KVsFourSlots", "GdsCycle/Quad4K", "AtomicIndex/Four4K") &&
    RatioReporter::Register("GdsRing64VsQueue", "GdsCycle/Ring64", "AtomicQueue/64") &&
    RatioReporter::Register("GdsRing4KVsQueue", "GdsCycle/Ring4K", "AtomicQueue/4K") &&
    RatioReporter::Register("GdsRing64VsMutexPair", "GdsCycle/Ring64", "MutexPair/64") &&
    RatioReporter::Register("GdsRing4KVsMutexPair", "GdsCycle/Ring4K", "MutexPair/4K");

} // namespace
