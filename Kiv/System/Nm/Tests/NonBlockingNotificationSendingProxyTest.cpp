#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"
#include "Kiv/System/Nm/Internal/WorkerGate.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationSendingTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Nm::Internal::NonBlockingNotificationSending::Proxy;

// A payload that owns its field list.
class VectorPayload : public IPayload
{
public:
    explicit VectorPayload(FieldList fields)
        : fields(std::move(fields))
    {
    }

    PayloadTypeId GetId() const override { return PayloadTypeId(7); }
    String GetName() const override { return String("VectorPayload"); }
    const FieldList& GetAsRawPayloadType() const override { return this->fields; }
    String ToString() const override { return String(); }

private:
    FieldList fields;
};

std::uint32_t FieldValue(const FieldList& fields, std::size_t index)
{
    return fields.at(index).GetValue<std::uint32_t>();
}

class NonBlockingNotificationSendingProxyTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    bool LogContains(const std::string& text) const
    {
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    FakeNotificationSending sending;
};

TEST_F(NonBlockingNotificationSendingProxyTest, PerformsEveryOperationInQueueOrderAndCompletesItsFuture)
{
    Proxy proxy(this->sending, 8);
    this->sending.Block();

    Future<NotificationNameId> registered = proxy.NonBlockingRegisterNotification(
        String("Test.Nm.Ping"), String("sender"), Severity::Info, PayloadTypeId(3));
    Future<NotificationId> sentFields =
        proxy.NonBlockingSendNotification(NotificationNameId(42), SomeTimestamp(), MakeFields({1}));
    const VectorPayload payload(MakeFields({2}));
    Future<NotificationId> sentPayload =
        proxy.NonBlockingSendNotification(NotificationNameId(42), SomeTimestamp(), payload);
    Future<NotificationId> sentByFunction;
    proxy.NonBlockingSendNotification(
        NotificationNameId(42), SomeTimestamp(), [] { return MakeFields({3}); }, sentByFunction);
    Future<void> unregistered = proxy.NonBlockingUnregisterNotification(NotificationNameId(42));

    for (const FutureBase* future : std::initializer_list<const FutureBase*>{
             &registered, &sentFields, &sentPayload, &sentByFunction, &unregistered})
    {
        EXPECT_TRUE(future->IsValid());
        EXPECT_FALSE(future->HasValue());
    }
    this->sending.Release();

    ASSERT_TRUE(WaitForCompletion(unregistered));
    ASSERT_TRUE(WaitForCompletion(registered));
    EXPECT_EQ(NotificationNameId(42), registered.GetValue());
    EXPECT_EQ(NotificationId(1000), sentFields.GetValue());
    EXPECT_EQ(NotificationId(1001), sentPayload.GetValue());
    EXPECT_EQ(NotificationId(1002), sentByFunction.GetValue());
    EXPECT_NO_THROW(unregistered.GetValue());

    const auto calls = this->sending.GetCalls();
    ASSERT_EQ(5U, calls.size());
    EXPECT_EQ("Register", calls[0].operation);
    EXPECT_EQ(String("Test.Nm.Ping"), calls[0].notificationName);
    for (std::size_t i = 1; i <= 3; ++i)
    {
        EXPECT_EQ("Send", calls[i].operation);
        EXPECT_EQ(NotificationNameId(42), calls[i].notificationNameId);
        EXPECT_EQ(i, FieldValue(calls[i].fields, 1));
    }
    EXPECT_EQ("Unregister", calls[4].operation);
}

