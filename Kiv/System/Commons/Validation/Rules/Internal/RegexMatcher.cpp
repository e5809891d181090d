#include "Kiv/System/Commons/Validation/Rules/Internal/RegexMatcher.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <boost/regex.hpp>

#include <stdexcept>

namespace Kiv::System::Commons::Validation::Rules::Internal
{

struct RegexMatcher::Compiled
{
    boost::regex expression;
};

RegexMatcher::RegexMatcher(const String& pattern) : pattern(pattern)
{
    try
    {
        this->compiled = std::make_shared<const Compiled>(
            Compiled{boost::regex(pattern.GetStdString(), boost::regex_constants::ECMAScript)});
    }
    catch (const boost::regex_error& e)
    {
        throw ArgumentException::Create("pattern", pattern, e.what());
    }
}

bool RegexMatcher::Search(std::string_view text) const
{
    try
    {
        // As in ECMAScript: "^" and "$" only at the ends of the text, "." not
        // across line breaks.
        return boost::regex_search(text.begin(), text.end(), this->compiled->expression,
            boost::match_single_line | boost::match_not_dot_newline);
    }
    catch (const std::runtime_error&)
    {
        // The matcher's bound on backtracking was reached.
        return false;
    }
}

} // namespace Kiv::System::Commons::Validation::Rules::Internal
