#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogStream.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging
{

// The class logger of T, mixed in by every class that logs:
//
//     class Thread : private Loggable<Thread> { ... LogFormat(log, LogLevel::Info, "..."); };
//
// The logger is named after T's type name with "::" replaced by "." and is
// bound to the log manager when the first object of T is built (the log
// manager must exist by then). Static member functions that log before any
// object exists use GetLog(), which binds it too.
//
// The two flags only tell apart further class loggers of the same type (they
// are separate objects bound to the same log4cplus logger); everything else
// is the same for every combination.
template <class T, bool B1 = false, bool B2 = false>
class Loggable
{
public:
    static inline Internal::LogAdapter log;

    static String GetLoggerName()
    {
        return TypeName<T>().GetName().Replace("::", ".");
    }

    static Internal::LogAdapter& GetLog()
    {
        EnsureLogInitialized();
        return log;
    }

protected:
    Loggable()
    {
        EnsureLogInitialized();
    }

    Loggable(const Loggable&) = default;
    Loggable& operator=(const Loggable&) = default;
    ~Loggable() = default;

private:
    static void EnsureLogInitialized()
    {
        // The name is made only while the logger is unbound.
        if (!log.IsInitialized())
        {
            log.EnsureInitialized(GetLoggerName());
        }
    }
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
