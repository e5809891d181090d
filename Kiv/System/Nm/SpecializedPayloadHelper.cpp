#include "Kiv/System/Nm/SpecializedPayloadHelper.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Nm
{

INotificationManagerInfo& SpecializedPayloadHelper::GetINotificationManagerInfo()
{
    // The process's information interface as entered in its application
    // domain: the one of the notification manager, or of the broker where the
    // process has no manager, or the one a tool or a test sets up.
    if (Kiv::AppDomainSingleton<INotificationManagerInfo>::IsCreated())
    {
        return Kiv::AppDomainSingleton<INotificationManagerInfo>::GetInstance();
    }
    throw Kiv::System::Commons::InvalidOperationException("Cannot access NotificationManager or NotificationBroker!");
}

} // namespace Kiv::System::Nm
