#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::ServiceFactory;

const char* const notCreatedText =
    "AppDomain Singleton instance of type 'Kiv::System::Ve::Internal::ServiceFactory' was not created yet!";

template <class Action>
std::string MessageOfRootException(Action&& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    return "<no exception>";
}

// A service object of a chosen type; it may fail after its base registered it.
class TestServiceObject : public Internal::ServiceObjectBase
{
public:
    explicit TestServiceObject(ServiceType type, bool failInConstructor = false)
        : ServiceObjectBase("TestServiceObject", type, true)
    {
        if (failInConstructor)
        {
            throw Kiv::Exception(Kiv::String("set-up failed"));
        }
    }
};

// Gives a test an application domain and a factory of its own, without the
// leak check of VeTest, for tests that leave objects alive on purpose.
class OwnFactory
{
public:
    OwnFactory()
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        ServiceFactory::CreateServiceFactory();
    }
    ~OwnFactory()
    {
        ServiceFactory::DisposeServiceFactory();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
    OwnFactory(const OwnFactory&) = delete;
    OwnFactory& operator=(const OwnFactory&) = delete;
};

std::string AddressText(const void* address)
{
    std::ostringstream text;
    text << address;
    return text.str();
}

class ServiceFactoryTest : public VeTest
{
};

TEST_F(ServiceFactoryTest, CreatingTwiceFailsAndKeepsTheFirstFactory)
{
    ServiceFactory* first = &GetServiceFactory();
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::System::Ve::Internal::ServiceFactory' was created yet!",
              MessageOfRootException([] { ServiceFactory::CreateServiceFactory(); }));
    EXPECT_EQ(first, &GetServiceFactory());
}

TEST_F(ServiceFactoryTest, DisposingWithoutFactoryIsHarmless)
{
    ServiceFactory::DisposeServiceFactory();
    EXPECT_FALSE(ServiceFactory::IsCreated());
    ServiceFactory::DisposeServiceFactory();
    EXPECT_EQ(notCreatedText, MessageOfRootException([] { ServiceFactory::GetInstance(); }));
}

TEST_F(ServiceFactoryTest, ServiceObjectsCannotBeBuiltWithoutFactory)
{
    ServiceFactory::DisposeServiceFactory();
    EXPECT_EQ(notCreatedText, MessageOfRootException([] { TestServiceObject object(ServiceType::Timer); }));
}

TEST_F(ServiceFactoryTest, TableAndCounterFollowTheLiveObjects)
{
    std::unique_ptr<IMutexService> first(GetServiceFactory().CreateMutex(false));
    std::unique_ptr<IMutexService> second(GetServiceFactory().CreateMutex(true));
    std::unique_ptr<IRWLockService> third(GetServiceFactory().CreateRWLock());
    EXPECT_EQ(3u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());

    second.reset();
    const auto& table = GetServiceFactory().GetRegisteredServiceObjects();
    EXPECT_EQ(2u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    ASSERT_EQ(2u, table.size());
    EXPECT_EQ(1u, table.count(static_cast<IServiceObject*>(first.get())));
    EXPECT_EQ(1u, table.count(dynamic_cast<IServiceObject*>(third.get())));
    EXPECT_TRUE(table.at(static_cast<IServiceObject*>(first.get())).text.empty());
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetTotalMemory());
}

TEST_F(ServiceFactoryTest, ObjectsKnowTheirNameAndType)
{
    std::unique_ptr<IMutexService> mutex(GetServiceFactory().CreateMutex(false));
    EXPECT_EQ("MutexService", mutex->GetObjectName());
    EXPECT_EQ(ServiceType::Mutex, mutex->GetServiceType());

    std::unique_ptr<IRWLockService> rwLock(GetServiceFactory().CreateRWLock());
    auto* rwLockObject = dynamic_cast<IServiceObject*>(rwLock.get());
    ASSERT_NE(nullptr, rwLockObject);
    EXPECT_EQ("RWLockService", rwLockObject->GetObjectName());
    EXPECT_EQ(ServiceType::RWLockService, rwLockObject->GetServiceType());
}

TEST_F(ServiceFactoryTest, FailingConstructorLeavesNoRegistration)
{
    EXPECT_EQ("set-up failed", MessageOfRootException([] { TestServiceObject object(ServiceType::File, true); }));
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_TRUE(GetServiceFactory().GetRegisteredServiceObjects().empty());
}

TEST_F(ServiceFactoryTest, NullObjectsAreIgnored)
{
    GetServiceFactory().RegisterServiceObject(nullptr);
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    GetServiceFactory().ReleaseServiceObject(nullptr);
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_TRUE(GetServiceFactory().GetRegisteredServiceObjects().empty());
}

// Regression: releasing an address that is not in the table decremented the
// counter, which then wrapped around below zero.
TEST_F(ServiceFactoryTest, ReleasingAnUnknownObjectKeepsTheCounter)
{
    TestServiceObject object(ServiceType::Timer);
    GetServiceFactory().ReleaseServiceObject(&object);
    ASSERT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());

    // The object has left the table: releasing it again must change nothing,
    // and neither must its destructor's release at the end of the test.
    GetServiceFactory().ReleaseServiceObject(&object);
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());

    TestServiceObject alive(ServiceType::Socket);
    GetServiceFactory().ReleaseServiceObject(&object);
    EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_EQ(1u, GetServiceFactory().GetRegisteredServiceObjects().size());
}

