#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace Kiv::System::Rsc::Services
{

// A zero-terminated UTF-8 string in a buffer of exactly N bytes (the terminator
// included, so at most N - 1 characters), as remote signatures carry it. A
// longer input is refused before it can reach the wire; the string then keeps
// its previous content.
template <std::size_t N>
class RscString
{
    static_assert(N >= 1, "an RscString holds at least its terminator");

public:
    static constexpr std::size_t Capacity = N;

    RscString() noexcept { buffer[0] = '\0'; }
    RscString(const char* text) : RscString() { Assign(text); }
    RscString(const String& text) : RscString() { Assign(text); }
    RscString(const RscString&) = default;
    RscString& operator=(const RscString&) = default;

    RscString& operator=(const char* text)
    {
        Assign(text);
        return *this;
    }
    RscString& operator=(const String& text)
    {
        Assign(text);
        return *this;
    }

    const char* CStr() const noexcept { return buffer; }
    // The buffer of N bytes, for readers that fill it in place.
    char* GetBuffer() noexcept { return buffer; }
    std::size_t GetLength() const noexcept { return ::strnlen(buffer, N); }
    bool IsEmpty() const noexcept { return buffer[0] == '\0'; }

    String ToString() const { return String(buffer, GetLength()); }
    operator String() const { return ToString(); }

    friend bool operator==(const RscString& a, const RscString& b) noexcept
    {
        return std::string_view(a.buffer, a.GetLength()) == std::string_view(b.buffer, b.GetLength());
    }
    friend bool operator==(const RscString& a, const char* b) noexcept
    {
        return b != nullptr && std::string_view(a.buffer, a.GetLength()) == std::string_view(b);
    }
    friend bool operator==(const RscString& a, const String& b) noexcept
    {
        return std::string_view(a.buffer, a.GetLength()) == std::string_view(b.GetStdString());
    }

private:
    void Assign(const char* text)
    {
        if (text == nullptr)
        {
            throw Kiv::System::Commons::ArgumentNullException(
                Kiv::System::Commons::ArgumentNullException::defaultMessage, "arg");
        }
        Assign(text, ::strnlen(text, N));
    }
    void Assign(const String& text) { Assign(text.c_str(), text.size()); }
    void Assign(const char* text, std::size_t length)
    {
        if (length >= N)
        {
            throw Kiv::System::Commons::ArgumentException::Create("arg", String(text), "Input string is too long");
        }
        std::memmove(buffer, text, length);
        buffer[length] = '\0';
    }

    char buffer[N];
};

} // namespace Kiv::System::Rsc::Services
