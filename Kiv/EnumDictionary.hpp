#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <fmt/format.h>

#include <concepts>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

// Name tables of enumerations.
//
// An enumeration declares its table once, by an accessor found through
// argument-dependent lookup, next to the enumeration:
//
//     namespace Kiv::System::Ve
//     {
//     enum class ServiceType : std::uint32_t { Process = 0, ..., Timer = 9, ... };
//
//     // ServiceType.cpp:
//     //     const Kiv::EnumDictionary<ServiceType>& GetEnumDictionary(ServiceType)
//     //     {
//     //         static const Kiv::EnumDictionary<ServiceType> dictionary(
//     //             "", {{ServiceType::Process, "Process"}, {ServiceType::Timer, "Timer"}});
//     //         return dictionary;
//     //     }
//     const Kiv::EnumDictionary<ServiceType>& GetEnumDictionary(ServiceType);
//
//     KIV_ENUM_STREAM_OPERATORS(ServiceType) // operator<< and operator>>
//     }
//
// (or declare the two operators and define them with Kiv::WriteEnumString and
// Kiv::ReadEnumString). The table is then built on first use, under the
// thread-safe initialisation of function-local statics, and Kiv::GetEnumString,
// Kiv::TryGetEnumValue, Kiv::Enum<E> and String::Format (which prints the name)
// work for the enumeration.

namespace Kiv
{

// The table itself: an ordered map from value to name. Names are stored, not
// copied (they are literals). When a value occurs twice the first pair wins.
template <class E>
class EnumDictionaryBase
{
    static_assert(std::is_enum_v<E>, "a name table belongs to an enumeration");

public:
    using Entries = std::map<E, const char*>;

    // unknownValueText: written for a value without an entry; when empty, such
    // a value is written as its decimal number.
    EnumDictionaryBase(const char* unknownValueText, std::initializer_list<std::pair<E, const char*>> pairs)
        : unknownValueText(unknownValueText != nullptr ? unknownValueText : "")
    {
        for (const auto& pair : pairs)
        {
            entries.emplace(pair.first, pair.second);
        }
    }

    const String& GetUnknownValueText() const noexcept { return unknownValueText; }
    const Entries& GetEntries() const noexcept { return entries; }

    // True when the value has an entry; name receives the stored pointer,
    // which may be null.
    bool TryGetName(E value, const char*& name) const noexcept
    {
        const auto position = entries.find(value);
        if (position == entries.end())
        {
            return false;
        }
        name = position->second;
        return true;
    }

    // The first value, in ascending order, whose name equals the text exactly
    // (byte-wise, case-sensitive); value is left unchanged when none does.
    bool TryGetValue(const char* name, E& value) const noexcept
    {
        if (name == nullptr)
        {
            return false;
        }
        for (const auto& entry : entries)
        {
            if (entry.second != nullptr && std::strcmp(entry.second, name) == 0)
            {
                value = entry.first;
                return true;
            }
        }
        return false;
    }

    // The value as a decimal number, independent of the stream's base.
    static String ToNumberString(E value)
    {
        return String::Format("{:d}", +static_cast<std::underlying_type_t<E>>(value));
    }

private:
    String unknownValueText;
    Entries entries;
};

template <class E>
class EnumDictionary : public EnumDictionaryBase<E>
{
public:
    using EnumDictionaryBase<E>::EnumDictionaryBase;

    // Writes the value's name. A value whose entry holds no name sets badbit;
    // a value without an entry writes the unknown-value text, or its decimal
    // number when that text is empty, and sets failbit.
    std::ostream& WriteEnumString(std::ostream& os, E value) const
    {
        const char* name = nullptr;
        if (this->TryGetName(value, name))
        {
            if (name == nullptr)
            {
                os.setstate(std::ios_base::badbit);
                return os;
            }
            return os << name;
        }
        if (this->GetUnknownValueText().IsEmpty())
        {
            os << EnumDictionaryBase<E>::ToNumberString(value);
        }
        else
        {
            os << this->GetUnknownValueText();
        }
        os.setstate(std::ios_base::failbit);
        return os;
    }

    // Reads one whitespace-delimited word and takes the value whose name
    // equals it; an unknown word sets failbit and leaves the value unchanged.
    std::istream& ReadEnumString(std::istream& is, E& value) const
    {
        std::string word;
        if (!(is >> word))
        {
            return is;
        }
        if (!this->TryGetValue(word.c_str(), value))
        {
            is.setstate(std::ios_base::failbit);
        }
        return is;
    }

    // The text that WriteEnumString writes, without the stream state.
    String GetText(E value) const
    {
        const char* name = nullptr;
        if (this->TryGetName(value, name))
        {
            return name != nullptr ? String(name) : String();
        }
        return this->GetUnknownValueText().IsEmpty() ? EnumDictionaryBase<E>::ToNumberString(value)
                                                     : this->GetUnknownValueText();
    }
};

// True for an enumeration whose namespace declares its name table accessor
// GetEnumDictionary(E).
template <class E>
concept HasEnumDictionary = std::is_enum_v<E> && requires(E value) {
    { GetEnumDictionary(value) } -> std::same_as<const EnumDictionary<E>&>;
};

template <HasEnumDictionary E>
const EnumDictionary<E>& GetEnumDictionaryOf()
{
    return GetEnumDictionary(E{});
}

template <HasEnumDictionary E>
std::ostream& WriteEnumString(std::ostream& os, E value)
{
    return GetEnumDictionaryOf<E>().WriteEnumString(os, value);
}

template <HasEnumDictionary E>
std::istream& ReadEnumString(std::istream& is, E& value)
{
    return GetEnumDictionaryOf<E>().ReadEnumString(is, value);
}

// The name owned by the table; throws Kiv::Exception for a value without one.
template <HasEnumDictionary E>
const char* GetEnumString(E value)
{
    const char* name = nullptr;
    if (!GetEnumDictionaryOf<E>().TryGetName(value, name) || name == nullptr)
    {
        throw Exception("Could not find enum string of enum '{}' for value '{}'.", TypeName<E>(),
            EnumDictionaryBase<E>::ToNumberString(value));
    }
    return name;
}

// Exact lookup of a name; false (value unchanged) when no entry has it.
template <HasEnumDictionary E>
bool TryGetEnumValue(const char* name, E& value)
{
    return GetEnumDictionaryOf<E>().TryGetValue(name, value);
}

} // namespace Kiv

// Defines operator<< and operator>> of an enumeration with a name table in the
// enumeration's namespace, where argument-dependent lookup finds them.
#define KIV_ENUM_STREAM_OPERATORS(EnumType)                                                                      \
    inline std::ostream& operator<<(std::ostream& os, EnumType value) { return ::Kiv::WriteEnumString(os, value); } \
    inline std::istream& operator>>(std::istream& is, EnumType& value) { return ::Kiv::ReadEnumString(is, value); }

// String::Format prints the name (as the stream output does, but without the
// stream's failure for a value without a name), and format specifications
// apply to that text.
template <class E>
struct fmt::formatter<E, char, std::enable_if_t<Kiv::HasEnumDictionary<E>>> : fmt::formatter<fmt::string_view, char>
{
    template <class FormatContext>
    auto format(E value, FormatContext& ctx) const
    {
        const Kiv::String text = Kiv::GetEnumDictionaryOf<E>().GetText(value);
        return fmt::formatter<fmt::string_view, char>::format(fmt::string_view(text.data(), text.size()), ctx);
    }
};
