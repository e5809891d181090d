#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherManager.hpp"

#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Tests/DispatcherTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::NotificationBroker::NotificationDispatcherManager;

NotificationNameId NameId(std::uint32_t value)
{
    return NotificationNameId(value);
}

NotificationDispatcherId DispatcherId(std::uint16_t value)
{
    return NotificationDispatcherId(value);
}

// The dispatcher services of a few in-process "processes", found by name as
// the service manager would find them.
class NotificationDispatcherManagerTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->services["ProcA"] = std::make_shared<RecordingDispatcherService>();
        this->services["ProcB"] = std::make_shared<RecordingDispatcherService>();
        this->manager = std::make_unique<NotificationDispatcherManager>(
            [this](const String& name) -> NotificationDispatcherManager::DispatcherServicePtr {
                const auto found = this->services.find(name.c_str());
                return found == this->services.end() ? nullptr : found->second;
            });
    }

    void TearDown() override
    {
        this->manager.reset();
        VeTest::TearDown();
    }

    std::map<std::string, std::shared_ptr<RecordingDispatcherService>> services;
    std::unique_ptr<NotificationDispatcherManager> manager;
};

} // namespace

TEST_F(NotificationDispatcherManagerTest, RegisterDispatcherKeepsTheResolvedService)
{
    const NotificationDispatcherId a = this->manager->RegisterDispatcher("ProcA");
    const NotificationDispatcherId b = this->manager->RegisterDispatcher("ProcB");
    EXPECT_EQ(DispatcherId(1), a);
    EXPECT_EQ(DispatcherId(2), b);
    EXPECT_EQ(this->services["ProcA"], this->manager->GetDispatcherRepository().GetService(a));
    EXPECT_EQ(String("ProcB"), this->manager->GetDispatcherRepository().GetDispatcherName(b));
}

TEST_F(NotificationDispatcherManagerTest, DispatcherWithoutServiceIsNotRegistered)
{
    EXPECT_EQ("Could not retrieve service 'Kiv::System::Nm::Services::Internal::INotificationDispatcherService' "
              "from service provider 'Gone'.",
        MessageOf<InvalidOperationException>([&] { this->manager->RegisterDispatcher("Gone"); }));
    EXPECT_EQ(0u, this->manager->GetDispatcherRepository().Count());
}

TEST_F(NotificationDispatcherManagerTest, ResolverFailurePassesToTheCaller)
{
    NotificationDispatcherManager failing([](const String&) -> NotificationDispatcherManager::DispatcherServicePtr {
        throw Commons::InvalidCastException("The service does not implement service interface '{0}'.",
            "Kiv.System.Nm.Services.Internal.INotificationDispatcherService");
    });
    EXPECT_EQ("The service does not implement service interface "
              "'Kiv.System.Nm.Services.Internal.INotificationDispatcherService'.",
        MessageOf<Commons::InvalidCastException>([&] { failing.RegisterDispatcher("ProcA"); }));
    EXPECT_EQ(0u, failing.GetDispatcherRepository().Count());
}

TEST_F(NotificationDispatcherManagerTest, DefaultResolverAsksTheServiceManager)
{
    NotificationDispatcherManager standard;
    const std::string message = MessageOf([&] { standard.RegisterDispatcher("ProcA"); });
    EXPECT_NE(std::string::npos, message.find("RscServiceManager' was not created yet!")) << message;
    EXPECT_EQ(0u, standard.GetDispatcherRepository().Count());
}

TEST_F(NotificationDispatcherManagerTest, DispatchPairsRegisterOnceAndUnregisterStrictly)
{
    const NotificationDispatcherId a = this->manager->RegisterDispatcher("ProcA");
    this->manager->RegisterNotificationDispatch(NameId(5), a);
    this->manager->RegisterNotificationDispatch(NameId(5), a);
    EXPECT_TRUE(this->manager->ContainsNotificationDispatch(NameId(5), a));
    EXPECT_TRUE(this->manager->HasDispatcherFor(NameId(5)));
    EXPECT_FALSE(this->manager->HasDispatcherFor(NameId(6)));
    EXPECT_FALSE(this->manager->ContainsNotificationDispatch(NameId(6), a));

    this->manager->UnregisterNotificationDispatch(NameId(5), a);
    EXPECT_FALSE(this->manager->HasDispatcherFor(NameId(5)));
    EXPECT_EQ("NotificationDispatchingRepository: Tried to remove unknown: notificationNameId=5, dispatcherId=1",
        MessageOf<InvalidOperationException>([&] { this->manager->UnregisterNotificationDispatch(NameId(5), a); }));
}

// Pins that an unregistered dispatcher leaves no dispatch entry behind, which
// the broker thread would otherwise fail on for every matching notification.
TEST_F(NotificationDispatcherManagerTest, UnregisterDispatcherPurgesItsEntries)
{
    const NotificationDispatcherId a = this->manager->RegisterDispatcher("ProcA");
    const NotificationDispatcherId b = this->manager->RegisterDispatcher("ProcB");
    this->manager->RegisterNotificationDispatch(NameId(1), a);
    this->manager->RegisterNotificationDispatch(NameId(2), a);
    this->manager->RegisterNotificationDispatch(NameId(2), b);
    this->manager->UnregisterDispatcher(a);
    EXPECT_FALSE(this->manager->GetDispatcherRepository().Contains(a));
    EXPECT_FALSE(this->manager->HasDispatcherFor(NameId(1)));
    EXPECT_FALSE(this->manager->ContainsNotificationDispatch(NameId(2), a));
    EXPECT_TRUE(this->manager->ContainsNotificationDispatch(NameId(2), b));
    EXPECT_EQ("NotificationDispatcherRepository: tried to remove unknown dispatcher: 1",
        MessageOf<InvalidOperationException>([&] { this->manager->UnregisterDispatcher(a); }));
}

// Pins that checking for a pair and adding it is one step: callers that
// register the same pair at the same time never see a duplicate error.
TEST_F(NotificationDispatcherManagerTest, ConcurrentRegistrationsOfOnePairAllSucceed)
{
    const NotificationDispatcherId a = this->manager->RegisterDispatcher("ProcA");
    constexpr int threadCount = 8;
    constexpr std::uint32_t pairCount = 300;
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < threadCount; ++t)
    {
        callers.emplace_back([&] {
            ++ready;
            while (ready < threadCount)
            {
                std::this_thread::yield();
            }
            for (std::uint32_t id = 1; id <= pairCount; ++id)
            {
                try
                {
                    this->manager->RegisterNotificationDispatch(NameId(id), a);
                }
                catch (const Kiv::Exception&)
                {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& caller : callers)
    {
        caller.join();
    }
    EXPECT_EQ(0, failures.load());
    for (std::uint32_t id = 1; id <= pairCount; ++id)
    {
        this->manager->UnregisterNotificationDispatch(NameId(id), a);
        EXPECT_FALSE(this->manager->HasDispatcherFor(NameId(id))) << "a second entry for name id " << id;
    }
}

} // namespace Kiv::System::Nm::Tests
