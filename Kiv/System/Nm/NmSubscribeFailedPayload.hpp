#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>

namespace Kiv::System::Nm
{

// The payload of the broker's reports about a refused or suspicious
// subscription: field 0 the format string of the concrete report T, field 1
// the full notification name of the subscription (at most 511 characters).
template <class T>
class NmSubscribeFailedPayload : public SpecializedPayload<NmSubscribeFailedPayload<T>>
{
    using Base = SpecializedPayload<NmSubscribeFailedPayload<T>>;

public:
    NmSubscribeFailedPayload(const NmSubscribeFailedPayload&) = default;
    NmSubscribeFailedPayload& operator=(const NmSubscribeFailedPayload&) = default;
    ~NmSubscribeFailedPayload() override = default;

    String GetNotificationName() const
    {
        return this->GetStringFieldValue(this->notificationNameFieldIndex);
    }

    std::uint32_t GetNotificationNameFieldIndex() const noexcept
    {
        return this->notificationNameFieldIndex;
    }

protected:
    // Sending side; ArgumentException for a name of 512 characters or more.
    NmSubscribeFailedPayload(const String& formatString, const String& notificationName)
        : Base(formatString),
          notificationNameFieldIndex(this->GetPayload().AddField(Kiv::System::Rsc::Services::RscType::String))
    {
        this->GetPayload().SetFieldValue(this->notificationNameFieldIndex, typename Base::Field(notificationName));
    }

    // Reading side: the name stays in the notification.
    explicit NmSubscribeFailedPayload(const Notification& notification)
        : Base(notification),
          notificationNameFieldIndex(this->GetPayload().AddField(Kiv::System::Rsc::Services::RscType::String))
    {
    }

private:
    std::uint32_t notificationNameFieldIndex;
};

} // namespace Kiv::System::Nm
