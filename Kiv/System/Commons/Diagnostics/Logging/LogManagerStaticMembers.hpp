#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogInfo.hpp"

namespace Kiv::System::Commons::Diagnostics::Logging
{

// The append event of the process's log manager, kept in the AppDomain so
// that every library of the process sees the same subscribers. It has no lock
// of its own: the log manager's mutex guards it.
class LogManagerStaticMembers : public Kiv::AppDomainSingleton<LogManagerStaticMembers>
{
public:
    using AppendEvent = Kiv::Event<void(const LogInfo&)>;

    ~LogManagerStaticMembers() = default;

    AppendEvent& GetAppendEvent() noexcept
    {
        return this->appendEvent;
    }

private:
    friend class Kiv::AppDomainSingleton<LogManagerStaticMembers>;

    LogManagerStaticMembers() = default;

    AppendEvent appendEvent;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
