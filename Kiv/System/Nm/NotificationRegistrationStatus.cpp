#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"

namespace Kiv::System::Nm
{

const Kiv::EnumDictionary<NotificationRegistrationStatus>& GetEnumDictionary(NotificationRegistrationStatus)
{
    static const Kiv::EnumDictionary<NotificationRegistrationStatus> dictionary("",
        {
            {NotificationRegistrationStatus::Subscribed, "Subscribed"},
            {NotificationRegistrationStatus::Registered, "Registered"},
            {NotificationRegistrationStatus::Unregistered, "Unregistered"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, NotificationRegistrationStatus value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, NotificationRegistrationStatus& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Nm
