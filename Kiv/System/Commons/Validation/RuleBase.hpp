#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <utility>

namespace Kiv::System::Commons::Validation
{

// A condition on one value of type T. A value that fails makes Test return
// false and add exactly one message; rules never throw for a failing value.
// Rules are immutable after construction, so Test and ToString may run on any
// number of threads at once.
//
// Rules are held and destroyed by their own types (AndRule holds its two by
// value): the destructor is protected and not virtual.
template <class T>
class RuleBase
{
public:
    using ValueType = T;

    // True when the value passes; otherwise one reason is added to messages.
    virtual bool Test(const T& value, TestFailureMessages& messages) const = 0;

    // What the rule checks.
    virtual String ToString() const = 0;

    // The name of the checked value ("Store name"), the "{0}" of the messages
    // that name the value.
    const String& GetName() const noexcept { return this->name; }

protected:
    explicit RuleBase(String name) : name(std::move(name)) {}
    RuleBase(const RuleBase&) = default;
    RuleBase& operator=(const RuleBase&) = default;
    ~RuleBase() = default;

private:
    String name;
};

} // namespace Kiv::System::Commons::Validation
