#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/IService.hpp"
#include "CommonRemoting/IServiceFactory.hpp"
#include "CommonRemoting/IServiceStub.hpp"
#include "CommonRemoting/Remoting2ServiceProvider.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceProvider.hpp"
#include "CommonRemoting/RemotingServiceStubAdapter.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
class NullService : public RemotingServiceBase
{
public:
    NullService() { ++live; }
    ~NullService() override { --live; }
    using RemotingServiceBase::Invoke;
    void Invoke(int, RemotingServerContext&) override {}
    static RemotingServiceBase* Create() { return new NullService(); }
    static inline std::atomic<int> live{0};
};

class CountingProvider : public Remoting2ServiceProvider
{
public:
    explicit CountingProvider(const char* name, std::uint16_t handle = 0)
        : Remoting2ServiceProvider(name, true, handle)
    {
        ++live;
    }
    ~CountingProvider() override { --live; }
    static inline int live = 0;
};

class NullStub : public IServiceStub
{
public:
    void Invoke(int, RemotingServerContext&) override {}
};

class NullFactory : public IServiceFactory
{
public:
    IService* CreateServiceImpl() override { return nullptr; }
    IServiceStub* CreateServiceStub() override
    {
        ++stubs;
        return new NullStub();
    }
    int stubs = 0;
};

using Names = std::vector<std::pair<std::string, std::string>>;

void Collect(void* context, const char* provider, const char* service)
{
    static_cast<Names*>(context)->emplace_back(provider, service);
}

class RemotingServiceBrokerTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        broker = std::make_unique<RemotingServiceBroker>();
    }
    void TearDown() override
    {
        broker.reset();
        RemotingLogTestBase::TearDown();
    }

    std::unique_ptr<RemotingServiceBroker> broker;
};
} // namespace

TEST_F(RemotingServiceBrokerTest, HandlesAreCountedFromThreeAndOneIsTheDefault)
{
    EXPECT_EQ(broker->GetServiceProvider(1), nullptr);
    auto* first = new CountingProvider("first");
    auto* second = new CountingProvider("second");
    auto* fixed = new CountingProvider("fixed", 77);
    auto* standard = new CountingProvider("standard");
    EXPECT_EQ(broker->AddServiceProvider(first), 3);
    EXPECT_EQ(broker->AddServiceProvider(second), 4);
    EXPECT_EQ(broker->AddServiceProvider(fixed), 77) << "a provider's own handle is kept";
    EXPECT_EQ(broker->SetDefaultServiceProvider(standard), 1);
    EXPECT_EQ(broker->GetServiceProvider(1), standard);
    EXPECT_EQ(broker->GetDefaultServiceProvider(), standard);
    EXPECT_EQ(broker->GetServiceProvider(3), first);
    EXPECT_EQ(first->GetHandle(), 3);
    EXPECT_EQ(broker->GetServiceProvider("second"), second);
    EXPECT_EQ(broker->GetServiceProvider(77 + 65536), nullptr) << "values outside 16 bits never match";
    EXPECT_EQ(broker->GetServiceProvider(-1), nullptr);
}

TEST_F(RemotingServiceBrokerTest, NameTakenOrMissingIsRefused)
{
    auto* empty = new CountingProvider("");
    ASSERT_EQ(broker->AddServiceProvider(empty), 3);
    EXPECT_EQ(broker->GetServiceProvider(""), nullptr) << "empty names are never looked up";
    EXPECT_EQ(broker->GetServiceProvider(static_cast<const char*>(nullptr)), nullptr);

    ASSERT_EQ(broker->AddServiceProvider(new CountingProvider("p")), 4);
    CountingProvider twin("p");
    EXPECT_EQ(broker->AddServiceProvider(&twin), 0) << "the caller keeps a refused provider";
    EXPECT_EQ(broker->AddServiceProvider(nullptr), 0);
    // With a handle nothing is checked; look-ups find the earlier one.
    auto* duplicate = new CountingProvider("p");
    EXPECT_EQ(broker->AddServiceProvider(9, duplicate), 9);
    EXPECT_NE(broker->GetServiceProvider("p"), duplicate);
}

TEST_F(RemotingServiceBrokerTest, InsertAtTheFrontWinsLookUps)
{
    auto* back = new CountingProvider("same");
    auto* front = new CountingProvider("same");
    broker->InsertServiceProvider(5, back, true);
    broker->InsertServiceProvider(5, front, false);
    EXPECT_EQ(broker->GetServiceProvider(5), front);
    EXPECT_EQ(broker->GetServiceProvider("same"), front);
}

TEST_F(RemotingServiceBrokerTest, DestroyingTheBrokerDeletesEachProviderOnce)
{
    // Regression: a provider registered twice (registration does not check)
    // was deleted twice with the broker.
    auto* twice = new CountingProvider("twice");
    broker->AddServiceProvider(twice);
    broker->AddServiceProvider(12, twice);
    broker->SetDefaultServiceProvider(new CountingProvider("default"));
    EXPECT_EQ(CountingProvider::live, 2);
    broker.reset();
    EXPECT_EQ(CountingProvider::live, 0);
}

