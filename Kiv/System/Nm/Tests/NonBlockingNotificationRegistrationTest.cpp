#include "Kiv/System/Nm/NonBlockingNotificationRegistration.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationRegistrationTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Registration = NonBlockingNotificationRegistration<OvenPayload>;

class NonBlockingNotificationRegistrationTest : public NonBlockingRegistrationTest
{
protected:
    bool WaitUntilCompleted(const Registration& registration)
    {
        const auto deadline = std::chrono::steady_clock::now() + generousWait;
        while (!registration.IsCompleted())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// The two ways in: through a sending adapter (the payload is built on the
// sending thread, the registration's futures are completed in place) and
// through any non-blocking interface (the payload is built at once).
class NonBlockingNotificationRegistrationWaysTest
    : public NonBlockingNotificationRegistrationTest,
      public ::testing::WithParamInterface<bool>
{
protected:
    std::unique_ptr<Registration> CreateRegistration()
    {
        if (GetParam())
        {
            adapter = CreateAdapter();
            return std::make_unique<Registration>("Plant.Oven.Door", "Oven", Severity::Warning, adapter.get());
        }
        INonBlockingNotificationSending& queue = *proxy;
        return std::make_unique<Registration>("Plant.Oven.Door", "Oven", Severity::Warning, queue);
    }

    std::unique_ptr<NonBlockingNotificationSendingAdapter> adapter;
};

TEST_P(NonBlockingNotificationRegistrationWaysTest, RegistersSendsAndUnregistersWithoutBlocking)
{
    StartProxy(8);
    HoldSendingThread();
    auto registration = CreateRegistration();
    EXPECT_FALSE(registration->IsCompleted()) << "the registration waits in the queue";
    EXPECT_FALSE(registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1).IsValid())
        << "no send before the registration completed";
    EXPECT_THROW(registration->GetNotificationNameId(), Kiv::Exception);

    sending.Release();
    ASSERT_TRUE(WaitUntilCompleted(*registration));
    EXPECT_EQ(NotificationNameId(42), registration->GetNotificationNameId());

    const Future<NotificationId> sent = registration->SendNotificationWithTimestamp(SomeTimestamp(), 180.0, 4);
    ASSERT_TRUE(sent.IsValid());
    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_EQ(NotificationId(1000), sent.GetValue());
    EXPECT_TRUE(registration->IsCompleted());

    registration.reset();
    ASSERT_TRUE(sending.WaitForCalls(4)); // the held call first
    const auto calls = sending.GetCalls();
    EXPECT_EQ("Register", calls[1].operation);
    EXPECT_EQ(String("Plant.Oven.Door"), calls[1].notificationName);
    EXPECT_EQ("Send", calls[2].operation);
    EXPECT_EQ(180.0, calls[2].fields.at(1).GetValue<double>());
    EXPECT_EQ(4, calls[2].fields.at(2).GetValue<std::int32_t>());
    EXPECT_EQ("Unregister", calls[3].operation);
    EXPECT_EQ(NotificationNameId(42), calls[3].notificationNameId);
}

TEST_P(NonBlockingNotificationRegistrationWaysTest, AFailedRegistrationIsRaisedAtTheNextSend)
{
    StartProxy(8);
    sending.onCall = [](const std::string& operation) {
        if (operation == "Register")
        {
            throw Kiv::System::Commons::InvalidOperationException("broker refuses");
        }
    };
    auto registration = CreateRegistration();
    ASSERT_TRUE(WaitUntilCompleted(*registration));
    EXPECT_THROW(
        registration->SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1), Kiv::System::Commons::InvalidOperationException);
    registration.reset(); // nothing to unregister
    EXPECT_EQ(1U, sending.GetCalls().size());
}

INSTANTIATE_TEST_SUITE_P(Ways, NonBlockingNotificationRegistrationWaysTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Adapter" : "Interface"; });

TEST_F(NonBlockingNotificationRegistrationTest, AFullQueueGivesInvalidFuturesAndANullAdapterSendsNothing)
{
    StartProxy(1);
    auto adapter = CreateAdapter();
    Registration registration("Plant.Oven.Door", "Oven", Severity::Info, adapter.get());
    ASSERT_TRUE(WaitUntilCompleted(registration));
    HoldSendingThread();
    EXPECT_TRUE(registration.SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1).IsValid());
    EXPECT_FALSE(registration.SendNotificationWithTimestamp(SomeTimestamp(), 2.0, 2).IsValid());

    Registration unbound("Plant.Oven.Door", "Oven", Severity::Info, nullptr);
    EXPECT_TRUE(unbound.IsCompleted());
    EXPECT_FALSE(unbound.SendNotificationWithTimestamp(SomeTimestamp(), 1.0, 1).IsValid());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
