#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Validation::Rules
{

// Checks one value against a list: with an allow list it must be in it, with
// a forbid list it may not be. The label names the value in the message.
template <class T>
class LegalElementRule : public RuleBase<T>
{
public:
    LegalElementRule(String name, std::vector<T> values, bool isAllowList, String label)
        : RuleBase<T>(std::move(name)), values(std::move(values)), isAllowList(isAllowList), label(std::move(label))
    {
    }

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        const bool listed = std::find(this->values.begin(), this->values.end(), value) != this->values.end();
        if (listed != this->isAllowList)
        {
            messages.Add(String::Format(
                this->isAllowList ? "Input '{}' has an undefined element!" : "Input '{}' has an illegal element!",
                this->label));
            return false;
        }
        return true;
    }

    String ToString() const override
    {
        return this->isAllowList ? "Input value is undefined" : "Input value is invalid";
    }

    const std::vector<T>& GetValues() const noexcept { return this->values; }
    bool IsAllowList() const noexcept { return this->isAllowList; }
    const String& GetLabel() const noexcept { return this->label; }

private:
    std::vector<T> values;
    bool isAllowList;
    String label;
};

} // namespace Kiv::System::Commons::Validation::Rules
