#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"

#include <map>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// The process's information interface as payloads see it: payload type ids by
// name and names by id from two tables; unknown entries raise, as the broker does.
class TableNotificationManagerInfo : public INotificationManagerInfo
{
public:
    std::map<String, PayloadTypeId> payloadTypes;
    std::map<NotificationNameId, String> notificationNames;

    String GetNotificationName(NotificationNameId id) const override
    {
        const auto found = notificationNames.find(id);
        if (found == notificationNames.end())
        {
            throw Kiv::System::Commons::InvalidOperationException("unknown name id {}", id);
        }
        return found->second;
    }
    NotificationNameId GetNotificationNameId(const String&) override { return NotificationNameId(); }
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(NotificationRegistrationStatus) const override
    {
        return {};
    }
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override { return {}; }
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId id) const override
    {
        return NotificationRegistrationInfo(id, GetNotificationName(id));
    }
    PayloadTypeId GetPayloadTypeId(const String& name) override
    {
        const auto found = payloadTypes.find(name);
        if (found == payloadTypes.end())
        {
            throw Kiv::System::Commons::InvalidOperationException("unknown payload type {}", name);
        }
        return found->second;
    }
    String GetPayloadTypeName(PayloadTypeId id) const override
    {
        for (const auto& [name, typeId] : payloadTypes)
        {
            if (typeId == id)
            {
                return name;
            }
        }
        throw Kiv::System::Commons::InvalidOperationException("unknown payload type id {}", id);
    }
    std::uint64_t GetNumberOfSubmittedNotifications() const override { return 0; }
};

// An application domain with a log manager and the information interface
// above, entered as the process's one.
class PayloadTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        info = &static_cast<TableNotificationManagerInfo&>(
            Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<TableNotificationManagerInfo>());
        info->payloadTypes = {{"Kiv::System::Nm::StringPayload", PayloadTypeId(17)},
            {"Kiv::System::Nm::Tests::MeasurementPayload", PayloadTypeId(18)}, {"Other", PayloadTypeId(30)}};
        info->notificationNames = {{NotificationNameId(7), "Test.Nm.Ping"}};
    }

    void TearDown() override
    {
        Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
        LoggingTest::TearDown();
    }

    TableNotificationManagerInfo* info = nullptr;
};

} // namespace Kiv::System::Nm::Tests
