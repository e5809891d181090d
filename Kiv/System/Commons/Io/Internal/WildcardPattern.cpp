#include "Kiv/System/Commons/Io/Internal/WildcardPattern.hpp"

#include <boost/regex.hpp>

#include <stdexcept>

namespace Kiv::System::Commons::Io::Internal
{

struct WildcardPattern::Compiled
{
    boost::regex expression;
};

WildcardPattern::WildcardPattern(std::string_view pattern)
    : compiled(std::make_unique<const Compiled>(Compiled{boost::regex(ToExpression(pattern))}))
{
}

WildcardPattern::~WildcardPattern() = default;
WildcardPattern::WildcardPattern(WildcardPattern&&) noexcept = default;
WildcardPattern& WildcardPattern::operator=(WildcardPattern&&) noexcept = default;

bool WildcardPattern::Matches(std::string_view name) const
{
    try
    {
        return boost::regex_match(name.begin(), name.end(), this->compiled->expression);
    }
    catch (const std::runtime_error&)
    {
        // The matcher's bound on its work was reached.
        return false;
    }
}

std::string WildcardPattern::ToExpression(std::string_view pattern)
{
    std::string expression;
    expression.reserve(pattern.size() * 2);
    for (const char c : pattern)
    {
        switch (c)
        {
        case '.':
            expression += "\\.";
            break;
        case '*':
            expression += ".*";
            break;
        case '?':
            expression += ".?";
            break;
        default:
            expression += c;
            break;
        }
    }
    return expression;
}

} // namespace Kiv::System::Commons::Io::Internal
