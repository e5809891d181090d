#include "Kiv/System/Commons/Testing/Internal/AssertReport.hpp"

#include "Kiv/System/Commons/Testing/AssertManager.hpp"

#include <boost/test/tools/assertion_result.hpp>
#include <boost/test/tools/detail/fwd.hpp>
#include <boost/test/unit_test_log.hpp>
#include <boost/test/utils/lazy_ostream.hpp>

#include <mutex>
#include <string>

namespace Kiv::System::Commons::Testing::Internal
{

void ReportAssertion(bool condition, std::string_view prefix, const char* message, AssertLevel level,
    const char* file, std::size_t line)
{
    namespace detail = boost::test_tools::tt_detail;
    // A null message would be read through by the log's stream output.
    std::string text(prefix);
    text += message != nullptr ? message : "";

    std::lock_guard<Threading::Mutex> guard(AssertManager::GetInstance().GetMutex());
    boost::unit_test::unit_test_log.set_checkpoint(boost::unit_test::const_string(file), line);
    detail::report_assertion(boost::test_tools::assertion_result(condition),
        boost::unit_test::lazy_ostream::instance() << text, boost::unit_test::const_string(file), line,
        level == AssertLevel::Require ? detail::REQUIRE : detail::CHECK, detail::CHECK_MSG, 0);
}

} // namespace Kiv::System::Commons::Testing::Internal
