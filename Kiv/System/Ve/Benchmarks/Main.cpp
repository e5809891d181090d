// The layer's benchmarks: Google Benchmark's table, then the summary lines
// that the benchmarks registered (ratios against their references).
#include <benchmark/benchmark.h>

#include <iostream>

#include "Kiv/System/Ve/Benchmarks/BenchmarkSummary.hpp"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Kiv::System::Ve::Benchmarks::BenchmarkSummary::Print(std::cout);
    return 0;
}
