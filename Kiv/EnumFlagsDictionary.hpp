#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <initializer_list>
#include <istream>
#include <locale>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Name tables of flag enumerations: a value is written as the name of an
// exactly matching entry, else as the names of the entries whose bits it
// contains, joined by the separator character; a text is parsed as pieces
// split at the separator, "," and ";".
//
// An enumeration declares GetEnumFlagsDictionary(E) next to itself, as
// GetEnumDictionary for plain enumerations (see EnumDictionary.hpp).

namespace Kiv
{

template <class E, char Separator>
class EnumFlagsDictionary : public EnumDictionaryBase<E>
{
    using Underlying = std::make_unsigned_t<std::underlying_type_t<E>>;

public:
    using EnumDictionaryBase<E>::EnumDictionaryBase;

    // valueMask: bits that hold one value rather than flags (a state number in
    // the low bits, say). An entry with bits in it is taken only when the
    // masked value equals it; every other entry is a flag.
    EnumFlagsDictionary(const char* unknownValueText, Underlying valueMask,
        std::initializer_list<std::pair<E, const char*>> pairs)
        : EnumDictionaryBase<E>(unknownValueText, pairs), valueMask(valueMask)
    {
    }

    Underlying GetValueMask() const noexcept { return valueMask; }

    // The text of a value and whether every bit of it has a name; bits
    // without a name give "0x" and at least two upper-case hexadecimal digits.
    bool TryGetText(E value, String& text) const
    {
        const char* name = nullptr;
        if (this->TryGetName(value, name) && name != nullptr)
        {
            text = name;
            return true;
        }
        const Underlying bits = static_cast<Underlying>(value);
        Underlying covered = 0;
        std::string joined;
        for (const auto& entry : this->GetEntries())
        {
            const Underlying entryBits = static_cast<Underlying>(entry.first);
            const bool taken = (entryBits & valueMask) != 0 ? (bits & valueMask) == entryBits
                                                            : (bits & entryBits) == entryBits;
            if (entryBits != 0 && entry.second != nullptr && taken)
            {
                if (!joined.empty())
                {
                    joined.push_back(Separator);
                }
                joined.append(entry.second);
                covered |= entryBits;
            }
        }
        if (covered != bits)
        {
            text = String::Format("0x{:02X}", static_cast<std::uint64_t>(bits));
            return false;
        }
        text = String(std::move(joined));
        return true;
    }

    std::ostream& WriteEnumString(std::ostream& os, E value) const
    {
        String text;
        const bool complete = TryGetText(value, text);
        os << text.GetStdString();
        if (!complete)
        {
            os.setstate(std::ios_base::failbit);
        }
        return os;
    }

    // No piece (empty text, only separators or blanks) gives 0; one unknown
    // piece fails the whole parse and leaves value unchanged.
    bool TryParse(std::string_view text, E& value) const
    {
        Underlying result = 0;
        std::size_t start = 0;
        while (start <= text.size())
        {
            std::size_t end = start;
            while (end < text.size() && !IsSeparator(text[end]))
            {
                ++end;
            }
            std::string_view piece = Trim(text.substr(start, end - start));
            if (!piece.empty())
            {
                E pieceValue{};
                const std::string name(piece);
                if (!this->TryGetValue(name.c_str(), pieceValue))
                {
                    return false;
                }
                result |= static_cast<Underlying>(pieceValue);
            }
            start = end + 1;
        }
        value = static_cast<E>(result);
        return true;
    }

    // Reads the rest of the line.
    std::istream& ReadEnumString(std::istream& is, E& value) const
    {
        std::string line;
        if (!std::getline(is, line))
        {
            return is;
        }
        if (!TryParse(line, value))
        {
            is.setstate(std::ios_base::failbit);
        }
        return is;
    }

private:
    Underlying valueMask = 0;

    static bool IsSeparator(char c) noexcept { return c == Separator || c == ',' || c == ';'; }

    static std::string_view Trim(std::string_view piece)
    {
        const std::locale& classic = std::locale::classic();
        while (!piece.empty() && std::isspace(piece.front(), classic))
        {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && std::isspace(piece.back(), classic))
        {
            piece.remove_suffix(1);
        }
        return piece;
    }
};

} // namespace Kiv
