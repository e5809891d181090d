#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NmSubscribeFailedPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"

namespace Kiv::System::Nm
{

// The broker's report about a subscription to a name whose sender has unregistered it.
class NmSubscribeToUnregisteredPayload : public NmSubscribeFailedPayload<NmSubscribeToUnregisteredPayload>
{
public:
    static constexpr const char* FormatString = "A subscriber subscribed to unregistered notification name: {}";

    // ArgumentException for a name of 512 characters or more.
    explicit NmSubscribeToUnregisteredPayload(const String& notificationName);
    explicit NmSubscribeToUnregisteredPayload(const Notification& notification);
};

} // namespace Kiv::System::Nm
