#include "Kiv/System/Commons/Testing/Assert.hpp"

#include "Kiv/System/Commons/Testing/Internal/AssertReport.hpp"

namespace Kiv::System::Commons::Testing
{

using Internal::AssertLevel;
using Internal::ReportAssertion;

void Assert::CheckInternal(bool condition, const char* message)
{
    ReportAssertion(condition, {}, message, AssertLevel::Check, __FILE__, __LINE__);
}

void Assert::ErrorInternal(const char* message)
{
    ReportAssertion(false, {}, message, AssertLevel::Check, __FILE__, __LINE__);
}

void Assert::FailInternal(const char* message)
{
    ReportAssertion(false, {}, message, AssertLevel::Require, __FILE__, __LINE__);
}

} // namespace Kiv::System::Commons::Testing
