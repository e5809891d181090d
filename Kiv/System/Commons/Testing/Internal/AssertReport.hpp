#pragma once

#include <cstddef>
#include <string_view>

namespace Kiv::System::Commons::Testing::Internal
{

enum class AssertLevel
{
    // A failure is logged and the test case goes on.
    Check,
    // A failure ends the test case.
    Require
};

// Hands one outcome to the Boost unit test framework under AssertManager's
// lock: the log's checkpoint is set to the reporting operation's position
// (file, line), then the assertion is reported with the message. A failed
// requirement leaves through the framework's exception, which ends the test
// case; the lock is released on every way out.
void ReportAssertion(bool condition, std::string_view prefix, const char* message, AssertLevel level,
    const char* file, std::size_t line);

} // namespace Kiv::System::Commons::Testing::Internal
