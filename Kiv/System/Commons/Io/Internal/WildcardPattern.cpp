#include "Kiv/System/Commons/Io/Internal/WildcardPattern.hpp"

#include <cstddef>
#include <vector>

namespace Kiv::System::Commons::Io::Internal
{

WildcardPattern::WildcardPattern(std::string_view pattern)
{
    this->pattern.reserve(pattern.size());
    for (const char c : pattern)
    {
        if (c == '*' && !this->pattern.empty() && this->pattern.back() == '*')
        {
            continue;
        }
        this->pattern.push_back(c);
    }
}

bool WildcardPattern::Matches(std::string_view name) const
{
    // matched[j]: the pattern read so far matches the first j characters.
    std::vector<char> matched(name.size() + 1, 0);
    std::vector<char> next(name.size() + 1, 0);
    matched[0] = 1;
    for (const char p : this->pattern)
    {
        switch (p)
        {
        case '*':
        {
            char any = 0;
            for (std::size_t j = 0; j <= name.size(); ++j)
            {
                any = static_cast<char>(any | matched[j]);
                next[j] = any;
            }
            break;
        }
        case '?':
            next[0] = matched[0];
            for (std::size_t j = 1; j <= name.size(); ++j)
            {
                next[j] = static_cast<char>(matched[j] | matched[j - 1]);
            }
            break;
        default:
            next[0] = 0;
            for (std::size_t j = 1; j <= name.size(); ++j)
            {
                next[j] = static_cast<char>(matched[j - 1] != 0 && name[j - 1] == p);
            }
            break;
        }
        matched.swap(next);
    }
    return matched[name.size()] != 0;
}

} // namespace Kiv::System::Commons::Io::Internal
