#include "Kiv/System/Ve/Benchmarks/BenchmarkSummary.hpp"

#include <algorithm>

namespace Kiv::System::Ve::Benchmarks
{

void BenchmarkSummary::Record(const std::string& key, double value)
{
    Values()[key].push_back(value);
}

bool BenchmarkSummary::Median(const std::string& key, double& median)
{
    const auto found = Values().find(key);
    if (found == Values().end() || found->second.empty())
    {
        return false;
    }
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    median = sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    return true;
}

void BenchmarkSummary::PrintRatio(std::ostream& out, const char* name, const std::string& ours,
                                  const std::string& reference)
{
    double oursValue = 0;
    double referenceValue = 0;
    if (Median(ours, oursValue) && Median(reference, referenceValue) && referenceValue > 0)
    {
        out << "RATIO " << name << ' ' << oursValue / referenceValue << '\n';
    }
}

bool BenchmarkSummary::AddPrinter(Printer printer)
{
    Printers().push_back(std::move(printer));
    return true;
}

void BenchmarkSummary::Print(std::ostream& out)
{
    for (const Printer& printer : Printers())
    {
        printer(out);
    }
    out.flush();
}

std::map<std::string, std::vector<double>>& BenchmarkSummary::Values()
{
    static std::map<std::string, std::vector<double>> values;
    return values;
}

std::vector<BenchmarkSummary::Printer>& BenchmarkSummary::Printers()
{
    static std::vector<Printer> printers;
    return printers;
}

} // namespace Kiv::System::Ve::Benchmarks
