#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <type_traits>

namespace Kiv
{

class Exception;

namespace Impl
{
// A single argument that is itself an exception is meant as the inner exception,
// never as a value to format: keeps Exception("text", inner) from silently
// dropping the inner exception into an unused format argument.
template <class... Args>
inline constexpr bool IsInnerExceptionArgument = false;
template <class Arg>
inline constexpr bool IsInnerExceptionArgument<Arg> = std::is_base_of_v<Exception, std::remove_cvref_t<Arg>>;
} // namespace Impl

// The root of every exception of the system. It does not derive from
// std::exception on purpose: a handler for standard exceptions must not catch it.
// An exception is never changed after construction, so it and its clones (which
// share the inner exception) may be handed between threads.
class Exception
{
public:
    // The message is taken as it is.
    explicit Exception(const String& message);
    explicit Exception(String&& message) noexcept;
    // The inner exception is stored as inner.Clone(), so it keeps its most
    // derived class.
    Exception(const String& message, const Exception& inner);
    // The message is String::Format(format, args...); a format error leaves the
    // constructor as the root Kiv::Exception of the format-error handler. The
    // format always goes through the formatter, also without arguments.
    template <class... Args>
        requires(!Impl::IsInnerExceptionArgument<Args...>)
    explicit Exception(const char* format, const Args&... args) : message(String::Format(format, args...))
    {
    }

    Exception(const Exception&) = default;
    Exception(Exception&&) noexcept = default;
    Exception& operator=(const Exception&) = default;
    Exception& operator=(Exception&&) noexcept = default;

    virtual ~Exception();

    // A new exception of the same class with the same content; the inner
    // exception is shared, not copied.
    virtual std::shared_ptr<Exception> Clone() const;

    // The text form: three blanks per indent level, "message (type name)" and,
    // when asked for, the chain of inner exceptions below it.
    virtual String Format(std::int32_t indentLevel, bool includeInnerExceptions) const;

    // 0 for the root; every derived class returns its own code.
    virtual std::int32_t GetTypeCodeInternal() const;

    // Format(0, true) through the virtual slot.
    String ToString() const;

    const String& GetMessage() const noexcept { return message; }
    const std::shared_ptr<Exception>& GetInnerException() const noexcept { return innerException; }

private:
    String message;
    std::shared_ptr<Exception> innerException;
};

// Writes ToString().
std::ostream& operator<<(std::ostream& os, const Exception& exception);

} // namespace Kiv

// An exception given to String::Format prints its ToString().
template <class T>
struct fmt::formatter<T, char, std::enable_if_t<std::is_base_of_v<Kiv::Exception, T>>>
    : fmt::formatter<fmt::string_view, char>
{
    template <class FormatContext>
    auto format(const Kiv::Exception& exception, FormatContext& ctx) const
    {
        const Kiv::String text = exception.ToString();
        return fmt::formatter<fmt::string_view, char>::format(fmt::string_view(text.data(), text.size()), ctx);
    }
};
