#pragma once

#include "Kiv/System/Core/Impl/BasicStringFormatExceptionHandler.hpp"

#include <fmt/format.h>

#include <compare>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Kiv
{

// The system's text type. It wraps exactly one standard string and forwards the
// standard string's operations (with their names), so code written against
// std::string reads the same; it adds the shared Empty value and Format.
template <class CharT>
class BasicString
{
public:
    using StdString = std::basic_string<CharT>;
    using StringView = std::basic_string_view<CharT>;
    using value_type = CharT;
    using traits_type = typename StdString::traits_type;
    using allocator_type = typename StdString::allocator_type;
    using size_type = typename StdString::size_type;
    using difference_type = typename StdString::difference_type;
    using reference = typename StdString::reference;
    using const_reference = typename StdString::const_reference;
    using pointer = typename StdString::pointer;
    using const_pointer = typename StdString::const_pointer;
    using iterator = typename StdString::iterator;
    using const_iterator = typename StdString::const_iterator;
    using reverse_iterator = typename StdString::reverse_iterator;
    using const_reverse_iterator = typename StdString::const_reverse_iterator;

    static constexpr size_type npos = StdString::npos;

    // One empty String for the whole process (a template static: every library
    // refers to the same object).
    static const BasicString Empty;

public:
    BasicString() = default;
    BasicString(const CharT* text) : value(text) {}
    BasicString(const CharT* text, size_type count) : value(text, count) {}
    BasicString(size_type count, CharT c) : value(count, c) {}
    BasicString(const StdString& text) : value(text) {}
    BasicString(StdString&& text) noexcept : value(std::move(text)) {}
    explicit BasicString(StringView text) : value(text) {}
    BasicString(std::initializer_list<CharT> chars) : value(chars) {}
    template <class InputIt>
        requires(!std::is_integral_v<InputIt>)
    BasicString(InputIt first, InputIt last) : value(first, last)
    {
    }
    BasicString(std::nullptr_t) = delete;

    BasicString(const BasicString&) = default;
    BasicString(BasicString&&) noexcept = default;
    BasicString& operator=(const BasicString&) = default;
    BasicString& operator=(BasicString&&) noexcept = default;
    ~BasicString() = default;

    BasicString& operator=(const CharT* text)
    {
        value = text;
        return *this;
    }
    BasicString& operator=(const StdString& text)
    {
        value = text;
        return *this;
    }
    BasicString& operator=(StdString&& text) noexcept
    {
        value = std::move(text);
        return *this;
    }
    BasicString& operator=(CharT c)
    {
        value = c;
        return *this;
    }

public: // conversions
    operator const StdString&() const noexcept { return value; }
    operator StringView() const noexcept { return value; }
    const StdString& GetStdString() const noexcept { return value; }
    StdString& GetStdString() noexcept { return value; }
    const CharT* CStr() const noexcept { return value.c_str(); }

public: // the standard string's operations
    const CharT* c_str() const noexcept { return value.c_str(); }
    const CharT* data() const noexcept { return value.data(); }
    CharT* data() noexcept { return value.data(); }
    size_type size() const noexcept { return value.size(); }
    size_type length() const noexcept { return value.length(); }
    size_type max_size() const noexcept { return value.max_size(); }
    size_type capacity() const noexcept { return value.capacity(); }
    bool empty() const noexcept { return value.empty(); }
    void reserve(size_type n) { value.reserve(n); }
    void shrink_to_fit() { value.shrink_to_fit(); }
    void clear() noexcept { value.clear(); }
    void resize(size_type n) { value.resize(n); }
    void resize(size_type n, CharT c) { value.resize(n, c); }
    void push_back(CharT c) { value.push_back(c); }
    void pop_back() { value.pop_back(); }
    void swap(BasicString& other) noexcept { value.swap(other.value); }

    reference operator[](size_type i) { return value[i]; }
    const_reference operator[](size_type i) const { return value[i]; }
    reference at(size_type i) { return value.at(i); }
    const_reference at(size_type i) const { return value.at(i); }
    reference front() { return value.front(); }
    const_reference front() const { return value.front(); }
    reference back() { return value.back(); }
    const_reference back() const { return value.back(); }

    iterator begin() noexcept { return value.begin(); }
    const_iterator begin() const noexcept { return value.begin(); }
    const_iterator cbegin() const noexcept { return value.cbegin(); }
    iterator end() noexcept { return value.end(); }
    const_iterator end() const noexcept { return value.end(); }
    const_iterator cend() const noexcept { return value.cend(); }
    reverse_iterator rbegin() noexcept { return value.rbegin(); }
    const_reverse_iterator rbegin() const noexcept { return value.rbegin(); }
    reverse_iterator rend() noexcept { return value.rend(); }
    const_reverse_iterator rend() const noexcept { return value.rend(); }

    BasicString substr(size_type pos = 0, size_type count = npos) const { return BasicString(value.substr(pos, count)); }

    // Mutators forward every overload of the standard string; a String argument
    // is handed over as its standard string, a returned standard string
    // reference becomes this String.
    template <class... Args>
    decltype(auto) append(Args&&... args)
    {
        return Rewrap(value.append(Unwrap(std::forward<Args>(args))...));
    }
    template <class... Args>
    decltype(auto) assign(Args&&... args)
    {
        return Rewrap(value.assign(Unwrap(std::forward<Args>(args))...));
    }
    template <class... Args>
    decltype(auto) insert(Args&&... args)
    {
        return Rewrap(value.insert(Unwrap(std::forward<Args>(args))...));
    }
    template <class... Args>
    decltype(auto) erase(Args&&... args)
    {
        return Rewrap(value.erase(Unwrap(std::forward<Args>(args))...));
    }
    template <class... Args>
    decltype(auto) replace(Args&&... args)
    {
        return Rewrap(value.replace(Unwrap(std::forward<Args>(args))...));
    }

    template <class... Args>
    size_type find(Args&&... args) const
    {
        return value.find(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    size_type rfind(Args&&... args) const
    {
        return value.rfind(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    size_type find_first_of(Args&&... args) const
    {
        return value.find_first_of(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    size_type find_last_of(Args&&... args) const
    {
        return value.find_last_of(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    size_type find_first_not_of(Args&&... args) const
    {
        return value.find_first_not_of(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    size_type find_last_not_of(Args&&... args) const
    {
        return value.find_last_not_of(Unwrap(std::forward<Args>(args))...);
    }
    template <class... Args>
    int compare(Args&&... args) const
    {
        return value.compare(Unwrap(std::forward<Args>(args))...);
    }
    bool starts_with(StringView text) const noexcept { return StringView(value).starts_with(text); }
    bool starts_with(CharT c) const noexcept { return value.starts_with(c); }
    bool ends_with(StringView text) const noexcept { return StringView(value).ends_with(text); }
    bool ends_with(CharT c) const noexcept { return value.ends_with(c); }

    template <class T>
    BasicString& operator+=(T&& text)
    {
        value += Unwrap(std::forward<T>(text));
        return *this;
    }
    BasicString& operator+=(std::initializer_list<CharT> chars)
    {
        value += chars;
        return *this;
    }

public: // short forms used across the code base
    size_type Length() const noexcept { return value.length(); }
    bool IsEmpty() const noexcept { return value.empty(); }
    bool StartsWith(StringView text) const noexcept { return StringView(value).starts_with(text); }
    bool EndsWith(StringView text) const noexcept { return StringView(value).ends_with(text); }
    bool Contains(StringView text) const noexcept { return value.find(text) != npos; }

    // A copy in which every occurrence of oldText is replaced by newText,
    // scanning from the left and going on after each replacement (so text that
    // a replacement inserts is never replaced again). An empty oldText matches
    // nothing.
    BasicString Replace(StringView oldText, StringView newText) const
    {
        if (oldText.empty())
        {
            return *this;
        }
        StdString result;
        result.reserve(value.size());
        size_type from = 0;
        for (size_type at = value.find(oldText); at != npos; at = value.find(oldText, from))
        {
            result.append(value, from, at - from);
            result.append(newText);
            from = at + oldText.size();
        }
        result.append(value, from, npos);
        return BasicString(std::move(result));
    }

public: // formatting
    // Fills the placeholders of the {fmt} syntax ("{0}", "{}", "{0:d}", ...) at
    // run time. A format error never yields a partial result: it ends in the
    // Kiv::Exception of BasicStringFormatExceptionHandler.
    template <class... Args>
        requires std::is_same_v<CharT, char>
    [[nodiscard]] static BasicString Format(const CharT* format, const Args&... args)
    {
        if (format == nullptr)
        {
            System::Core::Impl::BasicStringFormatExceptionHandler::Invoke("", "format string is null");
        }
        return VFormat(StringView(format), fmt::make_format_args(args...));
    }
    template <class... Args>
        requires std::is_same_v<CharT, char>
    [[nodiscard]] static BasicString Format(const BasicString& format, const Args&... args)
    {
        return VFormat(StringView(format.value), fmt::make_format_args(args...));
    }
    template <class... Args>
        requires std::is_same_v<CharT, char>
    [[nodiscard]] static BasicString Format(const StdString& format, const Args&... args)
    {
        return VFormat(StringView(format), fmt::make_format_args(args...));
    }
    template <class... Args>
        requires std::is_same_v<CharT, char>
    [[nodiscard]] static BasicString Format(StringView format, const Args&... args)
    {
        return VFormat(format, fmt::make_format_args(args...));
    }

    [[nodiscard]] static BasicString VFormat(StringView format, fmt::format_args args)
        requires std::is_same_v<CharT, char>
    {
        try
        {
            return BasicString(fmt::vformat(fmt::string_view(format.data(), format.size()), args));
        }
        catch (const std::bad_alloc&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            System::Core::Impl::BasicStringFormatExceptionHandler::Invoke(StdString(format).c_str(), e.what());
        }
    }

public: // comparison and concatenation
    friend bool operator==(const BasicString& a, const BasicString& b) noexcept { return a.value == b.value; }
    friend auto operator<=>(const BasicString& a, const BasicString& b) noexcept { return a.value <=> b.value; }
    friend bool operator==(const BasicString& a, const CharT* b) { return a.value == b; }
    friend auto operator<=>(const BasicString& a, const CharT* b) { return a.value <=> b; }
    friend bool operator==(const BasicString& a, const StdString& b) noexcept { return a.value == b; }
    friend auto operator<=>(const BasicString& a, const StdString& b) noexcept { return a.value <=> b; }
    friend bool operator==(const BasicString& a, StringView b) noexcept { return StringView(a.value) == b; }
    friend auto operator<=>(const BasicString& a, StringView b) noexcept { return StringView(a.value) <=> b; }

    friend BasicString operator+(const BasicString& a, const BasicString& b) { return BasicString(a.value + b.value); }
    friend BasicString operator+(BasicString&& a, const BasicString& b) { return BasicString(std::move(a.value) + b.value); }
    friend BasicString operator+(const BasicString& a, const CharT* b) { return BasicString(a.value + b); }
    friend BasicString operator+(BasicString&& a, const CharT* b) { return BasicString(std::move(a.value) + b); }
    friend BasicString operator+(const CharT* a, const BasicString& b) { return BasicString(a + b.value); }
    friend BasicString operator+(const BasicString& a, CharT b) { return BasicString(a.value + b); }
    friend BasicString operator+(BasicString&& a, CharT b) { return BasicString(std::move(a.value) + b); }
    friend BasicString operator+(CharT a, const BasicString& b) { return BasicString(a + b.value); }

    friend std::basic_ostream<CharT>& operator<<(std::basic_ostream<CharT>& os, const BasicString& text)
    {
        return os << text.value;
    }
    friend std::basic_istream<CharT>& operator>>(std::basic_istream<CharT>& is, BasicString& text)
    {
        return is >> text.value;
    }

private:
    static const StdString& Unwrap(const BasicString& text) noexcept { return text.value; }
    static StdString& Unwrap(BasicString& text) noexcept { return text.value; }
    static StdString&& Unwrap(BasicString&& text) noexcept { return std::move(text.value); }
    template <class T>
    static T&& Unwrap(T&& other) noexcept
    {
        return std::forward<T>(other);
    }

    template <class R>
    decltype(auto) Rewrap(R&& result)
    {
        if constexpr (std::is_same_v<R, StdString&>)
        {
            return (*this);
        }
        else
        {
            return std::remove_cvref_t<R>(std::forward<R>(result));
        }
    }

private:
    StdString value;
};

template <class CharT>
const BasicString<CharT> BasicString<CharT>::Empty{};

using String = BasicString<char>;

} // namespace Kiv

template <class CharT>
struct std::hash<Kiv::BasicString<CharT>>
{
    std::size_t operator()(const Kiv::BasicString<CharT>& text) const noexcept
    {
        return std::hash<std::basic_string<CharT>>{}(text.GetStdString());
    }
};

// Format specifications ("{:>10}") apply to the text.
template <class CharT>
struct fmt::formatter<Kiv::BasicString<CharT>, CharT> : fmt::formatter<fmt::basic_string_view<CharT>, CharT>
{
    template <class FormatContext>
    auto format(const Kiv::BasicString<CharT>& text, FormatContext& ctx) const
    {
        return fmt::formatter<fmt::basic_string_view<CharT>, CharT>::format(
            fmt::basic_string_view<CharT>(text.data(), text.size()), ctx);
    }
};