// Capacity 1: the first call is taken by the thread, the second fills the
// queue, the third is refused at once in both forms.
TEST_F(NonBlockingNotificationSendingProxyTest, FullQueueRefusesAtOnceWithAnInvalidFuture)
{
    Proxy proxy(this->sending, 1);
    this->sending.Block();

    Future<NotificationId> first =
        proxy.NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({1}));
    ASSERT_TRUE(this->sending.WaitForCalls(1));
    Future<NotificationId> second =
        proxy.NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({2}));
    Future<NotificationId> third =
        proxy.NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({3}));
    Future<NotificationNameId> given = Future<NotificationNameId>::CreateByPromise();
    proxy.NonBlockingRegisterNotification(
        String("Test.Full"), String("sender"), Severity::Info, PayloadTypeId(1), given);
    Future<void> givenUnregister = Future<void>::CreateByPromise();
    proxy.NonBlockingUnregisterNotification(NotificationNameId(1), givenUnregister);

    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_FALSE(third.IsValid());
    EXPECT_FALSE(given.IsValid());
    EXPECT_FALSE(givenUnregister.IsValid());
    EXPECT_EQ(1U, proxy.GetMaxQueueLength());

    this->sending.Release();
    ASSERT_TRUE(WaitForCompletion(second));
    EXPECT_EQ(NotificationId(1000), first.GetValue());
    EXPECT_EQ(NotificationId(1001), second.GetValue());
    EXPECT_FALSE(third.HasValue());
    EXPECT_EQ(2U, this->sending.GetCalls().size());
}

TEST_F(NonBlockingNotificationSendingProxyTest, SendRetriesUntilTheBrokerAcceptsIt)
{
    this->sending.ScriptSendResults({0, 0, 0, 17});
    Proxy proxy(this->sending, 4);

    Future<NotificationId> sent =
        proxy.NonBlockingSendNotification(NotificationNameId(5), SomeTimestamp(), MakeFields({9}));

    ASSERT_TRUE(WaitForCompletion(sent));
    EXPECT_EQ(NotificationId(17), sent.GetValue());
    const auto calls = this->sending.GetCalls();
    ASSERT_EQ(4U, calls.size());
    for (const auto& call : calls)
    {
        EXPECT_EQ(9U, FieldValue(call.fields, 1)); // every attempt sends the same fields
    }
}

struct CarriedExceptionCase
{
    const char* name;
    std::function<void()> raise;
    // Which of the three carried types GetValue throws.
    std::function<void(const Future<NotificationNameId>&)> check;
};

template <class Expected, class NotExpected>
void ExpectCarried(const Future<NotificationNameId>& future, const std::string& message)
{
    EXPECT_TRUE(future.HasException());
    try
    {
        future.GetValue();
        ADD_FAILURE() << "no exception";
    }
    catch (const NotExpected&)
    {
        ADD_FAILURE() << "the derived type came back";
    }
    catch (const Expected& e)
    {
        EXPECT_EQ(message, std::string(e.GetMessage().c_str()));
    }
}

