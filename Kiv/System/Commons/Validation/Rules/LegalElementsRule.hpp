#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Validation::Rules
{

// Checks every element of a container (for a String: every character) in
// order against a list: with an allow list each must be in it, with a forbid
// list none may be; the test ends at the first offending element.
template <class T>
class LegalElementsRule : public RuleBase<T>
{
public:
    using Element = typename T::value_type;

    LegalElementsRule(String name, std::vector<Element> elements, bool isAllowList)
        : RuleBase<T>(std::move(name)), elements(std::move(elements)), isAllowList(isAllowList)
    {
    }

    bool Test(const T& value, TestFailureMessages& messages) const override
    {
        for (const auto& element : value)
        {
            const bool listed = std::find(this->elements.begin(), this->elements.end(), element) != this->elements.end();
            if (listed != this->isAllowList)
            {
                messages.Add(this->isAllowList ? "Input has an undefined element!" : "Input has an illegal element!");
                return false;
            }
        }
        return true;
    }

    String ToString() const override
    {
        return this->isAllowList ? "Input container/string contains at lease one undefined element/char"
                                 : "Input container/string contains at lease one invalid element/char";
    }

    const std::vector<Element>& GetElements() const noexcept { return this->elements; }
    bool IsAllowList() const noexcept { return this->isAllowList; }

private:
    std::vector<Element> elements;
    bool isAllowList;
};

} // namespace Kiv::System::Commons::Validation::Rules
