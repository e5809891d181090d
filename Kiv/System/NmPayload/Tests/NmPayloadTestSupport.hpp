#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace Kiv::System::NmPayload::Tests
{

// The notification manager's information as payloads see it, with an id for
// every payload type name on first request; the ids stay the same for the
// whole test program, as the payload classes keep theirs.
class NumberingNotificationManagerInfo : public Nm::Tests::TableNotificationManagerInfo
{
public:
    Nm::PayloadTypeId GetPayloadTypeId(const String& name) override
    {
        auto& ids = Ids();
        const auto found = ids.find(name);
        if (found != ids.end())
        {
            return found->second;
        }
        const Nm::PayloadTypeId id(static_cast<std::uint16_t>(100 + ids.size()));
        ids.emplace(name, id);
        return id;
    }
    String GetPayloadTypeName(Nm::PayloadTypeId id) const override
    {
        for (const auto& [name, typeId] : Ids())
        {
            if (typeId == id)
            {
                return name;
            }
        }
        return TableNotificationManagerInfo::GetPayloadTypeName(id);
    }

private:
    static std::map<String, Nm::PayloadTypeId>& Ids()
    {
        static std::map<String, Nm::PayloadTypeId> ids;
        return ids;
    }
};

// An application domain with a log manager and the numbering information
// above; the notification name id 7 is "Test.NmPayload".
class NmPayloadTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        auto& info = static_cast<NumberingNotificationManagerInfo&>(
            Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::CreateInstance<NumberingNotificationManagerInfo>());
        info.notificationNames = {{Nm::NotificationNameId(7), "Test.NmPayload"}};
    }

    void TearDown() override
    {
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::DisposeInstance();
        LoggingTest::TearDown();
    }

    // The payload as a subscriber receives it.
    static Nm::Notification Received(const Nm::IPayload& payload)
    {
        return Received(payload.GetId(), payload.GetAsRawPayloadType());
    }
    static Nm::Notification Received(Nm::PayloadTypeId type, const std::vector<Nm::Notification::Field>& fields)
    {
        return Nm::Notification(Nm::NotificationId(1), Nm::NotificationNameId(7), DateTime::GetUtcNow(),
            Nm::Severity::Info, type, fields);
    }

};

// One row of an example table: a payload as built, its fields as text (the
// format string first, "-" for an empty field) and its text form.
struct PayloadExample
{
    std::unique_ptr<Nm::IPayload> payload;
    std::vector<std::string> fields;
    std::string text;
};

template <class P, class... Args>
std::unique_ptr<Nm::IPayload> Make(Args&&... args)
{
    return std::make_unique<P>(std::forward<Args>(args)...);
}

inline std::vector<std::string> FieldTextsOf(const Nm::IPayload& payload)
{
    std::vector<std::string> texts;
    for (const auto& field : payload.GetAsRawPayloadType())
    {
        texts.push_back(field.IsEmpty() ? "-" : field.ToString().GetStdString());
    }
    return texts;
}

inline void ExpectExamples(const std::vector<PayloadExample>& examples)
{
    for (const auto& example : examples)
    {
        EXPECT_EQ(FieldTextsOf(*example.payload), example.fields) << example.text;
        EXPECT_EQ(example.payload->ToString().GetStdString(), example.text);
    }
}

} // namespace Kiv::System::NmPayload::Tests
