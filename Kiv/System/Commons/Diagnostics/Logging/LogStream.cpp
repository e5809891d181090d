#include "Kiv/System/Commons/Diagnostics/Logging/LogStream.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/NullStringStream.hpp"

#include <string>

namespace Kiv::System::Commons::Diagnostics::Logging
{

LogStream LogStream::Null(LogLevel::Off, &Internal::NullStringStream::Instance, nullptr);

LogStream::LogStream(LogLevel level, std::ostream* stream, Internal::LogAdapter* adapter) noexcept
    : level(level), stream(stream), adapter(adapter)
{
}

LogStream::LogStream(Internal::LogAdapter& adapter, LogLevel level)
    : LogStream(LogLevel::Off, &Internal::NullStringStream::Instance, nullptr)
{
    if (adapter.GetLogLevel() >= level)
    {
        this->level = level;
        this->stream = &this->text.emplace();
        this->adapter = &adapter;
    }
}

LogStream::LogStream(LogStream&& other) noexcept
    : LogStream(other.level, &Internal::NullStringStream::Instance, other.adapter)
{
    if (other.text.has_value())
    {
        this->stream = &this->text.emplace(std::move(*other.text));
    }
    this->pending = other.pending;
    other.Disable();
}

LogStream::~LogStream()
{
    try
    {
        this->Flush();
    }
    catch (...)
    {
    }
}

LogStream& LogStream::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    if (this->adapter != nullptr)
    {
        *this->stream << manipulator;
        this->pending = true;
    }
    return *this;
}

LogStream& LogStream::operator<<(std::ios_base& (*manipulator)(std::ios_base&))
{
    if (this->adapter != nullptr)
    {
        *this->stream << manipulator;
    }
    return *this;
}

void LogStream::Flush()
{
    if (this->adapter == nullptr || !this->pending)
    {
        return;
    }
    const std::string message = this->text->str();
    // Emptied before logging, so a message is never logged twice, also when
    // logging fails.
    this->text->str(std::string());
    this->text->clear();
    this->pending = false;
    this->adapter->Log(this->level, message);
}

void LogStream::Disable() noexcept
{
    this->level = LogLevel::Off;
    this->stream = &Internal::NullStringStream::Instance;
    this->adapter = nullptr;
    this->pending = false;
    this->text.reset();
}

} // namespace Kiv::System::Commons::Diagnostics::Logging
