// The handler pass of a task (lock-free snapshot) against a bare loop over the
// same delegates, with 1, 16 and 64 handlers.
#include "Kiv/Plc/Commons/Internal/Domain/TaskHandlerList.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

using Kiv::Plc::Commons::Internal::Domain::TaskHandlerList;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

// The class logger of the handler list needs a log manager (logging off).
class LoggingEnvironment
{
public:
    LoggingEnvironment() { LogManager::Create(LogLevel::Off, nullptr, false, nullptr); }
    ~LoggingEnvironment() { LogManager::Dispose(); }
    LoggingEnvironment(const LoggingEnvironment&) = delete;
    LoggingEnvironment& operator=(const LoggingEnvironment&) = delete;

private:
    Kiv::System::Commons::Benchmarks::CoreEnvironment core;
};

class Sink
{
public:
    void Handle(const Kiv::Plc::Commons::Esm::ITask*) { benchmark::DoNotOptimize(++calls); }
    std::uint64_t calls = 0;
};

void HandlerPass(benchmark::State& state)
{
    LoggingEnvironment environment;
    TaskHandlerList list;
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& each : sinks)
    {
        list.Add(TaskHandlerList::Handler(&each, &Sink::Handle));
    }
    for (auto _ : state)
    {
        list.Invoke(nullptr);
    }
}
BENCHMARK(HandlerPass)->Arg(1)->Arg(16)->Arg(64);

void BareDelegateLoop(benchmark::State& state)
{
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    std::vector<TaskHandlerList::Handler> handlers;
    for (Sink& each : sinks)
    {
        handlers.emplace_back(&each, &Sink::Handle);
    }
    for (auto _ : state)
    {
        for (const auto& handler : handlers)
        {
            handler(nullptr);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareDelegateLoop)->Arg(1)->Arg(16)->Arg(64);

const bool registered1 =
    Kiv::System::Commons::Benchmarks::RatioReporter::Register("TaskHandlerPass1", "HandlerPass/1", "BareDelegateLoop/1");
const bool registered16 = Kiv::System::Commons::Benchmarks::RatioReporter::Register(
    "TaskHandlerPass16", "HandlerPass/16", "BareDelegateLoop/16");
const bool registered64 = Kiv::System::Commons::Benchmarks::RatioReporter::Register(
    "TaskHandlerPass64", "HandlerPass/64", "BareDelegateLoop/64");

} // namespace
