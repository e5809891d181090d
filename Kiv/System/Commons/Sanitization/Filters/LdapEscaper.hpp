#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Sanitization/FilterBase.hpp"

#include <utility>

namespace Kiv::System::Commons::Sanitization::Filters
{

// Escapes a value for an LDAP search filter (RFC 4515), with every non-ASCII
// byte escaped as well: the zero byte, bytes of 0x80 and above, "(", ")", "*"
// and "\" become "\" and two lower-case hexadecimal digits.
template <class T>
class LdapEscaper : public FilterBase<T>
{
public:
    explicit LdapEscaper(T name) : FilterBase<T>(std::move(name)) {}

    T Apply(const T& input) const override
    {
        T output;
        output.reserve(input.size());
        for (const auto c : input)
        {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0 || byte >= 0x80 || c == '(' || c == ')' || c == '*' || c == '\\')
            {
                output += T(Kiv::String::Format("\\{0:02x}", static_cast<unsigned>(byte)));
            }
            else
            {
                output.push_back(c);
            }
        }
        return output;
    }
};

} // namespace Kiv::System::Commons::Sanitization::Filters
