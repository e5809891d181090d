#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// An in-process dispatcher service that records what the broker hands it.
class RecordingDispatcherService : public Services::Internal::INotificationDispatcherService
{
public:
    struct Call
    {
        std::uint64_t notificationId;
        std::vector<std::uint32_t> notificationNameIds;
        bool operator==(const Call&) const = default;
    };

    void Dispatch(const Notification& notification, const std::vector<std::uint32_t>& notificationNameIds) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->calls.push_back({notification.GetId().GetValue(), notificationNameIds});
    }

    std::vector<Call> GetCalls() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->calls;
    }

private:
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

inline Notification MakeNotification(std::uint64_t id, std::uint32_t notificationNameId)
{
    return Notification(NotificationId(id), NotificationNameId(notificationNameId), DateTime::GetUtcNow(),
        Severity::Info, PayloadTypeId(1), {});
}

} // namespace Kiv::System::Nm::Tests
