#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"

namespace Kiv::System::Nm
{

NmSubscribeToUnregisteredPayload::NmSubscribeToUnregisteredPayload(const String& notificationName)
    : NmSubscribeFailedPayload(FormatString, notificationName)
{
}

NmSubscribeToUnregisteredPayload::NmSubscribeToUnregisteredPayload(const Notification& notification)
    : NmSubscribeFailedPayload(notification)
{
}

} // namespace Kiv::System::Nm
