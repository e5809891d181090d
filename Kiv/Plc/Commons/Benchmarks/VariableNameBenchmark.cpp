// The tokenizer over a path of ten tokens with index infos, against a bare
// split on "." that converts the indices with std::from_chars: what the
// parser's checks cost over the least that reading such a path takes.
#include "Kiv/Plc/Commons/VariableName.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string_view>

namespace
{
const char* const Path = "axis.drive[3].state.values[12][4].limits[0:7].high.table[2].row[15].cell";

void TokenizerWalk(benchmark::State& state)
{
    const Kiv::String localName(Path);
    for (auto _ : state)
    {
        Kiv::Plc::Commons::VariableName::Tokenizer tokenizer(localName);
        std::int64_t sum = 0;
        while (tokenizer.MoveNext())
        {
            for (const auto& range : tokenizer.GetCurrent().GetIndexInfos())
            {
                sum += range.lower + range.upper;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(TokenizerWalk);

void BareSplit(benchmark::State& state)
{
    const std::string_view path(Path);
    for (auto _ : state)
    {
        std::int64_t sum = 0;
        std::size_t start = 0;
        while (start <= path.size())
        {
            const std::size_t dot = std::min(path.find('.', start), path.size());
            std::string_view token = path.substr(start, dot - start);
            for (std::size_t open = token.find('['); open != std::string_view::npos; open = token.find('[', open + 1))
            {
                int value = 0;
                const char* first = token.data() + open + 1;
                const auto result = std::from_chars(first, token.data() + token.size(), value);
                sum += value;
                if (result.ptr != token.data() + token.size() && *result.ptr == ':')
                {
                    std::from_chars(result.ptr + 1, token.data() + token.size(), value);
                    sum += value;
                }
            }
            benchmark::DoNotOptimize(token);
            start = dot + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BareSplit);

const bool registered = Kiv::System::Commons::Benchmarks::RatioReporter::Register(
    "VariableNameTokenizer", "TokenizerWalk", "BareSplit");
} // namespace
