#include "Kiv/System/Nm/NonBlockingNotificationRegistration3.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationRegistrationTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Registration = NonBlockingNotificationRegistration3<OvenPayload, OvenPayload::Arguments>;

class NonBlockingNotificationRegistration3Test : public NonBlockingRegistrationTest
{
protected:
    std::unique_ptr<Registration> CreateRegistration(std::uint32_t capacity)
    {
        return std::make_unique<Registration>("Plant.Oven.Temperature", "Oven", Severity::Info, capacity,
            CreateAdapter());
    }

    std::uint32_t UsedSlots(const Registration& registration)
    {
        return registration.GetArgumentsBuffer()->GetUsedCount();
    }

    std::vector<FakeNotificationSending::Call> CallsOf(const std::string& operation)
    {
        std::vector<FakeNotificationSending::Call> found;
        for (auto& call : sending.GetCalls())
        {
            if (call.operation == operation)
            {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(NonBlockingNotificationRegistration3Test, RegistersAtOnceAndSendsThePayloadBuiltOnTheSendingThread)
{
    StartProxy(8);
    auto registration = CreateRegistration(4);
    ASSERT_EQ(1U, CallsOf("Register").size());
    EXPECT_EQ(String("Plant.Oven.Temperature"), CallsOf("Register")[0].notificationName);
    EXPECT_EQ(NotificationNameId(42), registration->GetNotificationNameId());
    EXPECT_TRUE(registration->IsReadyToSend());
    EXPECT_TRUE(registration->IsCompleted()) << "a registration that never sent";

    const Future<NotificationId> sent = registration->SendNotificationWithTimestamp(SomeTimestamp(), 231.5, 3);
    ASSERT_TRUE(sent.IsValid());
    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_EQ(NotificationId(1000), sent.GetValue());
    EXPECT_EQ(NotificationId(1000), registration->GetLastNotificationId());
    EXPECT_TRUE(registration->IsCompleted());

    const auto sends = CallsOf("Send");
    ASSERT_EQ(1U, sends.size());
    EXPECT_EQ(NotificationNameId(42), sends[0].notificationNameId);
    ASSERT_EQ(3U, sends[0].fields.size());
    EXPECT_EQ(String("{1} degC in zone {2}"), String(sends[0].fields[0].GetChars()));
    EXPECT_EQ(231.5, sends[0].fields[1].GetValue<double>());
    EXPECT_EQ(3, sends[0].fields[2].GetValue<std::int32_t>());
    EXPECT_EQ(0U, UsedSlots(*registration));
}

TEST_F(NonBlockingNotificationRegistration3Test, AllSendsShareOneStateThatShowsTheLatestOutcome)
{
    StartProxy(8);
    auto registration = CreateRegistration(4);
    HoldSendingThread();
    const Future<NotificationId> first = registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1);
    const Future<NotificationId> second = registration->SendNotificationWithTimestamp(SomeTimestamp(), 2.0, 2);
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_FALSE(first.HasValue());
    EXPECT_FALSE(registration->IsCompleted());

    sending.Release();
    ASSERT_TRUE(WaitForCompletion(second));
    ASSERT_TRUE(sending.WaitForCalls(4)); // register, the held call, two sends
    // The first send's completion belongs to an older generation of the state.
    EXPECT_EQ(NotificationId(1001), first.GetValue());
    EXPECT_EQ(NotificationId(1001), second.GetValue());
    EXPECT_EQ(NotificationId(1001), registration->GetLastNotificationId());
    EXPECT_EQ(2U, CallsOf("Send").size());
}

TEST_F(NonBlockingNotificationRegistration3Test, AFullArgumentPoolGivesAnInvalidFutureUntilAPayloadWasBuilt)
{
    StartProxy(8);
    auto registration = CreateRegistration(2);
    HoldSendingThread();
    const Future<NotificationId> first = registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1);
    const Future<NotificationId> second = registration->SendNotificationWithTimestamp(SomeTimestamp(), 2.0, 2);
    const Future<NotificationId> third = registration->SendNotificationWithTimestamp(SomeTimestamp(), 3.0, 3);
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_FALSE(third.IsValid());
    EXPECT_FALSE(third.HasValue());
    EXPECT_EQ(2U, UsedSlots(*registration));

    sending.Release();
    ASSERT_TRUE(WaitForCompletion(second));
    EXPECT_EQ(NotificationId(1001), second.GetValue());
    EXPECT_EQ(0U, UsedSlots(*registration));
    const Future<NotificationId> fourth = registration->SendNotificationWithTimestamp(SomeTimestamp(), 4.0, 4);
    ASSERT_TRUE(WaitForCompletion(fourth));
    EXPECT_EQ(NotificationId(1002), fourth.GetValue());
    // The refused third send never reached the queue.
    const auto sends = CallsOf("Send");
    ASSERT_EQ(3U, sends.size());
    EXPECT_EQ(4.0, sends[2].fields[1].GetValue<double>());
}

// Regression: a send that the full queue refused kept its argument slot for
// the registration's life, so the pool ran out after capacity refusals.
TEST_F(NonBlockingNotificationRegistration3Test, ASendRefusedByTheFullQueueGivesItsSlotBack)
{
    StartProxy(1);
    auto registration = CreateRegistration(3);
    HoldSendingThread();
    const Future<NotificationId> queued = registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1);
    ASSERT_TRUE(queued.IsValid());
    for (int i = 0; i < 10; ++i)
    {
        const Future<NotificationId> refused = registration->SendNotificationWithTimestamp(SomeTimestamp(), 9.0, 9);
        EXPECT_FALSE(refused.IsValid()) << "refusal " << i;
    }
    EXPECT_EQ(1U, UsedSlots(*registration)) << "only the queued send holds a slot";

    sending.Release();
    ASSERT_TRUE(WaitForCompletion(held));
    // The pool still has its full capacity once the queued send was performed.
    const auto deadline = std::chrono::steady_clock::now() + generousWait;
    while (UsedSlots(*registration) != 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(0U, UsedSlots(*registration));
    const Future<NotificationId> next = registration->SendNotificationWithTimestamp(SomeTimestamp(), 2.0, 2);
    ASSERT_TRUE(WaitForCompletion(next));
    EXPECT_EQ(NotificationId(1001), next.GetValue());
    const auto sends = CallsOf("Send");
    ASSERT_EQ(2U, sends.size());
    EXPECT_EQ(1.0, sends[0].fields[1].GetValue<double>());
    EXPECT_EQ(2.0, sends[1].fields[1].GetValue<double>());
}

TEST_F(NonBlockingNotificationRegistration3Test, AfterUnregisterNoSendIsQueuedAndCompletionFollowsTheUnregistration)
{
    StartProxy(8);
    auto registration = CreateRegistration(4);
    HoldSendingThread();
    registration->Dispose();
    EXPECT_FALSE(registration->IsReadyToSend());
    EXPECT_EQ(NotificationNameId(), registration->GetNotificationNameId());
    EXPECT_FALSE(registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1).IsValid());
    EXPECT_FALSE(registration->IsCompleted());

    sending.Release();
    const auto deadline = std::chrono::steady_clock::now() + generousWait;
    while (!registration->IsCompleted() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(registration->IsCompleted());
    const auto unregisters = CallsOf("Unregister");
    ASSERT_EQ(2U, unregisters.size()); // the held call and the registration's
    EXPECT_EQ(NotificationNameId(42), unregisters[1].notificationNameId);
    EXPECT_TRUE(CallsOf("Send").empty());

    registration.reset(); // disposing again queues nothing
    EXPECT_EQ(2U, CallsOf("Unregister").size());
}

TEST_F(NonBlockingNotificationRegistration3Test, ASendQueuedBeforeTheRegistrationWentIsStillPerformed)
{
    StartProxy(8);
    auto registration = CreateRegistration(4);
    HoldSendingThread();
    const Future<NotificationId> sent = registration->SendNotificationWithTimestamp(SomeTimestamp(), 7.5, 2);
    registration.reset();

    sending.Release();
    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_EQ(NotificationId(1000), sent.GetValue());
    ASSERT_TRUE(sending.WaitForCalls(4));
    const auto calls = sending.GetCalls();
    EXPECT_EQ("Send", calls[2].operation);
    EXPECT_EQ(7.5, calls[2].fields.at(1).GetValue<double>());
    EXPECT_EQ("Unregister", calls[3].operation);
    EXPECT_EQ(NotificationNameId(42), calls[3].notificationNameId);
}

TEST_F(NonBlockingNotificationRegistration3Test, AFailedSendIsCarriedToTheLastNotificationId)
{
    StartProxy(8);
    auto registration = CreateRegistration(4);
    EXPECT_THROW(registration->GetLastNotificationId(), Kiv::Exception) << "no send completed yet";
    sending.onCall = [](const std::string& operation) {
        if (operation == "Send")
        {
            throw Kiv::System::Commons::ArgumentException("unknown name id");
        }
    };
    const Future<NotificationId> sent = registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1);
    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_TRUE(sent.HasException());
    EXPECT_THROW(registration->GetLastNotificationId(), Kiv::System::Commons::ArgumentException);
    EXPECT_TRUE(registration->IsCompleted());
    EXPECT_EQ(0U, UsedSlots(*registration)) << "the payload was built before the send failed";
}

TEST_F(NonBlockingNotificationRegistration3Test, AFailedRegistrationPassesToTheConstructorsCaller)
{
    StartProxy(8);
    sending.onCall = [](const std::string& operation) {
        if (operation == "Register")
        {
            throw Kiv::System::Commons::InvalidOperationException("broker refuses");
        }
    };
    EXPECT_THROW(CreateRegistration(4), Kiv::System::Commons::InvalidOperationException);
}

TEST_F(NonBlockingNotificationRegistration3Test, TheCorePayloadFunctionBuildsNothingFromAFreeSlotOrAForeignBuffer)
{
    auto buffer = std::make_shared<Registration::ArgumentsBuffer>(2);
    const auto inserted = buffer->Insert({5.0, 6});
    ASSERT_TRUE(inserted.inserted);
    const auto fields = Registration::CreatePayload({buffer, inserted.slotIndex});
    ASSERT_EQ(3U, fields.size());
    EXPECT_EQ(6, fields[2].GetValue<std::int32_t>());
    EXPECT_TRUE(Registration::CreatePayload({buffer, inserted.slotIndex}).empty()) << "the slot is free again";
    EXPECT_TRUE(Registration::CreatePayload({buffer, 7}).empty());
    auto foreign = std::make_shared<NonBlockingNotificationRegistration3ArgumentsBuffer<std::tuple<int>>>(2);
    EXPECT_TRUE(Registration::CreatePayload({foreign, foreign->Insert({1}).slotIndex}).empty());
    EXPECT_TRUE(Registration::CreatePayload({nullptr, 0}).empty());
}

TEST_F(NonBlockingNotificationRegistration3Test, ACoreThatWasMovedFromDoesNothing)
{
    StartProxy(8);
    NonBlockingNotificationRegistration3Base core(CreateAdapter());
    core.Register("Plant.Oven.Door", "Oven", Severity::Info, PayloadTypeId(OvenPayload::payloadTypeId));
    ASSERT_TRUE(core.IsReadyToSend());
    NonBlockingNotificationRegistration3Base moved(std::move(core));
    EXPECT_TRUE(moved.IsReadyToSend());

    EXPECT_FALSE(core.HasImpl());
    core.Register("Plant.Oven.Door", "Oven", Severity::Info, PayloadTypeId(OvenPayload::payloadTypeId));
    core.Unregister();
    EXPECT_FALSE(core.IsReadyToSend());
    EXPECT_FALSE(core.IsCompleted());
    EXPECT_THROW(core.GetLastNotificationId(), Kiv::System::Commons::InvalidOperationException);
    EXPECT_THROW(core.GetNotificationNameIdInternal(), Kiv::System::Commons::InvalidOperationException);
    EXPECT_EQ(1U, CallsOf("Register").size());

    NonBlockingNotificationRegistration3Base withoutAdapter;
    withoutAdapter.Register("Plant.Oven.Door", "Oven", Severity::Info, PayloadTypeId(1));
    EXPECT_FALSE(withoutAdapter.IsReadyToSend());
    EXPECT_TRUE(withoutAdapter.IsCompleted());
}

// NotificationManager::CreateNonBlockingNotificationRegistration3 hands the
// registration out by value, although it can be neither copied nor moved.
TEST_F(NonBlockingNotificationRegistration3Test, ARegistrationIsHandedOutByValueAsTheManagersFactoryDoes)
{
    StartProxy(8);
    const auto create = [this](std::uint32_t capacity) {
        return Registration("Plant.Oven.Fan", "Oven", Severity::Info, capacity, CreateAdapter());
    };
    auto registration = create(2);
    const Future<NotificationId> sent = registration.SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1);
    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_EQ(NotificationId(1000), sent.GetValue());
}

