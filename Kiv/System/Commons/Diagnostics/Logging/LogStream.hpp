#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <ios>
#include <optional>
#include <ostream>
#include <sstream>

namespace Kiv::System::Commons::Diagnostics::Logging
{

namespace Internal
{
class LogAdapter;
}

// Stream-style logging:
//
//     LogStream(log, LogLevel::Debug) << "value " << value;
//
// The level is tested once, when the stream is built; a stream whose level is
// not enabled discards what is written without formatting it. The message is
// logged when the stream is flushed or destroyed.
//
// Each enabled stream has a text of its own, so any number of threads may log
// through streams of one adapter at once; one stream belongs to one thread.
class LogStream
{
public:
    // Level Off, the null stream, no adapter.
    static LogStream Null;

public:
    // Enabled when the adapter's level is at least the given one, otherwise
    // like Null. An enabled stream starts from an empty text.
    LogStream(Internal::LogAdapter& adapter, LogLevel level);
    LogStream(LogStream&& other) noexcept;
    // Flushes; a failure of logging is dropped here, since it cannot leave a
    // destructor (Flush itself passes it on).
    ~LogStream();

    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;
    LogStream& operator=(LogStream&&) = delete;

    template <class T>
    LogStream& operator<<(const T& value)
    {
        if (this->adapter != nullptr)
        {
            *this->stream << value;
            this->pending = true;
        }
        return *this;
    }

    LogStream& operator<<(std::ostream& (*manipulator)(std::ostream&));
    LogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&));

    // Logs the text written since the last flush, if any, and empties the
    // text and the stream's state flags for the next message. Without an
    // adapter it does nothing: the null stream stays bad.
    void Flush();

    LogLevel GetLevel() const noexcept
    {
        return this->level;
    }

    bool IsEnabled() const noexcept
    {
        return this->adapter != nullptr;
    }

private:
    LogStream(LogLevel level, std::ostream* stream, Internal::LogAdapter* adapter) noexcept;

    void Disable() noexcept;

private:
    LogLevel level;
    // The text of an enabled stream, or the null stream.
    std::ostream* stream;
    Internal::LogAdapter* adapter;
    bool pending = false;
    // Made only for an enabled stream: a disabled one costs no allocation.
    std::optional<std::ostringstream> text;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
