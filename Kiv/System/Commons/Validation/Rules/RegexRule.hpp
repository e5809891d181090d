#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/Rules/Internal/RegexMatcher.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <string_view>
#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

// Passes a text in which the regular expression (ECMAScript grammar) is found;
// the rule does not anchor it. The expression is compiled once, when the rule
// is built; a pattern that does not compile raises ArgumentException.
template <class T>
class RegexRule : public RuleBase<T>
{
public:
    RegexRule(String name, const String& pattern) : RuleBase<T>(std::move(name)), expression(pattern) {}

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        const std::string_view text = value;
        if (!this->expression.Search(text))
        {
            messages.Add("Input value does not match with given regex!");
            return false;
        }
        return true;
    }

    String ToString() const override
    {
        return String::Format("{0} entered value matches with the defined regex", this->GetName());
    }

    const String& GetPattern() const noexcept { return this->expression.GetPattern(); }

private:
    Internal::RegexMatcher expression;
};

} // namespace Kiv::System::Commons::Validation::Rules
