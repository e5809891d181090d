#include "Kiv/System/Acf/Internal/Sm/SystemManagerNotifications.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/NmPayload/Acf/SystemManagerStatePayload.hpp"
#include "Kiv/System/NmPayload/Acf/SystemStartupPayload.hpp"

namespace Kiv::System::Acf::Internal::Sm
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using NmPayload::Acf::SystemManagerState;
using NmPayload::Acf::SystemManagerStatePayload;
using NmPayload::Acf::SystemStartupPayload;

class SystemManagerNotifications::Impl
{
public:
    Impl()
        : stateRegistration(String(notificationNamePrefix) + "StateChanged", senderName, Nm::Severity::Info,
              Kiv::AppDomainSingleton<Nm::NotificationManager>::GetInstance())
    {
    }

    Nm::NotificationRegistration<SystemManagerStatePayload> stateRegistration;
};

SystemManagerNotifications::SystemManagerNotifications() : impl(std::make_unique<Impl>())
{
}

SystemManagerNotifications::~SystemManagerNotifications()
{
    this->impl->stateRegistration.Dispose();
}

void SystemManagerNotifications::SendStateNotification(SystemManagerState state, bool error, bool warning) const
{
    LogFormat(log, LogLevel::Info, "System state {0} (error: {1}, warning: {2}).", state, error, warning);
    (void)this->impl->stateRegistration.SendNotification(state, error, warning);
}

void SystemManagerNotifications::SendStartupNotification() const
{
    Nm::NotificationRegistration<SystemStartupPayload> registration(String(notificationNamePrefix) + "Startup",
        senderName, Nm::Severity::Info, Kiv::AppDomainSingleton<Nm::NotificationManager>::GetInstance());
    (void)registration.SendNotification(KivVersion::GetCurrent());
    registration.Dispose();
}

} // namespace Kiv::System::Acf::Internal::Sm
