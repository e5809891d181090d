#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Enumerator.hpp"

#include <cstddef>
#include <string>

namespace Kiv::System::Commons::Configuration
{

// Placeholders in configuration values: a variable name between two "$"
// ($NAME$), replaced by the variable's value. A name is any text without
// "$"; there is no escape and no nesting in the text itself, and a "$"
// without a later partner is plain text when resolving.
//
// The class keeps no state: every operation may run on any thread at the same
// time. Nothing here uses regular expressions; every scan is linear in the
// length of the text.
class PlaceholderExpression
{
public:
    // The delimiter of placeholders.
    static inline const Kiv::BasicString<char> envVarSeperator{"$"};

    // A value may itself hold placeholders, which are resolved in turn; a
    // variable that refers to itself, directly or through others, would never
    // end or would grow without bound. Resolving a text fails once it needs
    // more substitutions, or would insert more characters, than these.
    static constexpr std::size_t maxSubstitutions = 4096;
    static constexpr std::size_t maxInsertedLength = std::size_t{1} << 20;

    // The placeholder names of a text, pairwise from left to right, without
    // looking them up. A "$" without a partner raises InvalidConfigException.
    class Enumerator : public Kiv::Enumerator<const Kiv::BasicString<char>&>
    {
    public:
        explicit Enumerator(const Kiv::BasicString<char>& text);

        bool MoveNext() override;

        // The current name is not empty and begins with "!".
        bool IsCurrentBuiltIn() const;

    private:
        std::size_t position = 0;
        std::size_t end = 0;
        Kiv::BasicString<char> text;
    };

    // A "$", at least one character, then a "$", with no line feed or carriage
    // return between them, anywhere in the text.
    static bool HasPlaceholder(const Kiv::BasicString<char>& text);
    // The text contains "$" + name + "$".
    static bool HasPlaceholder(const Kiv::BasicString<char>& text, const Kiv::BasicString<char>& name);

    // For a text that begins and ends with "$": the text without them;
    // otherwise the empty string.
    static Kiv::BasicString<char> GetPlaceholderName(const Kiv::BasicString<char>& text);

    // Replaces every placeholder by its variable's value, placeholders that
    // values bring along included; a result that evaluates as a logical
    // expression becomes "true" or "false". On failure output holds the name
    // of the placeholder that could not be resolved (or whose substitution
    // crossed the limits above) and is not usable otherwise.
    bool TryResolve(const Kiv::BasicString<char>& input, Kiv::BasicString<char>& output) const;

    // TryResolve; a failure raises ArgumentException.
    Kiv::BasicString<char> Resolve(const Kiv::BasicString<char>& input) const;

    // An empty condition is true; otherwise the resolved text must evaluate as
    // a logical expression. Unknown placeholders and texts that do not
    // evaluate raise ArgumentException.
    bool ResolveCondition(const Kiv::BasicString<char>& condition) const;

    static bool HasLogicalExpression(const std::string& text);

    // Evaluates the text as a logical expression; false, with result
    // unchanged, when it is none.
    static bool TryResolveLogicalExpression(const Kiv::BasicString<char>& text, bool& result);
    static bool TryResolveLogicalExpression(const Kiv::BasicString<char>& text, Kiv::BasicString<char>& result);

    // "true" or "false"; ArgumentException when the text is no logical expression.
    Kiv::BasicString<char> ResolveLogicalExpression(const Kiv::BasicString<char>& text) const;

private:
    enum class Outcome
    {
        Resolved,
        UnknownName,
        LimitExceeded,
    };

    static Outcome ResolvePlaceholders(const Kiv::BasicString<char>& input, Kiv::BasicString<char>& output);
};

} // namespace Kiv::System::Commons::Configuration
