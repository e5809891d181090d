#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

namespace Kiv::System::Nm
{

// A notification name registered for the lifetime of an object. T is the
// registration class that derives it; that class calls Dispose from its own
// destructor, while its DisposeImpl can still run.
template <class T>
class NotificationRegistrationBase : private Kiv::System::Commons::Diagnostics::Logging::Loggable<NotificationRegistrationBase<T>>
{
    using Logging = Kiv::System::Commons::Diagnostics::Logging::Loggable<NotificationRegistrationBase<T>>;

public:
    NotificationRegistrationBase(const NotificationRegistrationBase&) = delete;
    NotificationRegistrationBase& operator=(const NotificationRegistrationBase&) = delete;
    virtual ~NotificationRegistrationBase() = default;

    virtual NotificationNameId GetNotificationNameId() const = 0;

    // Unregisters; a failure is logged, never passed on (it runs in destructors).
    void Dispose() noexcept
    {
        using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        try
        {
            DisposeImpl();
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(Logging::GetLog(), LogLevel::Error, "Caught exception while unregistering notificationName={}: {}",
                notificationName, e.GetMessage());
        }
        catch (...)
        {
            LogFormat(Logging::GetLog(), LogLevel::Error, "Caught exception while unregistering notificationName={}",
                notificationName);
        }
    }

    const String& GetNotificationName() const noexcept { return notificationName; }
    const String& GetSenderName() const noexcept { return senderName; }
    Severity GetSeverity() const noexcept { return severity; }

protected:
    NotificationRegistrationBase(const String& notificationName, const String& senderName, Severity severity)
        : notificationName(notificationName), senderName(senderName), severity(severity)
    {
    }

    virtual void DisposeImpl() = 0;

private:
    String notificationName;
    String senderName;
    Severity severity;
};

} // namespace Kiv::System::Nm