// The carried copy has the static type of the first matching handler:
// ArgumentNullException comes back as ArgumentException with the same message,
// NotSupportedException as Kiv::Exception; the next call is served normally.
TEST_F(NonBlockingNotificationSendingProxyTest, FailuresOfTheSystemFamilyReachTheFutureAsTheirHandlerType)
{
    const std::vector<CarriedExceptionCase> cases{
        {"ArgumentNullException",
            [] { throw ArgumentNullException(ArgumentNullException::defaultMessage, "notificationName"); },
            [](const Future<NotificationNameId>& f)
            {
                ExpectCarried<ArgumentException, ArgumentNullException>(f, "Parameter 'notificationName' is null.");
            }},
        {"ArgumentOutOfRangeException",
            [] {
                throw Kiv::System::Commons::ArgumentOutOfRangeException(
                    "Parameter is out of range: '{0}' = '{1}'", "x", 3);
            },
            [](const Future<NotificationNameId>& f)
            {
                ExpectCarried<ArgumentException, Kiv::System::Commons::ArgumentOutOfRangeException>(
                    f, "Parameter is out of range: 'x' = '3'");
            }},
        {"InvalidOperationException", [] { throw InvalidOperationException("broker says no"); },
            [](const Future<NotificationNameId>& f)
            {
                ExpectCarried<InvalidOperationException, ArgumentException>(f, "broker says no");
            }},
        {"NotSupportedException", [] { throw Kiv::System::Commons::NotSupportedException("not here"); },
            [](const Future<NotificationNameId>& f)
            {
                ExpectCarried<Kiv::Exception, Kiv::System::Commons::NotSupportedException>(f, "not here");
            }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        FakeNotificationSending failing;
        failing.onCall = [&testCase](const std::string& operation)
        {
            if (operation == "Register")
            {
                testCase.raise();
            }
        };
        Proxy proxy(failing, 4);
        Future<NotificationNameId> registered = proxy.NonBlockingRegisterNotification(
            String("Test.Fail"), String("sender"), Severity::Error, PayloadTypeId(1));
        Future<void> unregistered = proxy.NonBlockingUnregisterNotification(NotificationNameId(3));

        ASSERT_TRUE(WaitForCompletion(unregistered));
        ASSERT_TRUE(registered.HasValue());
        testCase.check(registered);
        EXPECT_FALSE(unregistered.HasException());
    }
}

// The destructor returns after the call in progress; queued calls are dropped
// and their futures stay pending.
TEST_F(NonBlockingNotificationSendingProxyTest, DestroyingWithQueuedCallsFinishesTheCallInProgressOnly)
{
    auto proxy = std::make_unique<Proxy>(this->sending, 4);
    this->sending.Block();
    Future<NotificationId> inProgress =
        proxy->NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({1}));
    ASSERT_TRUE(this->sending.WaitForCalls(1));
    Future<NotificationId> queued =
        proxy->NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({2}));
    Future<NotificationNameId> queuedRegister =
        proxy->NonBlockingRegisterNotification(String("Test.Q"), String("s"), Severity::Info, PayloadTypeId(1));

    std::atomic<bool> destroyed{false};
    std::thread destroyer(
        [&]
        {
            proxy.reset();
            destroyed = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed); // waits for the call in progress
    this->sending.Release();
    destroyer.join();

    EXPECT_EQ(NotificationId(1000), inProgress.GetValue());
    EXPECT_TRUE(queued.IsValid());
    EXPECT_FALSE(queued.HasValue());
    EXPECT_TRUE(queuedRegister.IsValid());
    EXPECT_FALSE(queuedRegister.HasValue());
    EXPECT_EQ(1U, this->sending.GetCalls().size());
}

// Pins: the destruction joined the sending thread without bound, so a send
// that never returned (a broker that does not answer) held the process's
// shutdown for ever.
TEST_F(NonBlockingNotificationSendingProxyTest, DestroyingLeavesACallThatDoesNotReturnBehindAfterItsBound)
{
    auto proxy = std::make_unique<Proxy>(this->sending, 4);
    this->sending.Block();
    Future<NotificationId> inProgress =
        proxy->NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({1}));
    ASSERT_TRUE(this->sending.WaitForCalls(1));

    auto destroyed = std::async(std::launch::async, [&] { proxy.reset(); });
    const bool bounded = destroyed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    this->sending.Release();
    destroyed.get();
    EXPECT_TRUE(bounded) << "the destruction waited for the call in progress";
    EXPECT_TRUE(LogContains("Thread NmNonBlocking has not ended 500 ms after the stop; left behind in the sending call in progress"));
    // Back from its call, the thread fails the call's future and ends
    // without touching the proxy.
    ASSERT_TRUE(WaitForCompletion(inProgress));
    EXPECT_TRUE(inProgress.HasException());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Kiv::System::Nm::Internal::WorkerGate::ReapAbandoned() != 0 &&
           std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(0u, Kiv::System::Nm::Internal::WorkerGate::ReapAbandoned());
}

