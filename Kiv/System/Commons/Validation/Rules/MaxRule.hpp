#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

// Passes a value that is not greater than the maximum.
template <class T>
class MaxRule : public RuleBase<T>
{
public:
    MaxRule(String name, T maximum) : RuleBase<T>(std::move(name)), maximum(std::move(maximum)) {}

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        if (this->maximum < value)
        {
            messages.Add(
                String::Format("{0} '{1}' is greater than the maximum value {2}", this->GetName(), value, this->maximum));
            return false;
        }
        return true;
    }

    String ToString() const override
    {
        return String::Format("{0} is not greater than the maximum value {1}", this->GetName(), this->maximum);
    }

    const T& GetMaximum() const noexcept { return this->maximum; }

private:
    T maximum;
};

} // namespace Kiv::System::Commons::Validation::Rules
