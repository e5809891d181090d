#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceImpl.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::Tests::MessageOf;
using Dispatcher = Internal::NotificationDispatcher::NotificationDispatcher;
using ServedDispatcher = Internal::ServedSingleton<Dispatcher>;

// Holds the delivering thread inside Notify until released.
class BlockingSubscriber : public INotificationSubscriber
{
public:
    void Notify(const Notification&) override
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        this->entered = true;
        this->changed.notify_all();
        this->changed.wait(lock, [&] { return this->released; });
    }

    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        this->changed.wait(lock, [&] { return this->entered; });
    }

    void Release()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->released = true;
        this->changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

class ServedSingletonTest : public NotificationManagerProcessTest
{
protected:
    void SetUp() override
    {
        NotificationManagerProcessTest::SetUp();
        Setup::SetupWithNotificationBroker(String());
        this->ping = NotificationManager::GetInstance().RegisterNotification(
            "Test.Nm.Ping", "Test", Severity::Info, StringPayload::GetPayloadTypeId());
        NotificationManager::GetInstance().Subscribe("Test.Nm.Ping", &this->subscriber);
    }

    // A delivery served to this process, on its own thread.
    std::thread DispatchOnAnotherThread()
    {
        const Notification notification(NotificationId(1), this->ping, DateTime::GetUtcNow(), Severity::Info,
            StringPayload::GetPayloadTypeId(), StringPayload("x").GetAsRawPayloadType());
        std::thread thread([notification, id = this->ping] {
            Services::Internal::NotificationDispatcherServiceImpl().Dispatch(notification, {id.GetValue()});
        });
        this->subscriber.WaitUntilEntered();
        return thread;
    }

    NotificationNameId ping;
    BlockingSubscriber subscriber;
};

// The dispatcher was found through the AppDomain per call and freed by its
// disposal while a delivery still ran on it: disposal now withdraws it, waits
// for the delivery and only then destroys it.
TEST_F(ServedSingletonTest, DisposalWaitsForTheDeliveryInFlightBeforeDestroying)
{
    std::thread delivery = DispatchOnAnotherThread();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        this->subscriber.Release();
    });
    ServedDispatcher::Dispose();
    EXPECT_FALSE(Dispatcher::IsCreated());
    delivery.join();
    releaser.join();
    // A later delivery finds no dispatcher instead of a destroyed one.
    EXPECT_EQ(MessageOf([&] {
        Services::Internal::NotificationDispatcherServiceImpl().Dispatch(
            Notification(NotificationId(2), this->ping, DateTime::GetUtcNow(), Severity::Info, PayloadTypeId(1), {}),
            {this->ping.GetValue()});
    }),
        "AppDomain Singleton instance of type "
        "'Kiv::System::Nm::Internal::NotificationDispatcher::NotificationDispatcher' was not created yet!");
}

// Waits end: a delivery that does not return within the bound leaves the
// dispatcher withdrawn but undestroyed, and the disposal goes on.
TEST_F(ServedSingletonTest, DisposalIsBoundedAndNeverFreesUnderARunningCall)
{
    Dispatcher* const dispatcher = &Dispatcher::GetInstance();
    std::thread delivery = DispatchOnAnotherThread();
    const auto start = std::chrono::steady_clock::now();
    ServedDispatcher::Dispose();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, ServedDispatcher::DisposeWaitBound);
    EXPECT_FALSE(Dispatcher::IsCreated());
    this->subscriber.Release();
    delivery.join();
    // What the disposal left, the test frees once the call is over.
    delete dispatcher;
}

} // namespace
} // namespace Kiv::System::Nm::Tests
