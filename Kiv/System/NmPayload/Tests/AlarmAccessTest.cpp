#include "Kiv/System/NmPayload/Alarms/AlarmAccess.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include "Kiv/System/Nm/NonBlockingNotificationRegistration.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace Kiv::System::NmPayload::Tests
{

// A payload whose construction waits at a gate: built on the manager's
// sending thread, it holds that thread (and so every queued registration)
// until the gate opens.
class GatedPayload : public FieldsPayload<GatedPayload, String>
{
public:
    explicit GatedPayload(const String& text) : FieldsPayload("{}", text) { Wait(); }
    explicit GatedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static void Close()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    static void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    static bool WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [] { return entered; });
    }

private:
    static void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [] { return open; });
    }

    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool open = true;
    static inline bool entered = false;
};

namespace
{

using namespace Kiv::System::NmPayload::Alarms;
using Nm::Tests::RecordingSubscriber;

// A subscriber whose first delivery waits at a gate, holding the delivering
// thread (and the dispatcher's lock) meanwhile.
class GateSubscriber : public Nm::INotificationSubscriber
{
public:
    void Notify(const Nm::Notification&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (passed)
        {
            return;
        }
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        passed = true;
    }
    bool WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; });
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    bool passed = false;
};

// The scheduler state of a thread of this process ('S' while it waits).
char ThreadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Until the thread has been waiting for a while (it then waits for a lock).
void WaitUntilBlocked(pid_t tid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (ThreadState(tid) != 'S')
        {
            since = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(300))
        {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The main process of a system: broker, manager, dispatching. (The payload
// classes keep the type ids of the first broker of the process, so each test
// needs a process of its own, as ctest runs them.)
class AlarmAccessTest : public Nm::Tests::NotificationManagerProcessTest
{
protected:
    void SetUp() override
    {
        NotificationManagerProcessTest::SetUp();
        Setup::SetupWithNotificationBroker(WriteFile("Nm.settings",
            "<NotificationManagerSettingsDocument schemaVersion=\"1.0\"></NotificationManagerSettingsDocument>"));
        Setup::StartDispatching();
    }

    Nm::NotificationManager& Manager() { return Nm::NotificationManager::GetInstance(); }

    static AlarmState Alarm(const char* id, const char* type)
    {
        AlarmState state;
        state.AlarmId = id;
        state.AlarmType = type;
        state.Severity = 1200;
        return state;
    }
};

TEST_F(AlarmAccessTest, ResultCodes)
{
    AlarmAccess access;
    AlarmState state = Alarm("A1", "Limit");
    EXPECT_EQ(access.AddAlarm(state), -1);
    EXPECT_EQ(access.Acknowledge("A1"), -1);
    EXPECT_EQ(access.SubscribeAddAlarm([](const AlarmState&) {}), -1);
    ASSERT_EQ(access.Init("Comp"), 0);
    EXPECT_EQ(access.AddAlarm(state), 0);
    EXPECT_EQ(state.Severity, 1000);
    AlarmState noId = Alarm("", "Limit");
    EXPECT_EQ(access.AddAlarm(noId), -2);
    AlarmState noType = Alarm("A2", "");
    EXPECT_EQ(access.AddAlarm(noType), -3);
    EXPECT_EQ(access.NewAlarmState(noType), 0);
    EXPECT_EQ(access.Confirm(""), -2);
    EXPECT_EQ(access.AddComment("A1", "c", "en", "u"), 0);
    EXPECT_EQ(access.SubscribeAddAlarm([](const AlarmState&) {}), 0);
    EXPECT_EQ(access.SubscribeAddAlarm([](const AlarmState&) {}), -2);
    access.Dispose();
    EXPECT_EQ(access.AddAlarm(state), -1);
    ASSERT_EQ(access.Init("Comp"), 0);
    EXPECT_EQ(access.SubscribeAddAlarm([](const AlarmState&) {}), 0);
    EXPECT_EQ(access.SubscribeNewAlarmState([](const AlarmState&) {}), 0);
    EXPECT_EQ(access.SubscribeAcknowledge([](const String&, const String&, const String&, const String&) {}), 0);
    EXPECT_EQ(access.SubscribeConfirm([](const String&, const String&, const String&, const String&) {}), 0);
    EXPECT_EQ(access.SubscribeAddComment([](const String&, const String&, const String&, const String&) {}), 0);
}

TEST_F(AlarmAccessTest, AlarmsAndRequestsReachOtherComponents)
{
    AlarmAccess server;
    AlarmAccess source;
    ASSERT_EQ(server.Init("Server"), 0);
    ASSERT_EQ(source.Init("Source"), 0);
    // Subscribable once names below it are registered.
    RecordingSubscriber all;
    Manager().Subscribe("Kiv.Services.Alarms.Log", &all);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<AlarmState> alarms;
    std::vector<std::string> comments;
    ASSERT_EQ(server.SubscribeAddAlarm([&](const AlarmState& state) {
        const std::lock_guard<std::mutex> lock(mutex);
        alarms.push_back(state);
        changed.notify_all();
    }),
        0);
    ASSERT_EQ(server.SubscribeAddComment([&](const String& id, const String& comment, const String& language,
                                             const String& user) {
        const std::lock_guard<std::mutex> lock(mutex);
        comments.push_back(id.GetStdString() + "|" + comment.GetStdString() + "|" + language.GetStdString() + "|" +
                           user.GetStdString());
        changed.notify_all();
    }),
        0);
    AlarmState state = Alarm("A1", "Limit");
    state.UserParameters.push_back({"p", Nm::Notification::Field(std::int32_t{4})});
    ASSERT_EQ(source.AddAlarm(state), 0);
    ASSERT_EQ(source.AddComment("A1", "noted", "en", "op"), 0);
    ASSERT_EQ(source.Acknowledge("A1"), 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return !alarms.empty() && !comments.empty(); }));
        EXPECT_EQ(alarms[0].AlarmId, "A1");
        EXPECT_EQ(alarms[0].Severity, 1000);
        ASSERT_EQ(alarms[0].UserParameters.size(), 1u);
        EXPECT_EQ(alarms[0].UserParameters[0].Value.GetValue<std::int32_t>(), 4);
        EXPECT_EQ(comments[0], "A1|noted|en|op");
    }
    ASSERT_TRUE(all.WaitFor(4));
    std::vector<std::string> names;
    for (const auto& notification : all.Received())
    {
        names.push_back(Manager().GetNotificationName(notification.GetNotificationNameId()).GetStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Kiv.Services.Alarms.Log.AddAlarm.Source",
                         "Kiv.Services.Alarms.Log.AddComment.Source", "Kiv.Services.Alarms.Log.AcknowledgeRequest2.Source",
                         "Kiv.Services.Alarms.Log.AcknowledgeRequest.Source"}));
    const auto registration = Manager().GetNotificationRegistration(all.Received()[0].GetNotificationNameId());
    EXPECT_EQ(registration.GetSenderName(), "Alarms");
    EXPECT_EQ(Nm::StringPayload(all.Received()[3]).GetString(), "A1");
    Manager().UnsubscribeFromAll(&all);
}

