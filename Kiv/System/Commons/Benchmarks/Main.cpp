// Runs every benchmark of the core library and prints the ratio lines after
// the table. Unless the command line says otherwise, each benchmark runs five
// times and the repetitions of all benchmarks are interleaved in random order,
// so that a load change on the machine hits ours and the reference alike and
// the ratios compare medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

namespace
{

bool HasOption(const std::vector<char*>& arguments, const char* option)
{
    for (const char* argument : arguments)
    {
        if (std::strncmp(argument, option, std::strlen(option)) == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char defaultRepetitions[] = "--benchmark_repetitions=5";
    char defaultInterleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!HasOption(arguments, "--benchmark_repetitions"))
    {
        arguments.push_back(defaultRepetitions);
    }
    if (!HasOption(arguments, "--benchmark_enable_random_interleaving"))
    {
        arguments.push_back(defaultInterleaving);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
    {
        return 1;
    }
    Kiv::System::Commons::Benchmarks::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