TEST_F(NonBlockingNotificationSendingProxyTest, QueuedPayloadSendKeepsItsOwnCopyOfTheFields)
{
    Proxy proxy(this->sending, 2);
    this->sending.Block();
    auto payload = std::make_unique<VectorPayload>(MakeFields({11, 12}));
    Future<NotificationId> sent = proxy.NonBlockingSendNotification(NotificationNameId(4), SomeTimestamp(), *payload);
    payload.reset();
    this->sending.Release();

    ASSERT_TRUE(WaitForCompletion(sent));
    const auto calls = this->sending.GetCalls();
    ASSERT_EQ(1U, calls.size());
    ASSERT_EQ(3U, calls[0].fields.size());
    EXPECT_EQ(11U, FieldValue(calls[0].fields, 1));
    EXPECT_EQ(12U, FieldValue(calls[0].fields, 2));
}

TEST_F(NonBlockingNotificationSendingProxyTest, MaxQueueLengthIsTheConstructorsWhateverTheFillLevel)
{
    for (const std::uint32_t capacity : {1U, 2U, 16U, 1000U})
    {
        SCOPED_TRACE(capacity);
        FakeNotificationSending blocked;
        blocked.Block();
        Proxy proxy(blocked, capacity);
        EXPECT_EQ(capacity, proxy.GetMaxQueueLength());
        proxy.NonBlockingUnregisterNotification(NotificationNameId(1));
        ASSERT_TRUE(blocked.WaitForCalls(1));
        for (std::uint32_t i = 0; i < capacity; ++i)
        {
            EXPECT_TRUE(proxy.NonBlockingUnregisterNotification(NotificationNameId(1)).IsValid());
        }
        EXPECT_FALSE(proxy.NonBlockingUnregisterNotification(NotificationNameId(1)).IsValid());
        EXPECT_EQ(capacity, proxy.GetMaxQueueLength());
        blocked.Release();
    }
}

TEST_F(NonBlockingNotificationSendingProxyTest, QueueLengthZeroRefusesEveryCall)
{
    Proxy proxy(this->sending, 0);
    EXPECT_EQ(0U, proxy.GetMaxQueueLength());
    EXPECT_FALSE(proxy.NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({1})).IsValid());
    Future<void> given = Future<void>::CreateByPromise();
    proxy.NonBlockingUnregisterNotification(NotificationNameId(1), given);
    EXPECT_FALSE(given.IsValid());
    EXPECT_TRUE(this->sending.GetCalls().empty());
}

// Regression: a send that the broker never accepts was retried without end
// and the destructor joined it, so shut-down hung; now the retry leaves when
// the proxy stops and its future fails.
TEST_F(NonBlockingNotificationSendingProxyTest, ShutdownEndsARetryingSendInBoundedTime)
{
    this->sending.RefuseAll();
    auto proxy = std::make_unique<Proxy>(this->sending, 2);
    Future<NotificationId> retrying =
        proxy->NonBlockingSendNotification(NotificationNameId(8), SomeTimestamp(), MakeFields({1}));
    ASSERT_TRUE(this->sending.WaitForCalls(3));
    Future<NotificationId> queued1 =
        proxy->NonBlockingSendNotification(NotificationNameId(8), SomeTimestamp(), MakeFields({2}));
    Future<NotificationId> queued2 =
        proxy->NonBlockingSendNotification(NotificationNameId(8), SomeTimestamp(), MakeFields({3}));
    EXPECT_FALSE(proxy->NonBlockingSendNotification(NotificationNameId(8), SomeTimestamp(), MakeFields({4})).IsValid());

    const auto start = std::chrono::steady_clock::now();
    proxy.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    ASSERT_TRUE(retrying.HasException());
    try
    {
        retrying.GetValue();
        ADD_FAILURE() << "no exception";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage().c_str()).find("Sending stopped"));
    }
    EXPECT_TRUE(queued1.IsValid());
    EXPECT_FALSE(queued1.HasValue());
    EXPECT_FALSE(queued2.HasValue());
}

