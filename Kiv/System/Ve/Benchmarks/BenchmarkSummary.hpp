#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Kiv::System::Ve::Benchmarks
{

// What the benchmarks of the layer print after the table: values that a
// benchmark records once per repetition (their median is what compares), and
// the lines ("RATIO <name> <ours/reference>", reference tool results) made
// from them. Used from the benchmark thread only.
class BenchmarkSummary
{
public:
    using Printer = std::function<void(std::ostream&)>;

    static void Record(const std::string& key, double value);
    // The median of the recorded values; false when there are none.
    static bool Median(const std::string& key, double& median);
    // "RATIO <name> <ours/reference>" from the medians of the two keys;
    // nothing when either has no values or the reference is not positive.
    static void PrintRatio(std::ostream& out, const char* name, const std::string& ours,
                           const std::string& reference);
    // Registered by a benchmark file from a static initialiser.
    static bool AddPrinter(Printer printer);
    static void Print(std::ostream& out);

private:
    static std::map<std::string, std::vector<double>>& Values();
    static std::vector<Printer>& Printers();
};

} // namespace Kiv::System::Ve::Benchmarks
