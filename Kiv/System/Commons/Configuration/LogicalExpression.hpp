#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Configuration
{

// The boolean language of "condition" attributes: the literals true and false,
// "!", "=", "&", "|" (binding in this order, all grouping left to right) and
// parentheses, with blanks between tokens. A text is turned into reverse
// Polish notation with an operator stack and evaluated on a value stack.
//
// Both stages are loops over heap stacks and the syntax check is a scanner
// written by hand, so neither the length nor the nesting depth of a text
// costs call stack. Invalid texts are reported by returning false, never by
// an exception. Every operation is reentrant.
class LogicalExpression
{
public:
    enum class RpnItemKind : std::uint8_t
    {
        None = 0,
        Operand = 1,
        Operator = 2,
    };

    // One item of a reverse-Polish sequence.
    class RpnItem
    {
    public:
        enum class RpnOperator : std::uint8_t
        {
            None = 0,
            And = 1,
            Or = 2,
            Not = 3,
            Equal = 4,
        };

        // Kind None.
        RpnItem() = default;
        // An operand with that truth value.
        explicit RpnItem(bool operand);
        // An operator, unchecked.
        explicit RpnItem(RpnOperator op);
        // An operator from its character; ArgumentException "Invalid operatorRpn '{}'"
        // when the character is no operator.
        explicit RpnItem(char op);

        bool IsOperand() const noexcept { return this->kind == RpnItemKind::Operand; }
        bool IsOperator() const noexcept { return this->kind == RpnItemKind::Operator; }
        RpnItemKind GetKind() const noexcept { return this->kind; }

        // InvalidOperationException "Invalid RpnItemKind." for an item of another kind.
        bool GetOperand() const;
        RpnOperator GetOperator() const;

        // "&" And, "|" Or, "!" Not, "=" Equal, anything else None.
        static RpnOperator ParseOperator(char c) noexcept;

    private:
        RpnItemKind kind = RpnItemKind::None;
        std::uint8_t value = 0;
    };

    using RpnOperator = RpnItem::RpnOperator;

    // A cheap pre-test, not a validation: the text contains "true" or "false"
    // (case-sensitive) or one of "|", "&", "!".
    static bool IsLogicalExpression(const std::string& text);
    static bool IsLogicalExpression(const Kiv::BasicString<char>& text);

    // Appends the reverse-Polish form of the text to rpn, which is not cleared;
    // false for an invalid text, and then some of the form may be appended.
    static bool TryConvertToRpn(const Kiv::BasicString<char>& text, std::vector<RpnItem>& rpn);

    // Evaluates a sequence; false, with result untouched, for a malformed one.
    static bool EvalRpn(const std::vector<RpnItem>& rpn, bool& result);

    // Both stages over a fresh sequence; false, with result untouched, when
    // either fails.
    bool TryParseAndEvaluate(const Kiv::BasicString<char>& text, bool& result) const;
};

} // namespace Kiv::System::Commons::Configuration