// Companion of the fix above: an object entered twice counts once, so one
// release brings counter and table back in step.
TEST_F(ServiceFactoryTest, RegisteringTwiceCountsOnce)
{
    TestServiceObject object(ServiceType::Timer);
    GetServiceFactory().RegisterServiceObject(&object);
    EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_EQ(1u, GetServiceFactory().GetRegisteredServiceObjects().size());
}

TEST_F(ServiceFactoryTest, ObjectsComeAndGoFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t]
            {
                pthread_setname_np(pthread_self(), ("VeFactory" + std::to_string(t)).c_str());
                for (int i = 0; i < 200; ++i)
                {
                    std::unique_ptr<IMutexService> mutex(ServiceFactory::GetInstance().CreateMutex(i % 2 == 0));
                    mutex->Lock();
                    mutex->Unlock();
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
}

TEST_F(ServiceFactoryTest, VersionIsTheFrameworkVersion)
{
    const Kiv::BasicVersion version = GetServiceFactory().GetVersion();
    EXPECT_EQ("2024.0.8 LTS", version.GetName());
    EXPECT_EQ(24, version.GetMajor());
    EXPECT_EQ(0, version.GetMinor());
    EXPECT_EQ(8, version.GetPatch());
    EXPECT_EQ(183u, version.GetBuild());
    EXPECT_TRUE(version.GetSuffix().empty());
}

TEST(ServiceFactoryWithoutAppDomainTest, EveryOperationNamesTheMissingAppDomain)
{
    ASSERT_FALSE(Kiv::Singleton<Kiv::AppDomain>::IsCreated());
    const std::string expected = "Singleton instance of type 'Kiv::AppDomain' was not created yet!";
    EXPECT_EQ(expected, MessageOfRootException([] { ServiceFactory::CreateServiceFactory(); }));
    EXPECT_EQ(expected, MessageOfRootException([] { ServiceFactory::DisposeServiceFactory(); }));
    EXPECT_EQ(expected, MessageOfRootException([] { ServiceFactory::GetInstance(); }));
}

TEST(ServiceFactoryReportTest, DisposingReportsEveryObjectStillAlive)
{
    std::unique_ptr<IMutexService> mutex;
    std::unique_ptr<IRWLockService> rwLock;
    std::string output;
    {
        OwnFactory factory;
        mutex.reset(ServiceFactory::GetInstance().CreateMutex(false));
        rwLock.reset(ServiceFactory::GetInstance().CreateRWLock());

        testing::internal::CaptureStdout();
        ServiceFactory::DisposeServiceFactory();
        output = testing::internal::GetCapturedStdout();
    }

    std::vector<std::pair<const void*, std::string>> lines = {
        {static_cast<const IServiceObject*>(mutex.get()), "Mutex"},
        {dynamic_cast<const IServiceObject*>(rwLock.get()), "RWLockService"},
    };
    std::sort(lines.begin(), lines.end());
    std::string expected = "WARN: 2 service objects were not destroyed:\n";
    for (const auto& [address, typeName] : lines)
    {
        expected += "WARN: service object " + AddressText(address) + " of type '" + typeName + "' was not destroyed.\n";
    }
    EXPECT_EQ(expected, output);

    // Objects destroyed after the factory cannot leave the table any more;
    // that must not fail either.
    mutex.reset();
    rwLock.reset();
}

TEST(ServiceFactoryReportTest, NothingIsReportedWhenEveryObjectIsGone)
{
    OwnFactory factory;
    std::unique_ptr<IMutexService> mutex(ServiceFactory::GetInstance().CreateMutex(false));
    mutex.reset();
    testing::internal::CaptureStdout();
    ServiceFactory::GetInstance().PrintAllNotDestroyedServiceObjects();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

// Regression: the report left standard output in hexadecimal mode, so later
// numbers (the next report's count among them) came out in hexadecimal.
TEST(ServiceFactoryReportTest, ReportLeavesTheStreamAsItFoundIt)
{
    OwnFactory factory;
    std::vector<std::unique_ptr<TestServiceObject>> objects;
    for (int i = 0; i < 12; ++i)
    {
        objects.push_back(std::make_unique<TestServiceObject>(ServiceType::Timer));
    }
    const std::ios_base::fmtflags flags = std::cout.flags();

    testing::internal::CaptureStdout();
    ServiceFactory::GetInstance().PrintAllNotDestroyedServiceObjects();
    ServiceFactory::GetInstance().PrintAllNotDestroyedServiceObjects();
    std::cout << 12 << std::endl;
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(flags, std::cout.flags());
    const std::string head = "WARN: 12 service objects were not destroyed:\n";
    EXPECT_EQ(0u, output.find(head));
    EXPECT_NE(std::string::npos, output.find(head, head.size()));
    EXPECT_EQ("12\n", output.substr(output.size() - 3));
    objects.clear();
}

// Regression guard for the type without a name: the report writes its number
// instead of failing, and standard output stays usable.
TEST(ServiceFactoryReportTest, TypeWithoutNameIsReportedByNumber)
{
    OwnFactory factory;
    TestServiceObject object(ServiceType::NetworkInterfaceInfo);

    testing::internal::CaptureStdout();
    ServiceFactory::GetInstance().PrintAllNotDestroyedServiceObjects();
    std::cout << "still writable" << std::endl;
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(std::cout.fail());
    EXPECT_EQ("WARN: 1 service objects were not destroyed:\nWARN: service object " +
                  AddressText(static_cast<const IServiceObject*>(&object)) +
                  " of type '18' was not destroyed.\nstill writable\n",
              output);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
