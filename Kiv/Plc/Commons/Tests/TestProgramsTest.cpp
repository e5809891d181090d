#include "Kiv/Plc/Commons/Tests/TestPrograms/TestPrograms.hpp"

#include "Kiv/Exception.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <stdexcept>

namespace Kiv::Plc::Commons::Tests::TestPrograms
{

namespace
{

// Runs the program with the default dispositions, so that the kernel's signal
// ends the process (the sanitizers would otherwise report and exit).
void RunFaulting(Kiv::Plc::Commons::Esm::IProgram& program, int signalNumber)
{
    ::signal(signalNumber, SIG_DFL);
    program.Execute();
}

} // namespace

TEST(TestProgramsTest, CounterRecordsEachCall)
{
    TestProgramProvider provider;
    auto program = std::dynamic_pointer_cast<CounterProgram>(provider.CreateProgram("T/Counter", "Counter"));
    ASSERT_TRUE(program);
    for (int i = 0; i < 3; ++i)
    {
        program->Execute();
    }
    EXPECT_EQ(3u, program->GetRunCount());
    const auto times = program->GetCallTimes();
    ASSERT_EQ(3u, times.size());
    EXPECT_LE(times[0], times[2]);
}

TEST(TestProgramsTest, BusyProgramsHonourTheAbortOrNot)
{
    BusyProgram abortable("T/Busy", std::chrono::hours(1), true);
    abortable.AbortRequest();
    abortable.Execute(); // ends at once
    EXPECT_EQ(1u, abortable.GetAbortedRunCount());

    BusyProgram stubborn("T/Stubborn", std::chrono::milliseconds(5), false);
    stubborn.AbortRequest();
    const auto begin = std::chrono::steady_clock::now();
    stubborn.Execute();
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(5));
    EXPECT_EQ(0u, stubborn.GetAbortedRunCount());
}

TEST(TestProgramsTest, ThrowingPrograms)
{
    TestProgramProvider provider;
    EXPECT_THROW(provider.CreateProgram("T/A", "ThrowKiv")->Execute(), Kiv::Exception);
    EXPECT_THROW(provider.CreateProgram("T/B", "ThrowStd")->Execute(), std::runtime_error);
    EXPECT_THROW(provider.CreateProgram("T/C", "ThrowUnknown")->Execute(), int);
    EXPECT_FALSE(provider.CreateProgram("T/D", "Nothing"));
}

TEST(TestProgramsDeathTest, FaultingProgramsRaiseTheirSignals)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestProgramProvider provider;
    const struct
    {
        const char* type;
        int signalNumber;
    } cases[] = {
        {"Segfault", SIGSEGV},
        {"IllegalInstruction", SIGILL},
        {"DivideByZero", SIGFPE},
        {"StackOverflow", SIGSEGV},
    };
    for (const auto& c : cases)
    {
        auto program = provider.CreateProgram(String("T/") + c.type, c.type);
        ASSERT_TRUE(program) << c.type;
        EXPECT_EXIT(RunFaulting(*program, c.signalNumber), ::testing::KilledBySignal(c.signalNumber), "") << c.type;
    }
}

} // namespace Kiv::Plc::Commons::Tests::TestPrograms
