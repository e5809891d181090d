// Bounded string functions over safeclib and the constraint handler.
#include "Kiv/System/Commons/ConstraintHandler.hpp"
#include "Kiv/System/Commons/SecureStringFunctions.hpp"

#include "Kiv/Exception.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

const std::string messagePrefix = "Error during secure string operation: ";

// The message of the Kiv::Exception the call raises; fails the test when it
// raises none.
std::string ViolationMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    ADD_FAILURE() << "no exception";
    return std::string();
}

void IgnoreReport(const char*, void*, int)
{
}

TEST(SecureStringFunctionsTest, LengthIsBoundedByTheMaximum)
{
    struct Case
    {
        const char* text;
        std::uint32_t maxLength;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"abc", 10, 3},
        {"abcdef", 3, 3},
        {"", 5, 0},
        {"a", 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Kiv::SecureStrnlen(c.text, c.maxLength)) << c.text << " / " << c.maxLength;
    }
}

TEST(SecureStringFunctionsTest, NullOrEmpty)
{
    EXPECT_TRUE(Kiv::SecureStrIsNullOrEmpty(nullptr, 10));
    EXPECT_TRUE(Kiv::SecureStrIsNullOrEmpty("", 10));
    EXPECT_FALSE(Kiv::SecureStrIsNullOrEmpty("a", 10));
}

TEST(SecureStringFunctionsTest, CopiesWithinTheCapacity)
{
    std::array<char, 8> destination{};
    Kiv::SecureStrcpy(destination.data(), destination.size(), "abcdefg");
    EXPECT_STREQ("abcdefg", destination.data());

    destination.fill('x');
    Kiv::SecureStrncpy(destination.data(), destination.size(), "abcdefghijk", 3);
    EXPECT_STREQ("abc", destination.data());
}

TEST(SecureStringFunctionsTest, EveryViolatedConstraintRaises)
{
    std::array<char, 4> destination{};
    char* d = destination.data();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no room for the terminator", [d] { Kiv::SecureStrcpy(d, 4, "abcd"); },
            "\"strcpy_s: not enough space for src\""},
        {"overlapping areas",
            [d]
            {
                std::strcpy(d, "abc");
                Kiv::SecureStrcpy(d, 4, d + 1);
            },
            "\"strcpy_s: overlapping objects\""},
        {"null destination", [] { Kiv::SecureStrcpy(nullptr, 4, "a"); }, "\"strcpy_s: dest is null\""},
        {"zero capacity", [d] { Kiv::SecureStrcpy(d, 0, "a"); }, "\"strcpy_s: dmax is 0\""},
        {"count beyond the capacity", [d] { Kiv::SecureStrncpy(d, 4, "abcdef", 5); },
            "\"strncpy_s: not enough space for src\""},
        {"null source", [d] { Kiv::SecureStrncpy(d, 4, nullptr, 2); }, "\"strncpy_s: src is null\""},
        {"length of null", [] { Kiv::SecureStrnlen(nullptr, 5); }, "\"strnlen_s: str is null\""},
        {"zero maximum", [] { Kiv::SecureStrnlen("abc", 0); }, "\"strnlen_s: smax is 0\""},
        {"maximum beyond the library's limit", [] { Kiv::SecureStrnlen("abc", 0x10000000); },
            "\"strnlen_s: smax exceeds max\""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(messagePrefix + c.message, ViolationMessage(c.call)) << c.what;
    }
}

TEST(SecureStringFunctionsTest, PreviousCallbackIsInstalledAgainAfterAViolation)
{
    const Kiv::ConstraintHandler::Callback original = Kiv::ConstraintHandler::InstallCallback(&IgnoreReport);
    std::array<char, 2> destination{};
    EXPECT_THROW(Kiv::SecureStrcpy(destination.data(), destination.size(), "ab"), Kiv::Exception);
    EXPECT_EQ(&IgnoreReport, Kiv::ConstraintHandler::InstallCallback(original));
}

TEST(SecureStringFunctionsTest, ReportOnAThreadWithoutHandlerIsIgnored)
{
    Kiv::ConstraintHandler::Handler("stray report", nullptr, 400);
    Kiv::ConstraintHandler handler;
    Kiv::ConstraintHandler::Handler("own report", nullptr, 400);
    EXPECT_TRUE(handler.HasError());
    EXPECT_EQ("own report", handler.GetMessage());
}

// How many violations passed without an exception, and how many valid copies
// raised.
struct CopyCounts
{
    std::atomic<int> silentViolations{0};
    std::atomic<int> failedCopies{0};
};

// Eight threads make bounded copies, every third one too long for its
// destination.
void CopyConcurrently(CopyCounts& counts)
{
    constexpr int threadCount = 8;
    constexpr int copiesPerThread = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back(
            [&counts, t]
            {
                const std::string name = "bounded-" + std::to_string(t);
                pthread_setname_np(pthread_self(), name.c_str());
                std::array<char, 8> destination{};
                for (int i = 0; i < copiesPerThread; ++i)
                {
                    const bool violates = (i + t) % 3 == 0;
                    try
                    {
                        Kiv::SecureStrcpy(destination.data(), destination.size(), violates ? "far too long" : "fits");
                        if (violates)
                        {
                            ++counts.silentViolations;
                        }
                    }
                    catch (const Kiv::Exception&)
                    {
                        if (!violates)
                        {
                            ++counts.failedCopies;
                        }
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
}

// Regression: the library's single handler slot was swapped without a lock,
// so one thread's violation could reach the callback another thread had just
// restored and pass silently.
TEST(SecureStringFunctionsTest, ConcurrentViolationsAllRaise)
{
    CopyCounts counts;
    CopyConcurrently(counts);
    EXPECT_EQ(0, counts.silentViolations.load());
    EXPECT_EQ(0, counts.failedCopies.load());
}

// Regression: a violation raises from the library's result even while another
// thread keeps replacing the library's callback with one that ignores reports.
TEST(SecureStringFunctionsTest, ViolationsRaiseWhileTheCallbackIsReplaced)
{
    const Kiv::ConstraintHandler::Callback original = Kiv::ConstraintHandler::InstallCallback(nullptr);
    Kiv::ConstraintHandler::InstallCallback(original);
    CopyCounts counts;
    std::atomic<bool> stop{false};
    std::thread swapper(
        [&stop]
        {
            pthread_setname_np(pthread_self(), "bounded-swapper");
            while (!stop.load())
            {
                Kiv::ConstraintHandler::InstallCallback(&IgnoreReport);
                std::this_thread::yield();
            }
        });
    CopyConcurrently(counts);
    stop = true;
    swapper.join();
    Kiv::ConstraintHandler::InstallCallback(original);
    EXPECT_EQ(0, counts.silentViolations.load());
    EXPECT_EQ(0, counts.failedCopies.load());
}

} // namespace
