#include "Kiv/System/Commons/Configuration/LogicalExpression.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstddef>
#include <string_view>

namespace Kiv::System::Commons::Configuration
{

namespace
{

// The eight tokens of the language. No token is a prefix of another, so a
// text splits into them in at most one way.
enum class Token : std::uint8_t
{
    None,
    True,
    False,
    Not,
    And,
    Or,
    Open,
    Close,
    Equal,
};

// The token that begins at pos, tried in the order "true", "false", then the
// single characters; its length goes to length.
Token TokenAt(std::string_view text, std::size_t pos, std::size_t& length) noexcept
{
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("true"))
    {
        length = 4;
        return Token::True;
    }
    if (rest.starts_with("false"))
    {
        length = 5;
        return Token::False;
    }
    length = 1;
    switch (rest.empty() ? '\0' : rest.front())
    {
    case '!':
        return Token::Not;
    case '&':
        return Token::And;
    case '|':
        return Token::Or;
    case '(':
        return Token::Open;
    case ')':
        return Token::Close;
    case '=':
        return Token::Equal;
    default:
        length = 0;
        return Token::None;
    }
}

// The whole blank-free text is a non-empty run of tokens whose first token is
// "(", "!", "true" or "false".
bool HasValidSyntax(std::string_view text) noexcept
{
    if (text.empty())
    {
        return false;
    }
    std::size_t length = 0;
    const Token first = TokenAt(text, 0, length);
    if (first != Token::Open && first != Token::Not && first != Token::True && first != Token::False)
    {
        return false;
    }
    for (std::size_t pos = 0; pos < text.size(); pos += length)
    {
        if (TokenAt(text, pos, length) == Token::None)
        {
            return false;
        }
    }
    return true;
}

unsigned Precedence(char op) noexcept
{
    switch (op)
    {
    case '|':
        return 1;
    case '&':
        return 2;
    case '=':
        return 3;
    case '!':
        return 4;
    default: // "(" and ")"
        return 0;
    }
}

} // namespace

LogicalExpression::RpnItem::RpnItem(bool operand)
    : kind(RpnItemKind::Operand), value(operand ? 1 : 0)
{
}

LogicalExpression::RpnItem::RpnItem(RpnOperator op)
    : kind(RpnItemKind::Operator), value(static_cast<std::uint8_t>(op))
{
}

LogicalExpression::RpnItem::RpnItem(char op)
    : kind(RpnItemKind::Operator), value(static_cast<std::uint8_t>(ParseOperator(op)))
{
    if (ParseOperator(op) == RpnOperator::None)
    {
        throw ArgumentException("Invalid operatorRpn '{}'", op);
    }
}

bool LogicalExpression::RpnItem::GetOperand() const
{
    if (!this->IsOperand())
    {
        throw InvalidOperationException("Invalid RpnItemKind.");
    }
    return this->value != 0;
}

LogicalExpression::RpnItem::RpnOperator LogicalExpression::RpnItem::GetOperator() const
{
    if (!this->IsOperator())
    {
        throw InvalidOperationException("Invalid RpnItemKind.");
    }
    return static_cast<RpnOperator>(this->value);
}

LogicalExpression::RpnItem::RpnOperator LogicalExpression::RpnItem::ParseOperator(char c) noexcept
{
    switch (c)
    {
    case '&':
        return RpnOperator::And;
    case '|':
        return RpnOperator::Or;
    case '!':
        return RpnOperator::Not;
    case '=':
        return RpnOperator::Equal;
    default:
        return RpnOperator::None;
    }
}

bool LogicalExpression::IsLogicalExpression(const std::string& text)
{
    return text.find("true") != std::string::npos || text.find("false") != std::string::npos
        || text.find_first_of("|&!") != std::string::npos;
}

bool LogicalExpression::IsLogicalExpression(const Kiv::BasicString<char>& text)
{
    return IsLogicalExpression(text.GetStdString());
}

bool LogicalExpression::TryConvertToRpn(const Kiv::BasicString<char>& text, std::vector<RpnItem>& rpn)
{
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text)
    {
        if (c != ' ')
        {
            compact.push_back(c);
        }
    }
    if (!HasValidSyntax(compact))
    {
        return false;
    }

    // The tokens come from the text as written: a keyword split by a blank
    // passed the check above but is no token here, and its characters are
    // passed over like the blanks.
    const std::string_view source(text.GetStdString());
    std::string operators;
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < source.size();)
    {
        const Token token = TokenAt(source, pos, length);
        if (token == Token::None)
        {
            ++pos;
            continue;
        }
        const char c = source[pos];
        pos += length;
        switch (token)
        {
        case Token::True:
            rpn.emplace_back(true);
            break;
        case Token::False:
            rpn.emplace_back(false);
            break;
        case Token::Open:
            operators.push_back('(');
            break;
        case Token::Close:
            for (;;)
            {
                if (operators.empty())
                {
                    return false;
                }
                const char top = operators.back();
                operators.pop_back();
                if (top == '(')
                {
                    break;
                }
                rpn.emplace_back(top);
            }
            break;
        default: // the four operators; ties pop, so every operator groups left to right
            while (!operators.empty() && operators.back() != '(' && Precedence(operators.back()) >= Precedence(c))
            {
                rpn.emplace_back(operators.back());
                operators.pop_back();
            }
            operators.push_back(c);
            break;
        }
    }
    while (!operators.empty())
    {
        const char top = operators.back();
        operators.pop_back();
        if (top == '(' || top == ')')
        {
            return false;
        }
        rpn.emplace_back(top);
    }
    return true;
}

bool LogicalExpression::EvalRpn(const std::vector<RpnItem>& rpn, bool& result)
{
    std::vector<bool> values;
    for (const RpnItem& item : rpn)
    {
        if (item.IsOperand())
        {
            values.push_back(item.GetOperand());
            continue;
        }
        if (!item.IsOperator() || values.empty())
        {
            return false;
        }
        const bool right = values.back();
        values.pop_back();
        const RpnOperator op = item.GetOperator();
        if (op == RpnOperator::Not)
        {
            values.push_back(!right);
            continue;
        }
        if (values.empty())
        {
            return false;
        }
        const bool left = values.back();
        values.pop_back();
        switch (op)
        {
        case RpnOperator::And:
            values.push_back(left ? right : false);
            break;
        case RpnOperator::Or:
            values.push_back(left ? true : right);
            break;
        case RpnOperator::Equal:
            values.push_back(left == right);
            break;
        default:
            return false;
        }
    }
    if (values.size() != 1)
    {
        return false;
    }
    result = values.front();
    return true;
}

bool LogicalExpression::TryParseAndEvaluate(const Kiv::BasicString<char>& text, bool& result) const
{
    std::vector<RpnItem> rpn;
    return TryConvertToRpn(text, rpn) && EvalRpn(rpn, result);
}

} // namespace Kiv::System::Commons::Configuration
