// The test assertions reporting to the Boost unit test framework: a small
// Boost test module runs and writes its log to a file, which the test reads.
#include "Kiv/System/Commons/Testing/Assert.hpp"
#include "Kiv/System/Commons/Testing/Assert2.hpp"
#include "Kiv/System/Commons/Testing/AssertManager.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Ve/Tests/TemporaryFolder.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <boost/test/unit_test.hpp>
#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::Testing::Assert;
using Kiv::System::Commons::Testing::Assert2;
using Kiv::System::Commons::Testing::AssertManager;

struct Base
{
    virtual ~Base() = default;
};
struct Derived : Base
{
};

void CheckPasses()
{
    Assert::CheckInternal(true, "first check");
}

void CheckFailsAndGoesOn()
{
    Assert::CheckInternal(false, "second check");
    Assert::ErrorInternal("an error");
    BOOST_TEST_MESSAGE("still running");
}

void RequirementEndsTheCase()
{
    Assert::FailInternal("stop here");
    BOOST_TEST_MESSAGE("never reached");
}

void TheLockWasReleased()
{
    // Would wait for ever if the ended case still held the lock.
    std::thread other(
        []
        {
            pthread_setname_np(pthread_self(), "kiv-test-assert");
            Assert::CheckInternal(false, "from another thread");
        });
    other.join();
}

void Assert2PutsItsTextInFront()
{
    const Assert2 module("Module X: ");
    module.CheckInternal(false, "bad value");
    Assert2("abc").ErrorInternal("def");
    module.CheckInternal(true, nullptr);
    Assert2("req:").FailInternal("ends");
}

void ChecksFormatTheirMessages()
{
    Assert::AreEqual(1, 2);
    Assert::AreEqual(String("a"), "a");
    Assert::AreNotEqual(7u, 7u);
    Assert::AreEqual(3, 4, "own message");
    Assert2("P:").IsTrue(false);
    Assert::IsFalse(true);
    const int* none = nullptr;
    const int value = 0;
    Assert::IsNull(&value);
    Assert2("").IsNotNull(none);
    Assert::IsEmpty("x");
    Assert::IsNotEmpty("");
    Assert::Exists("/nonexistent/kiv-assert-probe");
    Derived derived;
    Base base;
    const Base* derivedAsBase = &derived;
    Assert::IsInstanceOfType<Derived>(&base);
    Assert::IsNotInstanceOfType<Derived>(derivedAsBase);
    Assert::Throws<ArgumentException>([] { throw ArgumentNullException("{0}", "x"); });
    Assert::Throws<ArgumentException>([] {});
    Assert2("T:").Throws<ArgumentException>([] { throw 5; });
}

bool InitModule()
{
    auto& master = boost::unit_test::framework::master_test_suite();
    master.add(BOOST_TEST_CASE(&CheckPasses));
    master.add(BOOST_TEST_CASE(&CheckFailsAndGoesOn));
    master.add(BOOST_TEST_CASE(&RequirementEndsTheCase));
    master.add(BOOST_TEST_CASE(&TheLockWasReleased));
    master.add(BOOST_TEST_CASE(&Assert2PutsItsTextInFront));
    master.add(BOOST_TEST_CASE(&ChecksFormatTheirMessages));
    return true;
}

class AssertTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    // Runs the module in this process (the framework runs once per process:
    // no other test starts it); its exit code and its log lines.
    std::vector<std::string> RunModule(int& status)
    {
        const std::string log = this->folder / "assert.log";
        std::string sink = "--log_sink=" + log;
        std::vector<std::string> arguments = {"assert-module", "--log_level=all", sink, "--report_level=no",
            "--catch_system_errors=no", "--log_format=HRF"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        status = boost::unit_test::unit_test_main(&InitModule, static_cast<int>(arguments.size()), argv.data());
        AssertManager::DisposeInstance();
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    Kiv::System::Ve::Tests::TemporaryFolder folder;
};

// The line that reports the message, with its kind ("error", "fatal error",
// "info"), or an empty text.
std::string Find(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
    {
        if (line.find(text) != std::string::npos)
        {
            return line;
        }
    }
    return {};
}

TEST_F(AssertTest, ReportsReachTheTestLog)
{
    int status = 0;
    const std::vector<std::string> lines = this->RunModule(status);
    ASSERT_FALSE(lines.empty());
    // The module has failures; the framework's failure exit code.
    EXPECT_EQ(201, status);

    struct Expected
    {
        const char* text;
        const char* kind;
    };
    const Expected expected[] = {
        {"check 'first check' has passed", "info"},
        {": second check", "error"},
        {": an error", "error"},
        {"still running", "message"},
        {": stop here", "fatal error"},
        {": from another thread", "error"},
        {": Module X: bad value", "error"},
        {": abcdef", "error"},
        {"check 'Module X: ' has passed", "info"},
        {": req:ends", "fatal error"},
        {": Assert::AreEqual(..) failed: Values are not equal, expected = '1', actual = '2'", "error"},
        {"check 'Assert::AreEqual(..)' has passed", "info"},
        {"check 'Assert::Throws(..)' has passed", "info"},
        {": Assert::AreNotEqual(..) failed: Values are unexpectedly equal, notExpected = '7', actual = '7'", "error"},
        {": own message", "error"},
        {": P:Assert2::IsTrue(..) failed: Value is unexpectedly not 'true'", "error"},
        {": Assert::IsFalse(..) failed: Value is unexpectedly 'true'", "error"},
        {": Assert::IsNull(..) failed: Value is unexpectedly not 'nullptr'", "error"},
        {": Assert2::IsNotNull(..) failed: Value is unexpectedly 'nullptr'", "error"},
        {": Assert::IsEmpty(..) failed: String is unexpectedly not empty", "error"},
        {": Assert::IsNotEmpty(..) failed: String is unexpectedly empty", "error"},
        {": Assert::Exists(..) failed: File does not exist unexpectedly", "error"},
        {": Assert::IsInstanceOfType(..) failed: Value is not of type '", "error"},
        {": Assert::IsNotInstanceOfType(..) failed: Value is unexpectedly of type '", "error"},
        {": Assert::Throws(..) failed: Exception of type 'Kiv::System::Commons::ArgumentException' was not thrown "
         "as expected",
            "error"},
        {": T:Assert2::Throws(..) failed: Unexpected type of exception was thrown", "error"},
    };
    for (const Expected& e : expected)
    {
        const std::string line = Find(lines, e.text);
        EXPECT_NE("", line) << e.text;
        if (std::string(e.kind) != "message")
        {
            EXPECT_NE(std::string::npos, line.find(std::string(": ") + e.kind + ": ")) << line;
        }
    }
    EXPECT_EQ("", Find(lines, "never reached"));
    if (this->HasFailure())
    {
        for (const std::string& line : lines)
        {
            std::cout << "log: " << line << "\n";
        }
    }

    // The position reported is that of the reporting operation.
    EXPECT_NE(std::string::npos, Find(lines, ": second check").find("Assert.cpp("));
    EXPECT_NE(std::string::npos, Find(lines, ": abcdef").find("Assert2.cpp("));
}

// The lock is a service object of the layer: it is given back before the
// factory goes, and a report after that makes a new one.
TEST_F(AssertTest, TheLockIsGivenBackAndMadeAgain)
{
    const auto& statistics = GetServiceFactory().GetStatistics();
    AssertManager::DisposeInstance();
    EXPECT_EQ(0u, statistics.GetNumOfObjectsCreated());
    AssertManager& manager = AssertManager::GetInstance();
    EXPECT_EQ(1u, statistics.GetNumOfObjectsCreated());
    EXPECT_EQ(&manager, &AssertManager::GetInstance());
    AssertManager::DisposeInstance();
    EXPECT_EQ(0u, statistics.GetNumOfObjectsCreated());
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(manager.GetMutex());
        EXPECT_EQ(1u, statistics.GetNumOfObjectsCreated());
    }
    AssertManager::DisposeInstance();
    AssertManager::DisposeInstance();
    EXPECT_EQ(0u, statistics.GetNumOfObjectsCreated());
}

} // namespace
