#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Configuration/Internal/VariableLookup.hpp"
#include "Kiv/System/Commons/Configuration/LogicalExpression.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"

#include <deque>
#include <string_view>
#include <vector>

namespace Kiv::System::Commons::Configuration
{

namespace
{

using String = Kiv::BasicString<char>;

bool LookUp(const std::string& name, String& value)
{
    // A name with a zero byte would be looked up cut short, as another name.
    if (name.find('\0') != std::string::npos)
    {
        return false;
    }
    return Internal::VariableLookup::TryGetValue(name.c_str(), value);
}

} // namespace

PlaceholderExpression::Enumerator::Enumerator(const String& text) : text(text)
{
}

bool PlaceholderExpression::Enumerator::MoveNext()
{
    const std::size_t open = this->text.find('$', this->position);
    if (open == String::npos)
    {
        this->current.clear();
        return false;
    }
    const std::size_t close = this->text.find('$', open + 1);
    if (close == String::npos)
    {
        throw InvalidConfigException("Missing end tag '$' im placeholder expression '{}'", this->text);
    }
    this->current = this->text.substr(open + 1, close - open - 1);
    this->end = close;
    this->position = close + 1;
    return true;
}

bool PlaceholderExpression::Enumerator::IsCurrentBuiltIn() const
{
    return !this->current.empty() && this->current.front() == '!';
}

bool PlaceholderExpression::HasPlaceholder(const String& text)
{
    std::size_t first = String::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n' || c == '\r')
        {
            first = String::npos;
        }
        else if (c == '$')
        {
            if (first == String::npos)
            {
                first = i;
            }
            else if (i - first >= 2)
            {
                return true;
            }
        }
    }
    return false;
}

bool PlaceholderExpression::HasPlaceholder(const String& text, const String& name)
{
    return text.find("$" + name + "$") != String::npos;
}

String PlaceholderExpression::GetPlaceholderName(const String& text)
{
    if (text.size() >= 2 && text.front() == '$' && text.back() == '$')
    {
        return text.substr(1, text.size() - 2);
    }
    return String();
}

// Each substitution puts the value in front of the rest of the text and the
// search starts again at the first "$", so a value's placeholders are resolved
// in turn and a "$" of a value may pair with one that follows it. The text
// before the first "$" never changes again; it is moved to the output once,
// and the rest is kept as a stack of segments (values on top of the input), so
// every character is scanned once however many substitutions there are.
PlaceholderExpression::Outcome PlaceholderExpression::ResolvePlaceholders(const String& input, String& output)
{
    std::string resolved;
    resolved.reserve(input.size());
    std::deque<std::string> values; // owns what the segments of values point into
    std::vector<std::string_view> segments{std::string_view(input.GetStdString())};
    std::size_t substitutions = 0;
    std::size_t inserted = 0;
    std::string name;

    for (;;)
    {
        bool opened = false;
        while (!segments.empty())
        {
            std::string_view& top = segments.back();
            const std::size_t at = top.find('$');
            if (at == std::string_view::npos)
            {
                resolved.append(top);
                segments.pop_back();
                continue;
            }
            resolved.append(top.substr(0, at));
            top.remove_prefix(at + 1);
            opened = true;
            break;
        }
        if (!opened)
        {
            break;
        }

        name.clear();
        bool closed = false;
        std::size_t index = segments.size();
        while (index > 0)
        {
            --index;
            std::string_view& segment = segments[index];
            const std::size_t at = segment.find('$');
            if (at == std::string_view::npos)
            {
                name.append(segment);
                continue;
            }
            name.append(segment.substr(0, at));
            segment.remove_prefix(at + 1);
            segments.resize(index + 1);
            closed = true;
            break;
        }
        if (!closed)
        {
            // A "$" without a partner is plain text, and so is all that follows it.
            resolved.push_back('$');
            resolved.append(name);
            break;
        }

        String value;
        if (!LookUp(name, value))
        {
            output = String(std::move(name));
            return Outcome::UnknownName;
        }
        ++substitutions;
        inserted += value.size();
        if (substitutions > maxSubstitutions || inserted > maxInsertedLength)
        {
            output = String(std::move(name));
            return Outcome::LimitExceeded;
        }
        if (!value.empty())
        {
            values.push_back(std::move(value.GetStdString()));
            segments.emplace_back(values.back());
        }
    }

    output = String(std::move(resolved));
    bool truth = false;
    if (LogicalExpression::IsLogicalExpression(output) && LogicalExpression().TryParseAndEvaluate(output, truth))
    {
        output = truth ? "true" : "false";
    }
    return Outcome::Resolved;
}

bool PlaceholderExpression::TryResolve(const String& input, String& output) const
{
    return ResolvePlaceholders(input, output) == Outcome::Resolved;
}

String PlaceholderExpression::Resolve(const String& input) const
{
    String output;
    switch (ResolvePlaceholders(input, output))
    {
    case Outcome::Resolved:
        return output;
    case Outcome::UnknownName:
        throw ArgumentException::Create("input", input, "Placeholder expression is invalid.");
    case Outcome::LimitExceeded:
    default:
        throw ArgumentException(ArgumentException::defaultMessage2, "input", input,
            String::Format("Placeholder expression is invalid: resolving '${}$' needs more than {} substitutions "
                           "or {} characters (a variable that refers to itself?).",
                output, maxSubstitutions, maxInsertedLength));
    }
}

bool PlaceholderExpression::ResolveCondition(const String& condition) const
{
    if (condition.empty())
    {
        return true;
    }
    const String resolved = this->Resolve(condition);
    bool value = false;
    if (TryResolveLogicalExpression(resolved, value))
    {
        return value;
    }
    throw ArgumentException::Create("input", condition, "Condition expression is invalid.");
}

bool PlaceholderExpression::HasLogicalExpression(const std::string& text)
{
    return LogicalExpression::IsLogicalExpression(text);
}

bool PlaceholderExpression::TryResolveLogicalExpression(const String& text, bool& result)
{
    return LogicalExpression().TryParseAndEvaluate(text, result);
}

bool PlaceholderExpression::TryResolveLogicalExpression(const String& text, String& result)
{
    bool value = false;
    if (!TryResolveLogicalExpression(text, value))
    {
        return false;
    }
    result = value ? "true" : "false";
    return true;
}

String PlaceholderExpression::ResolveLogicalExpression(const String& text) const
{
    String result;
    if (!TryResolveLogicalExpression(text, result))
    {
        throw ArgumentException("Cannot parse logical expression: {0}", text);
    }
    return result;
}

} // namespace Kiv::System::Commons::Configuration
