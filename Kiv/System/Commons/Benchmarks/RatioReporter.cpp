#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Kiv::System::Commons::Benchmarks
{

namespace
{

struct Pair
{
    std::string name;
    std::string ours;
    std::string reference;
};

std::vector<Pair>& Pairs()
{
    static std::vector<Pair> pairs;
    return pairs;
}

} // namespace

bool RatioReporter::Register(const std::string& name, const std::string& ours, const std::string& reference)
{
    Pairs().push_back({name, ours, reference});
    return true;
}

RatioReporter::RatioReporter()
    : benchmark::ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
    {
        if (run.error_occurred)
        {
            continue;
        }
        // A benchmark that times several paths in one loop reports each as a
        // counter; "name:counter" stands for it in a pair.
        std::vector<std::pair<std::string, double>> values = {{run.run_name.str(), run.GetAdjustedRealTime()}};
        for (const auto& [counter, value] : run.counters)
        {
            values.emplace_back(run.run_name.str() + ":" + counter, static_cast<double>(value));
        }
        for (const auto& [key, value] : values)
        {
            Times& entry = this->times[key];
            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                {
                    entry.median = value;
                }
            }
            else
            {
                entry.runs.push_back(value);
            }
        }
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::MedianOf(const std::string& benchmark) const
{
    const auto found = this->times.find(benchmark);
    if (found == this->times.end())
    {
        return -1.0;
    }
    if (found->second.median >= 0.0)
    {
        return found->second.median;
    }
    std::vector<double> runs = found->second.runs;
    if (runs.empty())
    {
        return -1.0;
    }
    std::sort(runs.begin(), runs.end());
    const std::size_t middle = runs.size() / 2;
    return runs.size() % 2 == 1 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2.0;
}

void RatioReporter::PrintRatios() const
{
    for (const Pair& pair : Pairs())
    {
        const double ours = this->MedianOf(pair.ours);
        const double reference = this->MedianOf(pair.reference);
        if (ours < 0.0 || reference <= 0.0)
        {
            continue;
        }
        std::printf("RATIO %s %.3f\n", pair.name.c_str(), ours / reference);
    }
    std::fflush(stdout);
}

} // namespace Kiv::System::Commons::Benchmarks
