#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

// Passes when the delegate returns true; the delegate adds its own message.
template <class T>
class DelegateRule : public RuleBase<T>
{
public:
    using Check = Kiv::delegate<bool(const T&, TestFailureMessages&)>;

    DelegateRule(String name, Check check) : RuleBase<T>(std::move(name)), check(std::move(check)) {}

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        return this->check(value, messages);
    }

    String ToString() const override
    {
        return String::Format("{0} is invalid with the given candidate value", this->GetName());
    }

private:
    Check check;
};

} // namespace Kiv::System::Commons::Validation::Rules
