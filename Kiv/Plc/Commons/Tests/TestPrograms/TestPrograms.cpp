#include "Kiv/Plc/Commons/Tests/TestPrograms/TestPrograms.hpp"

#include "Kiv/Exception.hpp"

#include <signal.h>

#include <stdexcept>

namespace Kiv::Plc::Commons::Tests::TestPrograms
{

namespace
{

// Keeps the recursion from being proven endless (and so folded away).
volatile bool keepRecursing = true;

[[gnu::noinline]] int Recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (keepRecursing)
    {
        return Recurse(depth + 1) + frame[0];
    }
    return frame[0];
}

[[gnu::noinline]] void LoadFromAddressZero()
{
#if defined(__x86_64__)
    asm volatile("xorq %%rax, %%rax\n\tmovq (%%rax), %%rax" ::: "rax", "memory");
#elif defined(__arm__)
    asm volatile("mov r0, #0\n\tldr r0, [r0]" ::: "r0", "memory");
#else
    ::raise(SIGSEGV);
#endif
}

[[gnu::noinline]] void UndefinedInstruction()
{
#if defined(__x86_64__)
    asm volatile("ud2" ::: "memory");
#elif defined(__arm__)
    asm volatile(".inst 0xe7f000f0" ::: "memory");
#else
    ::raise(SIGILL);
#endif
}

[[gnu::noinline]] void DivideByZero()
{
#if defined(__x86_64__)
    asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx", "memory");
#else
    ::raise(SIGFPE);
#endif
}

} // namespace

CounterProgram::CounterProgram(const String& fullName, std::size_t capacity) : ProgramBase(fullName)
{
    callTimes.resize(capacity);
}

void CounterProgram::Execute()
{
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t index = runs.load(std::memory_order_relaxed);
    if (index < callTimes.size())
    {
        callTimes[index] = now;
    }
    runs.store(index + 1, std::memory_order_release);
}

std::vector<std::chrono::steady_clock::time_point> CounterProgram::GetCallTimes() const
{
    const std::uint64_t count = std::min<std::uint64_t>(GetRunCount(), callTimes.size());
    return std::vector<std::chrono::steady_clock::time_point>(callTimes.begin(), callTimes.begin() + count);
}

BusyProgram::BusyProgram(const String& fullName, std::chrono::nanoseconds duration, bool honoursAbort)
    : ProgramBase(fullName), duration(duration), honoursAbort(honoursAbort)
{
}

void BusyProgram::Execute()
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        if (honoursAbort && IsAbortRequested())
        {
            abortedRuns.fetch_add(1);
            break;
        }
    }
    runs.fetch_add(1);
}

void ThrowingProgram::Execute()
{
    switch (kind)
    {
    case Kind::KivException:
        throw Kiv::Exception("Program '{0}' failed on purpose", GetFullName());
    case Kind::StdException:
        throw std::runtime_error("program failed on purpose");
    case Kind::Unknown:
        throw 42;
    }
}

void FaultingProgram::Execute()
{
    switch (fault)
    {
    case Fault::SegmentationFault:
        LoadFromAddressZero();
        break;
    case Fault::IllegalInstruction:
        UndefinedInstruction();
        break;
    case Fault::ArithmeticError:
        DivideByZero();
        break;
    case Fault::StackOverflow:
        Recurse(0);
        break;
    }
}

std::shared_ptr<Kiv::Plc::Commons::Esm::IProgram> TestProgramProvider::CreateProgramInternal(
    const String& programName, const String& programType)
{
    using namespace std::chrono_literals;
    if (programType == "Counter")
    {
        return std::make_shared<CounterProgram>(programName);
    }
    if (programType == "Busy" || programType == "Stubborn")
    {
        return std::make_shared<BusyProgram>(programName, 10ms, programType == "Busy");
    }
    if (programType == "ThrowKiv")
    {
        return std::make_shared<ThrowingProgram>(programName, ThrowingProgram::Kind::KivException);
    }
    if (programType == "ThrowStd")
    {
        return std::make_shared<ThrowingProgram>(programName, ThrowingProgram::Kind::StdException);
    }
    if (programType == "ThrowUnknown")
    {
        return std::make_shared<ThrowingProgram>(programName, ThrowingProgram::Kind::Unknown);
    }
    const struct
    {
        const char* type;
        FaultingProgram::Fault fault;
    } faults[] = {
        {"Segfault", FaultingProgram::Fault::SegmentationFault},
        {"IllegalInstruction", FaultingProgram::Fault::IllegalInstruction},
        {"DivideByZero", FaultingProgram::Fault::ArithmeticError},
        {"StackOverflow", FaultingProgram::Fault::StackOverflow},
    };
    for (const auto& entry : faults)
    {
        if (programType == entry.type)
        {
            return std::make_shared<FaultingProgram>(programName, entry.fault);
        }
    }
    return nullptr;
}

} // namespace Kiv::Plc::Commons::Tests::TestPrograms
