#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NmSubscribeFailedPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"

namespace Kiv::System::Nm
{

// The broker's report about a subscription to a name that nobody has registered.
class NmSubscribeToNotRegisteredPayload : public NmSubscribeFailedPayload<NmSubscribeToNotRegisteredPayload>
{
public:
    static constexpr const char* FormatString = "A subscriber subscribed to not registered notification name: {}";

    // ArgumentException for a name of 512 characters or more.
    explicit NmSubscribeToNotRegisteredPayload(const String& notificationName);
    explicit NmSubscribeToNotRegisteredPayload(const Notification& notification);
};

} // namespace Kiv::System::Nm
