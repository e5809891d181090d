#pragma once

#include "Kiv/System/Nm/INotificationManagerInfo.hpp"

namespace Kiv::System::Nm
{

// Finds the notification manager's information interface for the payload
// templates, which are compiled into every library that declares a payload.
class SpecializedPayloadHelper
{
public:
    // InvalidOperationException "Cannot access NotificationManager or
    // NotificationBroker!" when the process has none.
    static INotificationManagerInfo& GetINotificationManagerInfo();
};

} // namespace Kiv::System::Nm
