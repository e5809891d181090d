// The provider adapter: the factories of one provider name, the stubs it makes
// for the sessions, and what it does when a factory fails.
#include "Kiv/System/Rsc/Tests/RoundTrip/MemorySessionFixture.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceStubAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Internal::Remoting::RscServiceProviderAdapter;
using Internal::Remoting::RscServiceStubAdapter;

class NoStub : public Services::IRscServiceStub
{
public:
    void Invoke(std::int32_t, Services::RscServerContext&) override {}
};

class NoAuthorizator : public Services::IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const Security::SecurityToken&, const String&) override { return false; }
};

// Makes empty stubs (or fails as told) and records what it was given.
class CountingFactory : public Services::IRscServiceFactory
{
public:
    explicit CountingFactory(bool authorize = false, std::function<void()> fail = {})
        : authorize(authorize), fail(std::move(fail))
    {
    }

    bool IsAuthorizationRequired() const override { return this->authorize; }
    const char* GetName() const override { return "Kiv"; }
    Services::IRscService* CreateServiceImpl(const char*, Services::IRscAuthorizator*) override { return nullptr; }
    Services::IRscServiceStub* CreateServiceStub(const char* providerName, Services::IRscAuthorizator* given) override
    {
        ++this->stubs;
        this->providerNames.push_back(providerName);
        this->authorizators.push_back(given);
        if (this->fail)
        {
            this->fail();
        }
        return new NoStub();
    }

    bool authorize;
    std::function<void()> fail;
    int stubs = 0;
    std::vector<std::string> providerNames;
    std::vector<Services::IRscAuthorizator*> authorizators;
};

class ProviderAdapterTest : public MemorySessionFixture
{
protected:
    // The messages the adapter logged at level Error.
    std::vector<std::string> AdapterErrors() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == "Kiv.System.Rsc.Internal.Remoting.RscServiceProviderAdapter" &&
                entry.levelName == "ERROR")
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    void SetUp() override
    {
        MemorySessionFixture::SetUp();
        this->adapter = std::make_unique<RscServiceProviderAdapter>("Provider", &authorizator, true, 9);
    }

    void TearDown() override
    {
        this->adapter.reset();
        MemorySessionFixture::TearDown();
    }

    NoAuthorizator authorizator;
    std::unique_ptr<RscServiceProviderAdapter> adapter;
};

TEST_F(ProviderAdapterTest, SecondFactoryUnderOneNameIsRefusedWithTheName)
{
    CountingFactory first;
    CountingFactory second;
    adapter->AddServiceFactory("A.IService", &first);
    try
    {
        adapter->AddServiceFactory("A.IService", &second);
        ADD_FAILURE() << "no exception";
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetErrorCode(), 0);
        EXPECT_EQ(e.GetMessage(), "Service was registered yet: A.IService");
    }
    // The first one stays.
    const char* name = "A.IService";
    std::unique_ptr<CommonRemoting::RemotingServiceBase> service(adapter->CreateService(name, NewSession()));
    EXPECT_NE(service, nullptr);
    EXPECT_EQ(first.stubs, 1);
    EXPECT_EQ(second.stubs, 0);
}

TEST_F(ProviderAdapterTest, ServicesAreEnumeratedInByteWiseOrderOfTheirNames)
{
    CountingFactory factory;
    for (const char* name : {"b", "a", "c", "B"})
    {
        adapter->AddServiceFactory(name, &factory);
    }
    struct Seen
    {
        std::vector<std::string> names;
        std::vector<std::string> providers;
    } seen;
    adapter->EnumerateServicesInternal(&seen, "Given", [](void* context, const char* provider, const char* service) {
        static_cast<Seen*>(context)->names.push_back(service);
        static_cast<Seen*>(context)->providers.push_back(provider);
    });
    EXPECT_EQ(seen.names, (std::vector<std::string>{"B", "a", "b", "c"}));
    EXPECT_EQ(seen.providers, (std::vector<std::string>(4, "Given")));
}

