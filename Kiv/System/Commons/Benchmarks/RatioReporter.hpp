#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Benchmarks
{

// The console table, followed by one line "RATIO <name> <ours/reference>" per
// registered pair: the median time per iteration of our benchmark divided by
// that of its raw reference, both measured in the same run. Over repetitions
// the median aggregate is taken; without repetitions the single run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Registers a pair by the benchmarks' names, or "benchmark:counter" for a
    // counter of a benchmark that times both sides in one loop; called from a
    // static initialiser of the file that defines both benchmarks.
    static bool Register(const std::string& name, const std::string& ours, const std::string& reference);

    // Colours only on a terminal, so captured output stays plain text.
    RatioReporter();

    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints the ratio lines after the table; a pair with a missing side (for
    // example filtered out) is skipped.
    void PrintRatios() const;

private:
    struct Times
    {
        std::vector<double> runs;
        double median = -1.0;
    };

    double MedianOf(const std::string& benchmark) const;

    std::map<std::string, Times> times;
};

} // namespace Kiv::System::Commons::Benchmarks