// Pins the fault that Init waited without end for registrations that a
// notification manager which never answers never completes.
TEST_F(AlarmAccessTest, InitReturnsWithinItsBoundWhenTheManagerNeverAnswers)
{
    Nm::NonBlockingNotificationSendingAdapter adapter(Manager());
    Nm::NonBlockingNotificationRegistration<GatedPayload> gated("Test.Gate", "Test", Nm::Severity::Info, &adapter);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!gated.IsCompleted() && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GatedPayload::Close();
    ASSERT_TRUE(gated.SendNotificationWithTimestamp(DateTime::GetUtcNow(), String("hold")).IsValid());
    ASSERT_TRUE(GatedPayload::WaitUntilEntered());

    AlarmAccess access(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(access.Init("Stuck"), 100);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_TRUE(access.IsInitialized());
    AlarmState state = Alarm("A1", "Limit");
    EXPECT_EQ(access.AddAlarm(state), 100);

    // Once the manager answers again, the registrations complete and alarms go out.
    GatedPayload::Open();
    int result = 100;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result != 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = access.AddAlarm(state);
    }
    EXPECT_EQ(result, 0);
}

// Pins the fault that subscribing (and disposing) held the access's mutex
// while waiting for the dispatcher's lock, which a delivery into the same
// access held while waiting for that mutex: both waited for good.
TEST_F(AlarmAccessTest, SubscribingAndDisposingDuringADeliveryDoNotDeadlock)
{
    AlarmAccess access;
    ASSERT_EQ(access.Init("Comp"), 0);
    // Subscribed before the access, so it is delivered to first.
    GateSubscriber gate;
    Manager().Subscribe("Kiv.Services.Alarms.Log.AddAlarm", &gate);
    std::atomic<int> received{0};
    ASSERT_EQ(access.SubscribeAddAlarm([&](const AlarmState&) { ++received; }), 0);
    AlarmState state = Alarm("A1", "Limit");
    ASSERT_EQ(access.AddAlarm(state), 0);
    ASSERT_TRUE(gate.WaitUntilEntered());

    std::atomic<pid_t> tid{0};
    auto subscribing = std::async(std::launch::async, [&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        return access.SubscribeNewAlarmState([](const AlarmState&) {});
    });
    while (tid == 0)
    {
        std::this_thread::yield();
    }
    WaitUntilBlocked(tid);
    gate.Open();
    if (subscribing.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "subscribing during a delivery did not return";
        std::abort();
    }
    EXPECT_EQ(subscribing.get(), 0);

    auto disposing = std::async(std::launch::async, [&] { access.Dispose(); });
    if (disposing.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "disposing did not return";
        std::abort();
    }
    const int afterDispose = received.load();
    Nm::Tests::RecordingSubscriber probe;
    Manager().Subscribe("Kiv.Services.Alarms.Log.AddAlarm", &probe);
    AlarmAccess other;
    ASSERT_EQ(other.Init("Other"), 0);
    ASSERT_EQ(other.AddAlarm(state), 0);
    ASSERT_TRUE(probe.WaitFor(1));
    EXPECT_EQ(received.load(), afterDispose);
    Manager().UnsubscribeFromAll(&probe);
    Manager().UnsubscribeFromAll(&gate);
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