TEST_F(ProviderAdapterTest, EachSessionGetsOneStubPerServiceUnderTheAdaptersOwnName)
{
    CountingFactory factory;
    adapter->AddServiceFactory("A.IService", &factory);
    CommonRemoting::RemotingServerSession& first = NewSession();
    char requested[32];
    std::strcpy(requested, "A.IService");
    CommonRemoting::RemotingServiceInfo* info = adapter->GetServiceInfoInternal(requested, first);
    ASSERT_NE(info, nullptr);
    std::strcpy(requested, "reused buffer");
    EXPECT_STREQ(info->serviceName, "A.IService");
    EXPECT_NE(dynamic_cast<RscServiceStubAdapter*>(info->service), nullptr);
    EXPECT_EQ(adapter->GetServiceInfoInternal("A.IService", first), info);
    EXPECT_EQ(factory.stubs, 1);

    CommonRemoting::RemotingServiceInfo* other = adapter->GetServiceInfoInternal("A.IService", NewSession());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->service, info->service);
    EXPECT_EQ(factory.stubs, 2);
    EXPECT_EQ(factory.providerNames, (std::vector<std::string>{"Provider", "Provider"}));

    // An unknown name makes nothing and logs nothing.
    EXPECT_EQ(adapter->GetServiceInfoInternal("Unknown", first), nullptr);
    EXPECT_TRUE(AdapterErrors().empty());
}

TEST_F(ProviderAdapterTest, OnlyAFactoryThatDemandsAuthorisationGetsTheCurrentAuthorizator)
{
    CountingFactory plain(false);
    CountingFactory secured(true);
    adapter->AddServiceFactory("Plain", &plain);
    adapter->AddServiceFactory("Secured", &secured);
    NoAuthorizator later;
    for (Services::IRscAuthorizator* current : {static_cast<Services::IRscAuthorizator*>(&authorizator),
             static_cast<Services::IRscAuthorizator*>(&later), static_cast<Services::IRscAuthorizator*>(nullptr)})
    {
        adapter->SetAuthorizator(current);
        for (const char* name : {"Plain", "Secured"})
        {
            const char* requested = name;
            std::unique_ptr<CommonRemoting::RemotingServiceBase> service(adapter->CreateService(requested, NewSession()));
            EXPECT_NE(service, nullptr);
        }
    }
    EXPECT_EQ(plain.authorizators, (std::vector<Services::IRscAuthorizator*>(3, nullptr)));
    EXPECT_EQ(secured.authorizators, (std::vector<Services::IRscAuthorizator*>{&authorizator, &later, nullptr}));
}

TEST_F(ProviderAdapterTest, FailingFactoryGivesNoServiceAndIsLogged)
{
    CountingFactory system(false, [] { throw Kiv::System::Commons::InvalidOperationException("not now"); });
    CountingFactory standard(false, [] { throw std::runtime_error("out of luck"); });
    CountingFactory unknown(false, [] { throw 5; });
    adapter->AddServiceFactory("System", &system);
    adapter->AddServiceFactory("Standard", &standard);
    adapter->AddServiceFactory("Unknown", &unknown);
    CommonRemoting::RemotingServerSession& session = NewSession();
    for (const char* name : {"System", "Standard", "Unknown"})
    {
        EXPECT_EQ(adapter->GetServiceInfoInternal(name, session), nullptr) << name;
    }
    const auto errors = AdapterErrors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].rfind("Exception occurs while creating service 'System':", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("not now"), std::string::npos);
    EXPECT_EQ(errors[1], "Exception occurs while creating service 'Standard':out of luck");
    EXPECT_EQ(errors[2], "Unspecified exception occurs while creating service 'Unknown'");
    // The session stays usable, and so does the adapter's lock.
    CountingFactory working;
    adapter->AddServiceFactory("Working", &working);
    EXPECT_NE(adapter->GetServiceInfoInternal("Working", session), nullptr);
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
