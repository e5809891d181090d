#include "Kiv/System/Commons/Testing/Assert2.hpp"

#include "Kiv/System/Commons/Testing/Internal/AssertReport.hpp"

namespace Kiv::System::Commons::Testing
{

using Internal::AssertLevel;
using Internal::ReportAssertion;

void Assert2::CheckInternal(bool condition, const char* message) const
{
    ReportAssertion(condition, this->text, message, AssertLevel::Check, __FILE__, __LINE__);
}

void Assert2::ErrorInternal(const char* message) const
{
    ReportAssertion(false, this->text, message, AssertLevel::Check, __FILE__, __LINE__);
}

void Assert2::FailInternal(const char* message) const
{
    ReportAssertion(false, this->text, message, AssertLevel::Require, __FILE__, __LINE__);
}

} // namespace Kiv::System::Commons::Testing
