// Evaluation of trigger conditions against the same comparisons written
// inline over the same bytes, with the allocations per evaluation counted
// (the trigger check runs in the task cycle, which must not allocate).
#include "Kiv/Plc/Exp/ExpressionFactory.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Rsc/Benchmarks/AllocationCounter.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace
{

using Kiv::Plc::Commons::DataType;
using Kiv::Plc::Exp::ExpressionFactory;
using Kiv::Plc::Exp::IExpression;
using Kiv::Plc::Exp::OperatorType;
using Kiv::System::Rsc::Benchmarks::GetAllocationCount;

// A frame with an Int32 at 4, a UInt8 at 9, a Float64 at 11 (unaligned) and a
// counter at 20 that rises every other cycle.
struct Frame
{
    std::uint8_t bytes[32] = {};
    const std::uint8_t* pointer = bytes;

    Frame()
    {
        const std::int32_t level = 150;
        const double ratio = 1.5;
        std::memcpy(bytes + 4, &level, sizeof level);
        bytes[9] = 5;
        std::memcpy(bytes + 11, &ratio, sizeof ratio);
    }
    // Changes the bytes between evaluations so that nothing can be hoisted.
    void Tick(std::uint32_t cycle)
    {
        bytes[20] = static_cast<std::uint8_t>(cycle / 2);
        benchmark::ClobberMemory();
    }
};

template <class T>
T Load(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void Report(benchmark::State& state, std::uint64_t allocations)
{
    state.counters["allocs_per_eval"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void ExpressionSingleNode(benchmark::State& state)
{
    ExpressionFactory factory;
    Frame frame;
    const std::int32_t limit = 100;
    IExpression::Ptr node = factory.CreateExpression(factory.CreateOperand(DataType::Int32, &frame.pointer, 4),
        factory.CreateOperand(DataType::Int32, static_cast<const void*>(&limit)), OperatorType::GreaterThan);
    std::uint32_t cycle = 0;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        frame.Tick(++cycle);
        benchmark::DoNotOptimize(node->Evaluate());
    }
    Report(state, GetAllocationCount() - before);
}
BENCHMARK(ExpressionSingleNode);

void InlineSingleNode(benchmark::State& state)
{
    Frame frame;
    std::int32_t limit = 100;
    benchmark::DoNotOptimize(limit);
    std::uint32_t cycle = 0;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        frame.Tick(++cycle);
        benchmark::DoNotOptimize(Load<std::int32_t>(frame.pointer + 4) > limit);
    }
    Report(state, GetAllocationCount() - before);
}
BENCHMARK(InlineSingleNode);

// And(And(level > 100, state == 5), And(ratio <= 2.5, RisingEdge(counter))):
// seven nodes above the leaves.
void ExpressionTree(benchmark::State& state)
{
    ExpressionFactory factory;
    Frame frame;
    // Shows that the counter sees the library's allocations: building does allocate.
    const std::uint64_t beforeBuild = GetAllocationCount();
    const std::int32_t limit = 100;
    const std::uint8_t expectedState = 5;
    const double maxRatio = 2.5;
    auto value = [&](DataType type, const void* bytes) { return factory.CreateOperand(type, bytes); };
    auto field = [&](DataType type, std::uint32_t offset) { return factory.CreateOperand(type, &frame.pointer, offset); };
    auto level = factory.CreateExpression(field(DataType::Int32, 4), value(DataType::Int32, &limit), OperatorType::GreaterThan);
    auto status = factory.CreateExpression(field(DataType::UInt8, 9), value(DataType::UInt8, &expectedState), OperatorType::Equals);
    auto ratio = factory.CreateExpression(field(DataType::Float64, 11), value(DataType::Float64, &maxRatio), OperatorType::LessEqual);
    auto edge = factory.CreateChangedExpression(field(DataType::UInt8, 20), frame.bytes + 20, OperatorType::RisingEdge);
    IExpression::Ptr tree = factory.CreateExpression(factory.CreateExpression(level, status, OperatorType::And),
        factory.CreateExpression(ratio, edge, OperatorType::And), OperatorType::And);
    state.counters["allocs_to_build"] = static_cast<double>(GetAllocationCount() - beforeBuild);
    std::uint32_t cycle = 0;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        frame.Tick(++cycle);
        benchmark::DoNotOptimize(tree->Evaluate());
    }
    Report(state, GetAllocationCount() - before);
}
BENCHMARK(ExpressionTree);

void InlineTree(benchmark::State& state)
{
    Frame frame;
    std::int32_t limit = 100;
    std::uint8_t expectedState = 5;
    double maxRatio = 2.5;
    benchmark::DoNotOptimize(limit);
    benchmark::DoNotOptimize(expectedState);
    benchmark::DoNotOptimize(maxRatio);
    std::uint8_t previous = frame.bytes[20];
    std::uint32_t cycle = 0;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        frame.Tick(++cycle);
        // Every comparison is evaluated, as the tree does.
        const bool level = Load<std::int32_t>(frame.pointer + 4) > limit;
        const bool status = frame.pointer[9] == expectedState;
        const bool ratio = Load<double>(frame.pointer + 11) <= maxRatio;
        const std::uint8_t counter = frame.pointer[20];
        const bool edge = counter > previous;
        previous = counter;
        benchmark::DoNotOptimize((level & status) & (ratio & edge));
    }
    Report(state, GetAllocationCount() - before);
}
BENCHMARK(InlineTree);

const bool registeredNode = Kiv::System::Commons::Benchmarks::RatioReporter::Register(
    "ExpressionSingleNode", "ExpressionSingleNode", "InlineSingleNode");
const bool registeredTree =
    Kiv::System::Commons::Benchmarks::RatioReporter::Register("ExpressionTree", "ExpressionTree", "InlineTree");

} // namespace
