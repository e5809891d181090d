#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Kiv::System::Commons::Io::Internal
{

// A file-name pattern: "*" stands for any run of characters (also none), "?"
// for one character or none, "." for itself; every other character keeps its
// meaning in a regular expression of Perl syntax ("a+b" matches "ab" and
// "aab", "[ab]" one of two letters, "x|y" either name). A name matches when the
// whole name does, case-sensitively.
//
// The expression runs on Boost.Regex, whose matcher keeps its backtracking
// state on the heap and gives up past a bound on its work, so no pattern can
// hold a walk up or exhaust a stack; a name it gives up on does not match.
// A pattern is immutable once made; Matches may run on several threads.
class WildcardPattern
{
public:
    // Throws boost::regex_error when the translated pattern is not a valid
    // expression ("[", "(a").
    explicit WildcardPattern(std::string_view pattern);
    ~WildcardPattern();

    WildcardPattern(WildcardPattern&&) noexcept;
    WildcardPattern& operator=(WildcardPattern&&) noexcept;
    WildcardPattern(const WildcardPattern&) = delete;
    WildcardPattern& operator=(const WildcardPattern&) = delete;

    bool Matches(std::string_view name) const;

    // The expression of a pattern: "." as "\.", "*" as ".*", "?" as ".?",
    // everything else unchanged.
    static std::string ToExpression(std::string_view pattern);

private:
    struct Compiled;

    std::unique_ptr<const Compiled> compiled;
};

} // namespace Kiv::System::Commons::Io::Internal