// Regression: each send clears the registration's one future state on the
// caller's thread while the sending thread may still complete the previous
// send on it; a late completion must never show as the latest outcome, and
// the two threads must not race on the state (run under ThreadSanitizer).
TEST_F(NonBlockingNotificationRegistration3Test, SendsInARowWhileTheThreadCompletesThemEndWithTheLatestId)
{
    StartProxy(64);
    auto registration = CreateRegistration(64);
    std::uint64_t accepted = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const Future<NotificationId> sent = registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0 * i, i);
        if (sent.IsValid())
        {
            ++accepted;
        }
        if (sent.HasValue())
        {
            (void)sent.GetValue();
        }
    }
    ASSERT_GT(accepted, 0U);
    const Future<NotificationId> last = registration->GetRegistration().GetFutureNotificationId();
    if (!last.IsValid())
    {
        // The very last send was refused: one more that is accepted.
        const auto deadline = std::chrono::steady_clock::now() + generousWait;
        Future<NotificationId> retry;
        while (!(retry = registration->SendNotificationWithTimestamp(SomeTimestamp(), 0.0, 0)).IsValid() &&
            std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(retry.IsValid());
        ++accepted;
    }
    const Future<NotificationId> latest = registration->GetRegistration().GetFutureNotificationId();
    ASSERT_TRUE(WaitForCompletion(latest));
    EXPECT_EQ(NotificationId(1000 + accepted - 1), registration->GetLastNotificationId());
    EXPECT_EQ(accepted, CallsOf("Send").size());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
