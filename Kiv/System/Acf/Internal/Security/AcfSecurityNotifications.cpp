#include "Kiv/System/Acf/Internal/Security/AcfSecurityNotifications.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"

namespace Kiv::System::Acf::Internal::Security
{

using NmPayload::Security::SecurityNotificationPayload;

class AcfSecurityNotifications::Registration : public Nm::NotificationRegistration<SecurityNotificationPayload>
{
public:
    using Nm::NotificationRegistration<SecurityNotificationPayload>::NotificationRegistration;
};

AcfSecurityNotifications::AcfSecurityNotifications()
    : registration(std::make_unique<Registration>(systemRestartingNotificationName, notificationSenderName,
          Nm::Severity::Info, Kiv::AppDomainSingleton<Nm::NotificationManager>::GetInstance()))
{
}

AcfSecurityNotifications::~AcfSecurityNotifications()
{
    this->Dispose();
}

void AcfSecurityNotifications::SendSystemRestartingNotification()
{
    (void)this->registration->SendNotification(String(systemRestartingMessage));
}

void AcfSecurityNotifications::Dispose()
{
    this->registration->Dispose();
}

} // namespace Kiv::System::Acf::Internal::Security
