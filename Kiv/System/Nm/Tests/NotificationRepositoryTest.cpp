#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRepository.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Status = NotificationRegistrationStatus;

namespace
{

const NotificationNameId id7(7);
const PayloadTypeId payload3(3);

class NotificationRepositoryTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->repository = std::make_unique<NotificationRepository>();
    }

    void TearDown() override
    {
        this->repository.reset();
        VeTest::TearDown();
    }

    // Brings the record of id7 into the given state, or leaves none.
    void Prepare(std::optional<Status> state)
    {
        if (!state)
        {
            return;
        }
        if (*state == Status::Subscribed)
        {
            this->repository->SubscribeNotification(id7, "A.B");
            return;
        }
        this->repository->RegisterNotification(id7, "A.B", "Sender", Severity::Warning, payload3);
        if (*state == Status::Unregistered)
        {
            this->repository->UnregisterNotification(id7);
        }
    }

    std::unique_ptr<NotificationRepository> repository;
};

} // namespace

// The life of one record: every event from every state, with the state it
// leads to or the error that keeps the state.
TEST_F(NotificationRepositoryTest, LifeOfARecord)
{
    using Event = std::function<void(NotificationRepository&)>;
    const Event registerSame = [](NotificationRepository& r) {
        r.RegisterNotification(id7, "A.B", "Sender", Severity::Warning, payload3);
    };
    const Event registerOtherSender = [](NotificationRepository& r) {
        r.RegisterNotification(id7, "A.B", "Other", Severity::Warning, payload3);
    };
    const Event registerOtherSeverity = [](NotificationRepository& r) {
        r.RegisterNotification(id7, "A.B", "Sender", Severity::Error, payload3);
    };
    const Event registerOtherPayload = [](NotificationRepository& r) {
        r.RegisterNotification(id7, "A.B", "Sender", Severity::Warning, PayloadTypeId(4));
    };
    const Event registerOtherName = [](NotificationRepository& r) {
        r.RegisterNotification(id7, "A.C", "Sender", Severity::Warning, payload3);
    };
    const Event subscribe = [](NotificationRepository& r) { r.SubscribeNotification(id7, "A.B"); };
    const Event unregister = [](NotificationRepository& r) { r.UnregisterNotification(id7); };
    const Event remove = [](NotificationRepository& r) { r.RemoveNotification(id7); };

    const std::string changed = "NotificationRepository: Tried to register a loaded or unregistered notification "
                                "with changed parameters. NotificationNameId=7";
    struct Case
    {
        const char* name;
        std::optional<Status> before;
        Event event;
        std::optional<Status> after; // none: no record
        std::string error;
    };
    const std::vector<Case> cases = {
        {"register new", std::nullopt, registerSame, Status::Registered, ""},
        {"subscribe new", std::nullopt, subscribe, Status::Subscribed, ""},
        {"unregister unknown", std::nullopt, unregister, std::nullopt,
            "NotificationRepository: Tried to query unknown NotificationNameId=7."},
        {"remove unknown", std::nullopt, remove, std::nullopt,
            "NotificationRepository: Tried to remove an unknown NotificationNameId=7."},
        {"register subscribed", Status::Subscribed, registerOtherSender, Status::Registered, ""},
        {"register subscribed, other name", Status::Subscribed, registerOtherName, Status::Subscribed, changed},
        {"subscribe subscribed", Status::Subscribed, subscribe, Status::Subscribed,
            "NotificationRepository: Tried to load already known NotificationNameId=7."},
        {"unregister subscribed", Status::Subscribed, unregister, Status::Subscribed,
            "NotificationRepository: Tried to unregister NotificationNameId=7 that has not been registered."},
        {"remove subscribed", Status::Subscribed, remove, std::nullopt, ""},
        {"register registered", Status::Registered, registerSame, Status::Registered,
            "NotificationRepository: Tried to register already registered NotificationNameId=7."},
        {"subscribe registered", Status::Registered, subscribe, Status::Registered,
            "NotificationRepository: Tried to load already known NotificationNameId=7."},
        {"unregister registered", Status::Registered, unregister, Status::Unregistered, ""},
        {"remove registered", Status::Registered, remove, Status::Registered,
            "NotificationRepository: Tried to remove an NotificationNameId=7 that had not been unregistered."},
        {"register unregistered", Status::Unregistered, registerSame, Status::Registered, ""},
        {"register unregistered, other sender", Status::Unregistered, registerOtherSender, Status::Unregistered,
            changed},
        {"register unregistered, other severity", Status::Unregistered, registerOtherSeverity,
            Status::Unregistered, changed},
        {"register unregistered, other payload", Status::Unregistered, registerOtherPayload, Status::Unregistered,
            changed},
        {"register unregistered, other name", Status::Unregistered, registerOtherName, Status::Unregistered,
            changed},
        {"unregister unregistered", Status::Unregistered, unregister, Status::Unregistered,
            "NotificationRepository: Tried to unregister NotificationNameId=7 that has not been registered."},
        {"remove unregistered", Status::Unregistered, remove, std::nullopt, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->repository = std::make_unique<NotificationRepository>();
        this->Prepare(c.before);
        const std::string message = MessageOf<InvalidOperationException>([&] { c.event(*this->repository); });
        EXPECT_EQ(c.error.empty() ? "<no exception>" : c.error, message);
        ASSERT_EQ(c.after.has_value(), this->repository->Contains(id7));
        if (c.after)
        {
            EXPECT_EQ(*c.after, this->repository->GetStatus(id7));
        }
    }
}

TEST_F(NotificationRepositoryTest, RegistrationOfASubscribedRecordTakesTheNewParameters)
{
    NotificationRepository& repository = *this->repository;
    repository.SubscribeNotification(id7, "A.B");
    const NotificationRegistrationInfo subscribed = repository.GetNotificationRegistrationInfo(id7);
    EXPECT_EQ("", subscribed.GetSenderName());
    EXPECT_EQ(Severity::Internal, subscribed.GetSeverity());
    EXPECT_EQ(PayloadTypeId(0), subscribed.GetPayloadTypeId());

    repository.RegisterNotification(id7, "A.B", "Sender", Severity::Critical, payload3);
    EXPECT_EQ("Sender", repository.GetSenderName(id7));
    EXPECT_EQ(Severity::Critical, repository.GetSeverity(id7));
    EXPECT_EQ(payload3, repository.GetPayloadTypeId(id7));
    EXPECT_EQ("A.B", repository.GetNotificationRegistrationInfo(id7).GetNotificationName());
}

TEST_F(NotificationRepositoryTest, ListsByStatusAndCounts)
{
    NotificationRepository& repository = *this->repository;
    repository.SubscribeNotification(NotificationNameId(1), "S");
    repository.RegisterNotification(NotificationNameId(2), "R1", "x", Severity::Info, payload3);
    repository.RegisterNotification(NotificationNameId(3), "R2", "x", Severity::Info, payload3);
    repository.RegisterNotification(NotificationNameId(4), "U", "x", Severity::Info, payload3);
    repository.UnregisterNotification(NotificationNameId(4));

    auto sorted = [](std::vector<NotificationNameId> ids) {
        std::sort(ids.begin(), ids.end());
        std::vector<std::uint32_t> raw;
        for (NotificationNameId id : ids)
        {
            raw.push_back(id.GetValue());
        }
        return raw;
    };
    EXPECT_EQ(4u, repository.Count());
    EXPECT_EQ((std::vector<std::uint32_t>{1}), sorted(repository.GetNotificationNameIdsByStatus(Status::Subscribed)));
    EXPECT_EQ(
        (std::vector<std::uint32_t>{2, 3}), sorted(repository.GetNotificationNameIdsByStatus(Status::Registered)));
    EXPECT_EQ(
        (std::vector<std::uint32_t>{4}), sorted(repository.GetNotificationNameIdsByStatus(Status::Unregistered)));
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4}), sorted(repository.GetAllKnownNotificationNameIds()));
}

