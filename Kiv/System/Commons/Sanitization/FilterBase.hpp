#pragma once

#include <utility>

namespace Kiv::System::Commons::Sanitization
{

// A filter that turns a text into a safe or encoded copy before it is written
// somewhere else (a log line, a URL, an LDAP search filter, XML). The name only
// describes the filter. Apply keeps no state, so one filter object may be
// applied from several threads at once.
//
// Filters are owned and destroyed through their own types: the destructor is
// protected and not virtual.
template <class T>
class FilterBase
{
public:
    virtual T Apply(const T& input) const = 0;

    const T& GetName() const noexcept { return this->name; }

protected:
    explicit FilterBase(T name) : name(std::move(name)) {}
    FilterBase(const FilterBase&) = default;
    FilterBase& operator=(const FilterBase&) = default;
    ~FilterBase() = default;

private:
    T name;
};

} // namespace Kiv::System::Commons::Sanitization
