#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

// Passes a value that is not lower than the minimum.
template <class T>
class MinRule : public RuleBase<T>
{
public:
    MinRule(String name, T minimum) : RuleBase<T>(std::move(name)), minimum(std::move(minimum)) {}

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        if (value < this->minimum)
        {
            messages.Add(String::Format("{0} '{1}' is lower than the minimum {2}", this->GetName(), value, this->minimum));
            return false;
        }
        return true;
    }

    String ToString() const override
    {
        return String::Format("{0} is not lower than the minimum value {1}", this->GetName(), this->minimum);
    }

    const T& GetMinimum() const noexcept { return this->minimum; }

private:
    T minimum;
};

} // namespace Kiv::System::Commons::Validation::Rules
