#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallCreatePayloadRawPointer.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/SendNotificationCallRawPayload.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationSendingTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Nm::Internal::NonBlockingNotificationSending::IRetryWait;
using Kiv::System::Nm::Internal::NonBlockingNotificationSending::SendNotificationCall;
using Kiv::System::Nm::Internal::NonBlockingNotificationSending::SendNotificationCallCreatePayloadRawPointer;
using Kiv::System::Nm::Internal::NonBlockingNotificationSending::SendNotificationCallRawPayload;

// Records the pauses instead of sleeping; says "stopped" after a given count.
class RecordingRetryWait : public IRetryWait
{
public:
    explicit RecordingRetryWait(std::size_t stopAfter = SIZE_MAX)
        : stopAfter(stopAfter)
    {
    }

    bool WaitBeforeRetry(std::uint32_t milliseconds) override
    {
        this->pauses.push_back(milliseconds);
        return this->pauses.size() < this->stopAfter;
    }

    std::vector<std::uint32_t> pauses;

private:
    std::size_t stopAfter;
};

TEST(NonBlockingNotificationSendingCallTest, RefusedSendPausesOneTwoFourMsThenHoldsTheAcceptedId)
{
    FakeNotificationSending sending;
    sending.ScriptSendResults({0, 0, 0, 17});
    RecordingRetryWait wait;
    const SendNotificationCallRawPayload call(NotificationNameId(5), SomeTimestamp(), MakeFields({1}));

    call.Execute(sending, wait);

    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 4}), wait.pauses);
    EXPECT_EQ(NotificationId(17), call.GetFuture().GetValue());
    EXPECT_EQ(4U, sending.GetCalls().size());
}

TEST(NonBlockingNotificationSendingCallTest, BackOffDoublesUpTo256Ms)
{
    const SendNotificationCallRawPayload call(NotificationNameId(5), SomeTimestamp(), FieldList());
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> table{
        {1, 2}, {2, 4}, {64, 128}, {128, 256}, {200, 256}, {256, 256}};
    for (const auto& [sleep, next] : table)
    {
        EXPECT_EQ(next, call.IncreaseSleepDuration(sleep)) << sleep;
    }
    EXPECT_FALSE(call.NotificationWasSent(NotificationId()));
    EXPECT_TRUE(call.NotificationWasSent(NotificationId(1)));
}

// The pauses keep doubling to 256 ms and stay there for every further attempt
// while the sending runs; when it stops, the send gives up with a failure.
TEST(NonBlockingNotificationSendingCallTest, RefusedSendKeepsTryingAt256MsUntilTheSendingStops)
{
    FakeNotificationSending sending;
    sending.RefuseAll();
    RecordingRetryWait wait(12);
    const SendNotificationCallRawPayload call(NotificationNameId(5), SomeTimestamp(), MakeFields({1}));

    call.Execute(sending, wait);

    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256, 256, 256, 256}), wait.pauses);
    EXPECT_EQ(12U, sending.GetCalls().size());
    ASSERT_TRUE(call.GetFuture().HasException());
    EXPECT_THROW(call.GetFuture().GetValue(), Kiv::System::Commons::InvalidOperationException);
}

FieldList CountingPayload(NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg argument)
{
    return MakeFields({argument.slotIndex});
}

TEST(NonBlockingNotificationSendingCallTest, RawPointerCallBuildsTheFieldsFromItsArgumentOrSendsNoneWithoutFunction)
{
    FakeNotificationSending sending;
    RecordingRetryWait wait;
    Future<NotificationId> withFunction = Future<NotificationId>::CreateByPromise();
    const SendNotificationCallCreatePayloadRawPointer call(withFunction, NotificationNameId(2), SomeTimestamp(),
        &CountingPayload, {std::make_shared<NonBlockingNotificationRegistration3ArgumentsBufferBase>(), 6});
    Future<NotificationId> withoutFunction = Future<NotificationId>::CreateByPromise();
    const SendNotificationCallCreatePayloadRawPointer nullCall(
        withoutFunction, NotificationNameId(2), SomeTimestamp(), nullptr, {});

    call.Execute(sending, wait);
    nullCall.Execute(sending, wait);

    EXPECT_EQ(NotificationId(1000), withFunction.GetValue());
    EXPECT_EQ(NotificationId(1001), withoutFunction.GetValue());
    const auto calls = sending.GetCalls();
    ASSERT_EQ(2U, calls.size());
    EXPECT_EQ(6U, calls[0].fields.at(1).GetValue<std::uint32_t>());
    EXPECT_TRUE(calls[1].fields.empty());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
