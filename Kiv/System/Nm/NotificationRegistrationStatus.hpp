#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Nm
{

// Where a notification name stands: known only from a subscription, registered
// by a sender, or registered once and unregistered since.
enum class NotificationRegistrationStatus : std::uint8_t
{
    Subscribed = 0,
    Registered = 1,
    Unregistered = 2,
};

const Kiv::EnumDictionary<NotificationRegistrationStatus>& GetEnumDictionary(NotificationRegistrationStatus);

std::ostream& operator<<(std::ostream& os, NotificationRegistrationStatus value);
std::istream& operator>>(std::istream& is, NotificationRegistrationStatus& value);

} // namespace Kiv::System::Nm
