// A filter applied to 100,000 variables through its composed check, against
// the same test written inline: what the one indirect call per variable costs.
#include "Kiv/Plc/Commons/Meta/DataFilter.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace Kiv::Plc::Commons;
using namespace Kiv::Plc::Commons::Meta;

constexpr std::size_t VariableCount = 100000;

struct Variables
{
    Variables()
    {
        const DataType codes[] = {DataType::Int32, DataType::Float64, DataType::Int16, DataType::Boolean};
        infos.reserve(VariableCount);
        attributes.reserve(VariableCount);
        for (std::size_t i = 0; i < VariableCount; ++i)
        {
            infos.emplace_back(DataTag("v", nullptr, codes[i % 4], TypeIdentifier::Empty, false));
            attributes.push_back(i % 3 == 0 ? StandardAttribute::Retain : StandardAttribute::None);
        }
    }
    std::vector<DataInfo> infos;
    std::vector<StandardAttributes> attributes;
};

const Variables& GetVariables()
{
    static const Variables variables;
    return variables;
}

void FilterIsValid(benchmark::State& state)
{
    const Variables& variables = GetVariables();
    const DataFilter filter(FilterCombine::And, FilterCombine::Or, {DataType::Int32}, FilterCombine::Or,
        StandardAttribute::Retain);
    for (auto _ : state)
    {
        std::size_t accepted = 0;
        for (std::size_t i = 0; i < VariableCount; ++i)
        {
            accepted += filter.IsValid(variables.infos[i], variables.attributes[i]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(FilterIsValid);

void InlineTest(benchmark::State& state)
{
    const Variables& variables = GetVariables();
    for (auto _ : state)
    {
        std::size_t accepted = 0;
        for (std::size_t i = 0; i < VariableCount; ++i)
        {
            const bool isInt32 =
                GetBaseTypeByte(variables.infos[i].GetDataTag().GetDataType()) == static_cast<std::uint8_t>(DataType::Int32);
            const bool isRetain =
                (static_cast<std::uint64_t>(variables.attributes[i]) & static_cast<std::uint64_t>(StandardAttribute::Retain)) != 0;
            accepted += isInt32 && isRetain ? 1 : 0;
        }
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(InlineTest);

const bool registered =
    Kiv::System::Commons::Benchmarks::RatioReporter::Register("DataFilterIsValid", "FilterIsValid", "InlineTest");
} // namespace
