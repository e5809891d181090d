#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Commons::Security::Internal::Tests
{

namespace
{

struct NameCase
{
    std::string name;
    bool allowed;
    const char* why;
};

} // namespace

// A store name becomes one directory below a configured folder: it must not
// be empty, climb out, hide itself, or break a log line.
TEST(StoreNameSanitizerTest, LimitsOfAllowedNames)
{
    const std::vector<NameCase> cases = {
        {"s", true, "one byte"},
        {std::string(63, 'a'), true, "63 bytes"},
        {std::string(64, 'a'), false, "64 bytes"},
        {std::string(1000, 'a'), false, "far too long"},
        {"", false, "empty"},
        {".", false, "a single dot"},
        {"..", false, "two dots"},
        {".hidden", false, "a leading dot"},
        {"a.b", true, "a dot later"},
        {"a..", true, "dots at the end"},
        {" a", true, "a leading space"},
        {"my store", true, "a space inside"},
        {"a/b", false, "a slash"},
        {"/", false, "only a slash"},
        {"../etc", false, "climbing out"},
        {"a\\b", false, "a backslash"},
        {"a\nb", false, "a line feed"},
        {"a\rb", false, "a carriage return"},
        {"\n", false, "only a line feed"},
        {"Tr\xC3\xA4ger", true, "UTF-8 bytes"},
        {"\xFF\xFE", true, "bytes that are no UTF-8"},
        {std::string("a\0b", 3), true, "a NUL byte is none of the four"},
        {"tmp", true, "names are not reserved"},
        {"TMP", true, "case is kept"},
        {std::string(62, 'a') + "/", false, "a slash within the length"},
        {"." + std::string(62, 'a'), false, "a leading dot within the length"},
    };
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(c.allowed, StoreNameSanitizer::CheckStoreName(String(c.name))) << c.why;
    }
}

// The rules are built on first use; callers on several threads at once all
// get answers.
TEST(StoreNameSanitizerTest, AnswersOnManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t)
    {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 500; ++i)
            {
                wrong[t] += StoreNameSanitizer::CheckStoreName("store") ? 0 : 1;
                wrong[t] += StoreNameSanitizer::CheckStoreName("a/b") ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(std::vector<int>(8, 0), wrong);
}

} // namespace Kiv::System::Commons::Security::Internal::Tests