TEST_F(RemotingServiceBrokerTest, CountedHandlesNeverWrapIntoTheReservedOnes)
{
    // Regression: after 65535 the counter gave 0, 1 and 2, which stand for
    // "unregistered", the default provider and the broker's first handle.
    std::uint16_t handle = 0;
    for (int i = 0; i < 65533; ++i)
    {
        handle = broker->GetNextServiceProviderHandle();
    }
    EXPECT_EQ(handle, 65535);
    EXPECT_EQ(broker->GetNextServiceProviderHandle(), 3);
    EXPECT_EQ(broker->GetNextServiceProviderHandle(), 4);
}

TEST_F(RemotingServiceBrokerTest, ProvidersEnumerateTheirServicesInTheirOrder)
{
    RemotingServiceProvider factories("F", true, 3);
    NullFactory factory;
    factories.AddServiceFactory("b", &factory);
    factories.AddServiceFactory("a", &factory);
    Remoting2ServiceProvider creators("C", true, 4);
    creators.AddService(&NullService::Create, "b");
    creators.AddService(&NullService::Create, "a");

    Names names;
    factories.EnumerateServicesInternal(&names, "F", &Collect);
    creators.EnumerateServicesInternal(&names, "C", &Collect);
    EXPECT_EQ(names, (Names{{"F", "a"}, {"F", "b"}, {"C", "b"}, {"C", "a"}}));
}

TEST_F(RemotingServiceBrokerTest, SecondFactoryOfANameIsRefused)
{
    RemotingServiceProvider provider("F", true, 3);
    NullFactory first;
    NullFactory second;
    provider.AddServiceFactory("Svc", &first);
    try
    {
        provider.AddServiceFactory("Svc", &second);
        FAIL() << "no exception";
    }
    catch (const CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Service was registered yet: Svc");
    }
    DispatchChain chain;
    RemotingServerSession& session = chain.Open({});
    const char* const asked = "Svc";
    const char* name = asked;
    std::unique_ptr<RemotingServiceBase> service(provider.CreateService(name, session));
    ASSERT_NE(dynamic_cast<RemotingServiceStubAdapter*>(service.get()), nullptr);
    EXPECT_EQ(first.stubs, 1);
    EXPECT_EQ(second.stubs, 0);
    EXPECT_STREQ(name, "Svc");
    EXPECT_NE(name, asked) << "the session is to point at the provider's own text of the name";
}

TEST_F(RemotingServiceBrokerTest, OneInstancePerSessionAndService)
{
    DispatchChain chain;
    auto* provider = new Remoting2ServiceProvider("P", true, 0);
    provider->AddService(&NullService::Create, "Svc");
    provider->AddService(&NullService::Create, "Other");
    chain.broker->AddServiceProvider(provider);
    RemotingServerSession& first = chain.Open({}, 1);
    RemotingServerSession& second = chain.Open({}, 2);

    RemotingServiceInfo* a = provider->GetServiceInfoInternal("Svc", first);
    RemotingServiceInfo* again = provider->GetServiceInfoInternal("Svc", first);
    RemotingServiceInfo* other = provider->GetServiceInfoInternal("Other", first);
    RemotingServiceInfo* elsewhere = provider->GetServiceInfoInternal("Svc", second);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->serviceHandle, 1);
    EXPECT_EQ(other->serviceHandle, 2);
    EXPECT_EQ(elsewhere->serviceHandle, 1);
    EXPECT_NE(elsewhere->service, a->service);
    EXPECT_EQ(a->providerHandle, 3);
    EXPECT_STREQ(a->providerName, "P");
    EXPECT_EQ(provider->GetServiceInfoInternal("Missing", first), nullptr);
    EXPECT_EQ(NullService::live, 3);
    chain.sessions.clear();
    EXPECT_EQ(NullService::live, 0) << "the sessions delete their instances";
}

TEST_F(RemotingServiceBrokerTest, ProvidersAreRegisteredWhileConnectionsLookThemUp)
{
    // The remote service manager publishes its providers and services while
    // connections already resolve names.
    auto* creators = new Remoting2ServiceProvider("C", true, 0);
    broker->AddServiceProvider(creators);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
        {
            broker->GetServiceProvider("P7");
            broker->GetServiceProvider(9);
        }
    });
    for (int i = 0; i < 50; ++i)
    {
        std::string name = "P" + std::to_string(i);
        auto* provider = new Remoting2ServiceProvider(name.c_str(), true, 0);
        broker->AddServiceProvider(provider);
        creators->AddService(&NullService::Create, name.c_str());
    }
    done = true;
    reader.join();
    EXPECT_NE(broker->GetServiceProvider("P7"), nullptr);
    Names names;
    creators->EnumerateServicesInternal(&names, "C", &Collect);
    EXPECT_EQ(names.size(), 50u);
}
