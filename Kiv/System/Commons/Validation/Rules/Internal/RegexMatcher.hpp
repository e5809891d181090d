#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>
#include <string_view>

namespace Kiv::System::Commons::Validation::Rules::Internal
{

// A compiled regular expression of the ECMAScript grammar for searching
// outside text. It runs on Boost.Regex, whose matcher keeps its backtracking
// state on the heap and gives up past a bound, instead of the standard
// library's, which recurses once per character and overflows the stack on
// long texts. Copies share the immutable compiled form; searching may run on
// any number of threads at once.
class RegexMatcher
{
public:
    // Raises ArgumentException for a pattern that does not compile.
    explicit RegexMatcher(const String& pattern);

    // True when the expression matches somewhere in the text (every byte of
    // it, zero bytes included). A search too complex to finish counts as no
    // match.
    bool Search(std::string_view text) const;

    const String& GetPattern() const noexcept { return this->pattern; }

private:
    struct Compiled;

    String pattern;
    std::shared_ptr<const Compiled> compiled;
};

} // namespace Kiv::System::Commons::Validation::Rules::Internal
