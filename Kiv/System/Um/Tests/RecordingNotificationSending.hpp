#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"
#include "Kiv/Singleton.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace Kiv::System::Um::Tests
{

// Records the security notifications sent through it, by name.
class RecordingNotificationSending : public Nm::INotificationSending
{
public:
    struct Sent
    {
        String name;
        String message;
        NmPayload::Security::SecurityNotificationInfo info;
    };

    Nm::NotificationNameId RegisterNotification(
        const String& notificationName, const String&, Nm::Severity, Nm::PayloadTypeId) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        names.push_back(notificationName);
        return Nm::NotificationNameId(static_cast<std::uint32_t>(names.size()));
    }
    void UnregisterNotification(Nm::NotificationNameId) override {}
    Nm::NotificationId SendNotification(Nm::NotificationNameId, const DateTime&,
        const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>&) override
    {
        return Nm::NotificationId();
    }
    Nm::NotificationId SendNotification(
        Nm::NotificationNameId id, const DateTime&, const Nm::IPayload& payload) override
    {
        const auto& security = dynamic_cast<const NmPayload::Security::SecurityNotificationPayload&>(payload);
        const std::lock_guard<std::mutex> lock(mutex);
        sent.push_back({names.at(id.GetValue() - 1), security.GetMessage(), security.GetInfo()});
        return Nm::NotificationId(sent.size());
    }

    std::vector<Sent> WithSuffix(const char* suffix) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        std::vector<Sent> result;
        const String name = String(Internal::UmSecurityNotifications::notificationNameHeader) + suffix;
        for (const auto& s : sent)
        {
            if (s.name == name)
            {
                result.push_back(s);
            }
        }
        return result;
    }
    std::size_t RegisteredCount() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return names.size();
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        sent.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<String> names;
    std::vector<Sent> sent;
};

// Payload type ids for the payloads built here, without a notification manager.
class FixedPayloadTypeInfo : public Nm::Tests::TableNotificationManagerInfo
{
public:
    Nm::PayloadTypeId GetPayloadTypeId(const String&) override { return Nm::PayloadTypeId(100); }
};

// The process's notification sender for one test: created over a recorder and
// disposed afterwards.
class NotificationsFixture
{
public:
    NotificationsFixture()
    {
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::CreateInstance<FixedPayloadTypeInfo>();
        Kiv::Singleton<Internal::UmSecurityNotifications>::CreateInstance(recorder);
    }
    ~NotificationsFixture()
    {
        Kiv::Singleton<Internal::UmSecurityNotifications>::DisposeInstance();
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::DisposeInstance();
    }

    RecordingNotificationSending recorder;
};

} // namespace Kiv::System::Um::Tests
