#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"

namespace Kiv::System::Nm
{

NmSubscribeToNotRegisteredPayload::NmSubscribeToNotRegisteredPayload(const String& notificationName)
    : NmSubscribeFailedPayload(FormatString, notificationName)
{
}

NmSubscribeToNotRegisteredPayload::NmSubscribeToNotRegisteredPayload(const Notification& notification)
    : NmSubscribeFailedPayload(notification)
{
}

} // namespace Kiv::System::Nm
