// Evaluates arbitrary text as a logical expression and checks that the one-step
// evaluation agrees with the two stages and with the cheap pre-test.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/LogicalExpression.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using Kiv::String;
using Kiv::System::Commons::Configuration::LogicalExpression;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);

    bool direct = false;
    const bool directValid = LogicalExpression().TryParseAndEvaluate(text, direct);

    std::vector<LogicalExpression::RpnItem> rpn;
    bool staged = false;
    const bool stagedValid = LogicalExpression::TryConvertToRpn(text, rpn) && LogicalExpression::EvalRpn(rpn, staged);

    if (directValid != stagedValid || (directValid && direct != staged))
    {
        std::abort();
    }
    // Every valid expression has an operand, so it passes the pre-test.
    if (directValid && !LogicalExpression::IsLogicalExpression(text))
    {
        std::abort();
    }
    return 0;
}
