#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <regex>
#include <string_view>
#include <vector>

namespace Kiv::Plc::Commons
{

// A variable path split into the component name (before the first "/") and
// the local name (tokens separated by ".", each a name and index infos such as
// "[3]" or a last "[1:4]"). Paths come from remote clients: every operation
// here answers bad text with false, Error or the system's own exceptions, and
// none runs a regular expression over it.
class VariableName
{
public:
    static constexpr char ComponentSeparator = '/';
    static constexpr char NameTokenSeparator = '.';
    static constexpr char IndexInfoStart = '[';
    static constexpr char IndexInfoEnd = ']';
    static constexpr char IndexInfoRangeSeparator = ':';

    // The grammar's published summary for users; the operations below use
    // hand-written scanners with the same matches.
    static const std::regex checkElementExpr;
    static const std::regex indexExpr;
    static const std::regex lastIndexExpr;

    static const VariableName Empty;

    // The bounds of one index info; a single index has two equal bounds.
    struct ArrayRange
    {
        std::int32_t lower = 0;
        std::int32_t upper = 0;
        friend bool operator==(const ArrayRange&, const ArrayRange&) = default;
    };

    class Token
    {
    public:
        Token() = default;

        // Parses one token into this one (its index infos are appended to).
        // False for text that does not parse, numbers outside 32 bits included.
        bool Parse(const String& text);
        bool Parse(const char* text);
        bool Parse(std::string_view text);
        bool Assign(const String& text) { return Parse(text); }

        const String& GetName() const noexcept { return name; }
        const std::vector<ArrayRange>& GetIndexInfos() const noexcept { return indexInfos; }
        // Whether the last index info is a range; false without index infos.
        bool IsArrayRange() const noexcept;
        std::int32_t GetArrayIndex(std::uint32_t dimension) const;
        const ArrayRange& GetArrayRange(std::uint32_t dimension) const;

        void Clear() noexcept
        {
            name.clear();
            indexInfos.clear();
        }

    private:
        String name;
        std::vector<ArrayRange> indexInfos;
    };

    class Tokenizer
    {
    public:
        enum class ParseResult : std::uint32_t
        {
            None = 0,
            Success = 1,
            Error = 2,
        };

        static constexpr std::size_t End = static_cast<std::size_t>(-1);

        Tokenizer() = default;
        explicit Tokenizer(const String& localName) : localName(localName) {}

        bool MoveNext(ParseResult& result);
        bool MoveNext()
        {
            ParseResult ignored = ParseResult::None;
            return MoveNext(ignored);
        }
        const Token& GetCurrent() const noexcept { return current; }
        void Reset(const String& name);

    private:
        std::size_t position = 0;
        String localName;
        Token current;
    };

    VariableName() = default;
    VariableName(const String& componentName, const String& localName)
        : componentName(componentName), localName(localName)
    {
    }

    static bool TryParse(const String& text, VariableName& result);
    // An empty text fails with ArgumentException.
    static VariableName Parse(const String& text);
    static bool TryParse(const String& text, String& componentName, Tokenizer& tokenizer);
    static constexpr bool IsValidNameTokenCharacter(char c) noexcept
    {
        return c != NameTokenSeparator && c != IndexInfoStart && c != IndexInfoEnd;
    }
    static String Combine(const String& base, const std::vector<String>& tokens);
    static String Append(const String& a, const String& b);

    const String& GetComponentName() const noexcept { return componentName; }
    const String& GetLocalName() const noexcept { return localName; }

    VariableName& AppendToken(const String& token);
    VariableName GetParent() const;
    String GetLastVariableToken() const;
    // The names of the first count tokens, without index infos. A first token
    // that does not parse fails with InvalidOperationException.
    String GetPartialLocalName(std::uint32_t count) const;
    bool HasArrayIndexInfos() const;
    String GetVariableNameWithoutIndex() const;
    String GetFullVariableNameWithoutIndex() const;

    // Where the trailing run of index infos begins (the leftmost match of
    // lastIndexExpr), or npos when the text does not end with one.
    static std::size_t FindTrailingIndexInfos(const char* text, std::size_t length) noexcept;

private:
    String componentName;
    String localName;
};

} // namespace Kiv::Plc::Commons
