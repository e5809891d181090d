#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace Kiv::Plc::Commons::Meta
{

namespace
{
constexpr std::array<std::pair<std::uint64_t, const char*>, 12> Names{{
    {0x1, "Hidden"},
    {0x2, "Input"},
    {0x4, "Output"},
    {0x8, "ReadOnly"},
    {0x10, "Retain"},
    {0x20, "Opc"},
    {0x40, "Dozu"},
    {0x80, "Nimbra"},
    {0x100, "Archive"},
    {0x200, "Invisible"},
    {0x400, "Assignable"},
    {0x800, "Redundant"},
}};
} // namespace

std::ostream& operator<<(std::ostream& os, StandardAttribute value)
{
    std::uint64_t rest = static_cast<std::uint64_t>(value);
    if (rest == 0)
    {
        return os << "None";
    }
    std::string text;
    for (const auto& [flag, name] : Names)
    {
        if ((rest & flag) != 0)
        {
            text += text.empty() ? "" : "|";
            text += name;
            rest &= ~flag;
        }
    }
    if (rest != 0)
    {
        char number[24];
        std::snprintf(number, sizeof(number), "0x%llX", static_cast<unsigned long long>(rest));
        text += text.empty() ? "" : "|";
        text += number;
    }
    return os << text;
}

std::istream& operator>>(std::istream& is, StandardAttribute& value)
{
    std::string word;
    if (!(is >> word))
    {
        return is;
    }
    if (word == "None")
    {
        value = StandardAttribute::None;
        return is;
    }
    std::uint64_t flags = 0;
    std::size_t start = 0;
    while (start <= word.size())
    {
        const std::size_t end = std::min(word.find('|', start), word.size());
        const std::string part = word.substr(start, end - start);
        bool found = false;
        for (const auto& [flag, name] : Names)
        {
            if (part == name)
            {
                flags |= flag;
                found = true;
                break;
            }
        }
        if (!found)
        {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        start = end + 1;
    }
    value = static_cast<StandardAttribute>(flags);
    return is;
}

} // namespace Kiv::Plc::Commons::Meta
