#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <istream>
#include <ostream>
#include <sstream>
#include <type_traits>

namespace Kiv
{

// An enumeration value with a text conversion that fails loudly: the text form
// through the enumeration's stream operators, where the streams themselves only
// set their fail state. Its type name (Kiv::Enum<...>) names the enumeration in
// the messages.
template <class E>
class Enum
{
    static_assert(std::is_enum_v<E>, "Enum wraps an enumeration");

public:
    constexpr Enum() noexcept : value{} {}
    constexpr Enum(E value) noexcept : value(value) {}

    constexpr operator E() const noexcept { return value; }
    constexpr E GetValue() const noexcept { return value; }

    // The name; a value that the stream output cannot name throws
    // "Invalid value for Enum '{0}' occurs: {1}".
    String ToString() const
    {
        std::ostringstream os;
        os << value;
        if (!os)
        {
            throw Exception("Invalid value for Enum '{0}' occurs: {1}", TypeName<Enum>(), NumberString());
        }
        return String(os.str());
    }

    // The value named by the whole text (blanks around it allowed); false and
    // result unchanged otherwise.
    static bool TryParse(const String& text, Enum& result)
    {
        std::istringstream is(text.GetStdString());
        E parsed{};
        if (!(is >> parsed))
        {
            return false;
        }
        is >> std::ws;
        if (!is.eof())
        {
            return false;
        }
        result = Enum(parsed);
        return true;
    }

    // Throws "Invalid string for Enum '{0}' occurs: {1}" for a text that names
    // no value.
    static Enum Parse(const String& text)
    {
        Enum result;
        if (!TryParse(text, result))
        {
            throw Exception("Invalid string for Enum '{0}' occurs: {1}", TypeName<Enum>(), text);
        }
        return result;
    }

    friend constexpr bool operator==(Enum a, Enum b) noexcept { return a.value == b.value; }
    friend constexpr bool operator==(Enum a, E b) noexcept { return a.value == b; }

    friend std::ostream& operator<<(std::ostream& os, Enum e) { return os << e.value; }
    friend std::istream& operator>>(std::istream& is, Enum& e) { return is >> e.value; }

private:
    String NumberString() const { return String::Format("{:d}", +static_cast<std::underlying_type_t<E>>(value)); }

private:
    E value;
};

} // namespace Kiv

template <class E>
struct fmt::formatter<Kiv::Enum<E>, char> : fmt::formatter<Kiv::String, char>
{
    template <class FormatContext>
    auto format(Kiv::Enum<E> value, FormatContext& ctx) const
    {
        return fmt::formatter<Kiv::String, char>::format(value.ToString(), ctx);
    }
};