TEST_F(NotificationRepositoryTest, UnknownIdQueriesFail)
{
    NotificationRepository& repository = *this->repository;
    const std::string unknown = "NotificationRepository: Tried to query unknown NotificationNameId=7.";
    const std::vector<std::function<void()>> calls = {
        [&] { repository.GetNotificationRegistrationInfo(id7); },
        [&] { repository.GetSenderName(id7); },
        [&] { repository.GetSeverity(id7); },
        [&] { repository.GetPayloadTypeId(id7); },
        [&] { repository.GetStatus(id7); },
    };
    for (const auto& call : calls)
    {
        EXPECT_EQ(unknown, MessageOf<InvalidOperationException>(call));
    }
    EXPECT_FALSE(repository.TryGetNotificationRegistrationInfo(id7).has_value());
}

TEST_F(NotificationRepositoryTest, TooLongNameOrSenderLeavesTheRepositoryAsItWas)
{
    NotificationRepository& repository = *this->repository;
    const String longText(512, 'x');
    EXPECT_EQ("Cannot copy string: argument string length 512 exceeds MaxStringSize 512",
        MessageOf<ArgumentException>(
            [&] { repository.RegisterNotification(id7, longText, "Sender", Severity::Info, payload3); }));
    EXPECT_FALSE(repository.Contains(id7));

    repository.SubscribeNotification(id7, "A.B");
    EXPECT_EQ("Cannot copy string: argument string length 512 exceeds MaxStringSize 512",
        MessageOf<ArgumentException>(
            [&] { repository.RegisterNotification(id7, "A.B", longText, Severity::Info, payload3); }));
    EXPECT_EQ(Status::Subscribed, repository.GetStatus(id7));

    const String longest(511, 'y');
    repository.RegisterNotification(NotificationNameId(8), longest, longest, Severity::Info, payload3);
    EXPECT_EQ(longest, repository.GetSenderName(NotificationNameId(8)));
}

TEST_F(NotificationRepositoryTest, IsEqualComparesNameSenderSeverityAndPayloadType)
{
    const NotificationRegistrationInfo info(id7, "A.B", "Sender", Severity::Warning, payload3, Status::Registered);
    EXPECT_TRUE(NotificationRepository::IsEqual(info, "A.B", "Sender", Severity::Warning, payload3));
    EXPECT_FALSE(NotificationRepository::IsEqual(info, "A.b", "Sender", Severity::Warning, payload3));
    EXPECT_FALSE(NotificationRepository::IsEqual(info, "A.B", "Sender ", Severity::Warning, payload3));
    EXPECT_FALSE(NotificationRepository::IsEqual(info, "A.B", "Sender", Severity::Info, payload3));
    EXPECT_FALSE(NotificationRepository::IsEqual(info, "A.B", "Sender", Severity::Warning, PayloadTypeId(1)));
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
