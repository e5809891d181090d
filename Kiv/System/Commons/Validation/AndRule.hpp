#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <type_traits>
#include <utility>

namespace Kiv::System::Commons::Validation
{

// Passes when the first rule passes and then the second; the second is not
// tested when the first fails, so exactly one message is added on failure.
template <class A, class B>
class AndRule : public RuleBase<typename A::ValueType>
{
    static_assert(std::is_same_v<typename A::ValueType, typename B::ValueType>,
        "both rules check the same type of value");

public:
    using ValueType = typename A::ValueType;

    // Named after the first rule.
    AndRule(A first, B second)
        : RuleBase<ValueType>(first.GetName()), first(std::move(first)), second(std::move(second))
    {
    }

    AndRule(String name, A first, B second)
        : RuleBase<ValueType>(std::move(name)), first(std::move(first)), second(std::move(second))
    {
    }

    bool Test(const ValueType& value, TestFailureMessages& messages) const override
    {
        return this->first.Test(value, messages) && this->second.Test(value, messages);
    }

    String ToString() const override
    {
        return String::Format("({}) and ({})", this->first.ToString(), this->second.ToString());
    }

    const A& GetFirst() const noexcept { return this->first; }
    const B& GetSecond() const noexcept { return this->second; }

private:
    A first;
    B second;
};

} // namespace Kiv::System::Commons::Validation
