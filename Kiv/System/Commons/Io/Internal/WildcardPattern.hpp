#pragma once

#include <string>
#include <string_view>

namespace Kiv::System::Commons::Io::Internal
{

// A file-name pattern with the wildcards "*" (any run of characters, also
// none) and "?" (one character or none); every other character stands for
// itself, case-sensitively. A name matches when the whole name does.
//
// Matching is a table walk over pattern and name that takes time in
// proportion to their product and memory in proportion to the name: no
// backtracking, whatever the pattern.
class WildcardPattern
{
public:
    explicit WildcardPattern(std::string_view pattern);

    bool Matches(std::string_view name) const;

private:
    // Runs of "*" are kept as one: they match the same names.
    std::string pattern;
};

} // namespace Kiv::System::Commons::Io::Internal
