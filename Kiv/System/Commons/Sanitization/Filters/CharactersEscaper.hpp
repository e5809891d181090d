#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Sanitization/FilterBase.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Sanitization::Filters
{

// Writes the escape text in front of each of the given characters; every
// other byte is copied.
template <class T>
class CharactersEscaper : public FilterBase<T>
{
public:
    CharactersEscaper(T name, std::vector<char> characters, T escapeText)
        : FilterBase<T>(std::move(name)), characters(std::move(characters)), escapeText(std::move(escapeText))
    {
    }

    T Apply(const T& input) const override
    {
        T output;
        output.reserve(input.size());
        for (const char c : input)
        {
            if (std::find(this->characters.begin(), this->characters.end(), c) != this->characters.end())
            {
                output += T(Kiv::String::Format("{0}{1}", this->escapeText, c));
            }
            else
            {
                output.push_back(c);
            }
        }
        return output;
    }

    const std::vector<char>& GetCharacters() const noexcept { return this->characters; }
    const T& GetEscapeText() const noexcept { return this->escapeText; }

private:
    std::vector<char> characters;
    T escapeText;
};

} // namespace Kiv::System::Commons::Sanitization::Filters
