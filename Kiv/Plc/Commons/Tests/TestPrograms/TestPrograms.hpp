#pragma once

#include "Kiv/Plc/Commons/Esm/ProgramBase.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramProviderBase.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

// Programs for the tests of the task engine: they count, stay busy, throw or
// fault on purpose. TestProgramProvider creates them by type name.
namespace Kiv::Plc::Commons::Tests::TestPrograms
{

// Counts its runs and records the steady clock of each call in an array
// allocated up front (nothing is allocated while a task runs it); calls
// beyond the capacity are counted but not recorded.
class CounterProgram : public Kiv::Plc::Commons::Esm::ProgramBase
{
public:
    static constexpr std::size_t DefaultCapacity = 100000;

    explicit CounterProgram(const String& fullName, std::size_t capacity = DefaultCapacity);
    void Execute() override;

    std::uint64_t GetRunCount() const noexcept { return runs.load(std::memory_order_acquire); }
    // The recorded call times (at most the capacity); read after the task stopped.
    std::vector<std::chrono::steady_clock::time_point> GetCallTimes() const;

private:
    std::atomic<std::uint64_t> runs{0};
    std::vector<std::chrono::steady_clock::time_point> callTimes;
};

// Busy for a set time per run; the abortable kind ends early once
// IsAbortRequested is set, the stubborn kind ignores it.
class BusyProgram : public Kiv::Plc::Commons::Esm::ProgramBase
{
public:
    BusyProgram(const String& fullName, std::chrono::nanoseconds duration, bool honoursAbort);
    void Execute() override;

    std::uint64_t GetRunCount() const noexcept { return runs.load(); }
    std::uint64_t GetAbortedRunCount() const noexcept { return abortedRuns.load(); }

private:
    std::chrono::nanoseconds duration;
    bool honoursAbort;
    std::atomic<std::uint64_t> runs{0};
    std::atomic<std::uint64_t> abortedRuns{0};
};

// Throws on every run: Kiv::Exception, std::exception or an int.
class ThrowingProgram : public Kiv::Plc::Commons::Esm::ProgramBase
{
public:
    enum class Kind
    {
        KivException,
        StdException,
        Unknown,
    };
    ThrowingProgram(const String& fullName, Kind kind) : ProgramBase(fullName), kind(kind) {}
    void Execute() override;

private:
    Kind kind;
};

// Faults on its first run. The signals come from the instructions themselves
// (inline assembly), so that the sanitizers' checks do not catch them first.
class FaultingProgram : public Kiv::Plc::Commons::Esm::ProgramBase
{
public:
    enum class Fault
    {
        SegmentationFault, // SIGSEGV: a load from address 0
        IllegalInstruction, // SIGILL: an undefined instruction
        ArithmeticError,    // SIGFPE: an integer division by zero (x86; raised on ARM, which does not trap)
        StackOverflow,      // SIGSEGV on the guard page: unbounded recursion
    };
    FaultingProgram(const String& fullName, Fault fault) : ProgramBase(fullName), fault(fault) {}
    void Execute() override;

private:
    Fault fault;
};

// Creates by type name: "Counter", "Busy" (10 ms, honours abort), "Stubborn"
// (10 ms, ignores abort), "ThrowKiv", "ThrowStd", "ThrowUnknown", "Segfault",
// "IllegalInstruction", "DivideByZero", "StackOverflow"; other types give an
// empty pointer.
class TestProgramProvider : public Kiv::Plc::Commons::Esm::ProgramProviderBase
{
protected:
    std::shared_ptr<Kiv::Plc::Commons::Esm::IProgram> CreateProgramInternal(
        const String& programName, const String& programType) override;
};

} // namespace Kiv::Plc::Commons::Tests::TestPrograms