// Regression: an exception outside the system's family ended the sending
// thread silently, leaving this and every later future pending; now it is
// logged, its future fails and the next call is served.
TEST_F(NonBlockingNotificationSendingProxyTest, ForeignExceptionIsLoggedFailsItsFutureAndTheNextCallIsServed)
{
    this->sending.onCall = [](const std::string& operation)
    {
        if (operation == "Register")
        {
            throw std::runtime_error("foreign failure");
        }
        if (operation == "Unregister")
        {
            throw 5;
        }
    };
    Proxy proxy(this->sending, 8);

    Future<NotificationId> emptyFunction = Future<NotificationId>::CreateByPromise();
    proxy.NonBlockingSendNotification(
        NotificationNameId(1), SomeTimestamp(), Proxy::CreatePayloadFunction(), emptyFunction);
    Future<NotificationNameId> registered =
        proxy.NonBlockingRegisterNotification(String("Test.Foreign"), String("s"), Severity::Info, PayloadTypeId(1));
    Future<void> unregistered = proxy.NonBlockingUnregisterNotification(NotificationNameId(1));
    Future<NotificationId> next =
        proxy.NonBlockingSendNotification(NotificationNameId(1), SomeTimestamp(), MakeFields({1}));

    ASSERT_TRUE(WaitForCompletion(next));
    EXPECT_EQ(NotificationId(1000), next.GetValue());

    const auto expectMessage = [](const FutureBase& future, const std::string& part)
    {
        ASSERT_TRUE(future.HasException());
        try
        {
            future.CheckForValueAndException();
            ADD_FAILURE() << "no exception";
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.GetMessage().c_str()).find(part)) << e.GetMessage();
        }
    };
    expectMessage(emptyFunction, "bad_function_call");
    expectMessage(registered, "foreign failure");
    expectMessage(unregistered, "Unknown exception");
    EXPECT_TRUE(this->LogContains("Caught exception in Thread NmNonBlocking: foreign failure"));
    EXPECT_TRUE(this->LogContains("Caught unknown exception in Thread NmNonBlocking"));
}

// Producers on several threads share one proxy; the calls of each producer
// are performed in the order it queued them, each exactly once.
TEST_F(NonBlockingNotificationSendingProxyTest, ConcurrentProducersKeepTheirOrder)
{
    constexpr std::uint32_t producers = 4;
    constexpr std::uint32_t sendsPerProducer = 200;
    Proxy proxy(this->sending, 16);
    std::vector<std::vector<Future<NotificationId>>> futures(producers);
    std::vector<std::thread> threads;
    for (std::uint32_t producer = 0; producer < producers; ++producer)
    {
        threads.emplace_back(
            [&, producer]
            {
                for (std::uint32_t sequence = 0; sequence < sendsPerProducer; ++sequence)
                {
                    for (;;)
                    {
                        Future<NotificationId> future = proxy.NonBlockingSendNotification(
                            NotificationNameId(producer + 1), SomeTimestamp(), MakeFields({sequence}));
                        if (future.IsValid())
                        {
                            futures[producer].push_back(future);
                            break;
                        }
                        std::this_thread::yield(); // full: the caller decides to try again
                    }
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    for (const auto& ofProducer : futures)
    {
        ASSERT_EQ(sendsPerProducer, ofProducer.size());
        ASSERT_TRUE(WaitForCompletion(ofProducer.back()));
    }

    std::vector<std::uint32_t> nextSequence(producers, 0);
    std::set<std::uint64_t> ids;
    for (const auto& call : this->sending.GetCalls())
    {
        const std::uint32_t producer = call.notificationNameId.GetValue() - 1;
        EXPECT_EQ(nextSequence[producer]++, FieldValue(call.fields, 1));
    }
    for (const auto& ofProducer : futures)
    {
        for (const auto& future : ofProducer)
        {
            ids.insert(future.GetValue().GetValue());
        }
    }
    EXPECT_EQ(producers * sendsPerProducer, ids.size());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
