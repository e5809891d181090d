#include "CommonRemoting/DemoServiceFactory.hpp"
#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/RemotingServiceProvider.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/SecuredServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/SecuredServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/ServiceManagerTestSupport.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::System::Rsc::Tests::ServiceManager;
using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidCastException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::NotAuthorizedException;
using Kiv::System::Rsc::Internal::Remoting::RscServiceProviderAdapter;
using Kiv::System::Rsc::Services::IRscService;
using Kiv::System::Rsc::Services::IRscServiceProxy;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;
using Facade = Kiv::System::Rsc::ServiceManager;

namespace
{

const char* const CalculatorName = "Kiv.System.Rsc.Tests.ServiceManager.ICalculatorService";
const char* const EchoName = "Kiv.System.Rsc.Tests.ServiceManager.IEchoService";
const char* const SecuredName = "Kiv.System.Rsc.Tests.ServiceManager.ISecuredService";

// One process: the main process's server with the broker and its manager.
class ServiceManagerTest : public ServiceManagerTestBase
{
protected:
    void SetUp() override
    {
        ServiceManagerTestBase::SetUp();
        this->server = &StartServer("svcmgr-main", true);
        this->manager = &MakeManager(*this->server);
    }

    // The RSC error of what the action threw: code and message.
    static std::pair<RscErrors, std::string> RscErrorOf(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const RscException& e)
        {
            return {e.GetErrorCode(), e.GetMessage().GetStdString()};
        }
        ADD_FAILURE() << "no RscException";
        return {RscErrors::None, {}};
    }

    CommonRemoting::CRemotingServiceProviderBase* TransportProvider(const char* name)
    {
        return this->server->GetOwnServiceBroker().GetServiceProvider(name);
    }

    std::unique_ptr<IRscService> Lookup(const char* provider,
        Kiv::System::Rsc::Services::IRscServiceProxyFactory& factory)
    {
        return std::unique_ptr<IRscService>(this->manager->GetService(provider, factory));
    }

    CommonRemoting::IpcRemotingServer* server = nullptr;
    RscServiceManager* manager = nullptr;
};

} // namespace

TEST_F(ServiceManagerTest, LocalLookupsCreateANewImplementationEachTimeWithoutAConnection)
{
    CalculatorFactory factory(7);
    this->manager->PublishService("Kiv", CalculatorName, factory);

    auto first = Lookup("Kiv", CalculatorServiceProxyFactory::GetInstance());
    auto second = Lookup("Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(factory.created.load(), 2);
    // The implementation itself, not a proxy.
    EXPECT_EQ(dynamic_cast<IRscServiceProxy*>(first.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICalculatorService&>(*first).Add(2, 3), 5);
    EXPECT_EQ(this->server->GetConnectionCount(), 0u);
    EXPECT_TRUE(Logged(std::string("Create local service 'Kiv:") + CalculatorName + "'"));
}

TEST_F(ServiceManagerTest, EmptyProviderNameOfAnRscPublicationIsTheProcessName)
{
    CalculatorFactory factory(1);
    this->manager->PublishService("", CalculatorName, factory);
    const String processName = this->manager->GetProcessName();
    EXPECT_NE(Lookup(processName.c_str(), CalculatorServiceProxyFactory::GetInstance()), nullptr);
    EXPECT_NE(TransportProvider(processName.c_str()), nullptr);
    EXPECT_EQ(MessageOf<ArgumentException>([&] { Lookup("", CalculatorServiceProxyFactory::GetInstance()); }),
        "Invalid parameter value: 'serviceProviderNameArg' = '': Service provider name parameter must not be empty");
}

TEST_F(ServiceManagerTest, ArgumentMessages)
{
    CalculatorFactory factory(1);
    CommonRemoting::DemoServiceFactory plainFactory;
    RecordingProxyFactory plainProxies(CommonRemoting::IDemoService::ServiceName);
    struct Case
    {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> nulls{
        {"rsc publish without service name", [&] { this->manager->PublishService("Kiv", "", factory); },
            "Parameter 'serviceName' is null."},
        {"rsc publish with null service name", [&] { this->manager->PublishService("Kiv", nullptr, factory); },
            "Parameter 'serviceName' is null."},
        {"plain publish without provider", [&] { this->manager->PublishRemotingService("", "S", plainFactory); },
            "Parameter 'serviceProviderName' is null."},
        {"plain publish with null provider",
            [&] { this->manager->PublishRemotingService(nullptr, "S", plainFactory); },
            "Parameter 'serviceProviderName' is null."},
        {"plain lookup without provider", [&] { this->manager->GetService("", plainProxies); },
            "Parameter 'serviceProviderName' is null."},
        {"rsc lookup with null provider",
            [&] { this->manager->GetService(nullptr, CalculatorServiceProxyFactory::GetInstance()); },
            "Parameter 'serviceProviderName' is null."},
        {"component publish of no factory", [&] { this->manager->PublishComponentService("Kiv", "S", nullptr); },
            "Parameter 'factory' is null."},
    };
    for (const Case& entry : nulls)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(MessageOf<ArgumentNullException>(entry.action), entry.message);
    }
}

TEST_F(ServiceManagerTest, DuplicatePublicationIsRefusedAndLeavesEverythingAsItWas)
{
    CalculatorFactory first(1);
    CalculatorFactory second(2);
    this->manager->PublishService("Kiv", CalculatorName, first);
    EXPECT_EQ(MessageOf<ArgumentException>([&] { this->manager->PublishService("Kiv", CalculatorName, second); }),
        std::string("Service '") + CalculatorName + "' was registered yet");
    EXPECT_EQ(dynamic_cast<ICalculatorService&>(*Lookup("Kiv", CalculatorServiceProxyFactory::GetInstance())).Origin(),
        1);
    // The same service name under another provider is another service.
    this->manager->PublishService("Other", CalculatorName, second);
    EXPECT_EQ(
        dynamic_cast<ICalculatorService&>(*Lookup("Other", CalculatorServiceProxyFactory::GetInstance())).Origin(), 2);

    CommonRemoting::DemoServiceFactory plainFactory;
    this->manager->PublishRemotingService("Plain", "Demo", plainFactory);
    EXPECT_EQ(
        MessageOf<ArgumentException>([&] { this->manager->PublishRemotingService("Plain", "Demo", plainFactory); }),
        "Service 'Demo' was registered yet");
}

TEST_F(ServiceManagerTest, ServicesOfOneProviderShareOneAdapterAndKindsDoNotMix)
{
    CalculatorFactory calculator(1);
    EchoFactory echo(1);
    this->manager->PublishService("Kiv", CalculatorName, calculator);
    this->manager->PublishService("Kiv", EchoName, echo);
    auto* adapter = dynamic_cast<RscServiceProviderAdapter*>(TransportProvider("Kiv"));
    ASSERT_NE(adapter, nullptr);
    std::vector<std::string> served;
    adapter->EnumerateServicesInternal(&served, "Kiv", [](void* context, const char*, const char* service) {
        static_cast<std::vector<std::string>*>(context)->push_back(service);
    });
    EXPECT_EQ(served, (std::vector<std::string>{CalculatorName, EchoName}));

    CommonRemoting::DemoServiceFactory plainFactory;
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishRemotingService("Kiv", "Demo", plainFactory); }),
        std::make_pair(RscErrors::GeneralError,
            std::string("The service provider name was yet used for another type of service provider: Kiv")));
    this->manager->PublishRemotingService("Plain", "Demo", plainFactory);
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishService("Plain", CalculatorName, calculator); }),
        std::make_pair(RscErrors::GeneralError,
            std::string("The service provider name was yet used for another type of service provider: Plain")));
}

// The plain paths fail at once, as the RSC path does, when the broker refuses
// the provider, instead of adding it under the handle 0 the broker left.
TEST_F(ServiceManagerTest, ProviderRefusedByTheBrokerFailsEveryPublicationAtOnce)
{
    CalculatorFactory calculator(1);
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishService("Bad:Name", CalculatorName, calculator); }),
        std::make_pair(RscErrors::GeneralError, std::string("Could not register service provider 'Bad:Name'")));
    EXPECT_EQ(TransportProvider("Bad:Name"), nullptr);

    CommonRemoting::DemoServiceFactory plainFactory;
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishRemotingService("Bad:Plain", "Demo", plainFactory); }),
        std::make_pair(RscErrors::GeneralError, std::string("Could not register service provider 'Bad:Plain'")));
    EXPECT_EQ(TransportProvider("Bad:Plain"), nullptr);

    std::unique_ptr<CommonRemoting::RemotingServiceProvider> provider(
        new CommonRemoting::RemotingServiceProvider("Bad:Whole", true, 0));
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishRemotingServiceProvider("Bad:Whole", provider.get()); }),
        std::make_pair(RscErrors::GeneralError, std::string("Could not register service provider 'Bad:Whole'")));
    // Not taken by the transport: still the caller's.
    EXPECT_EQ(TransportProvider("Bad:Whole"), nullptr);
}

TEST_F(ServiceManagerTest, WholeProviderIsPublishedWithAllItsServicesOnce)
{
    CommonRemoting::DemoServiceFactory demo;
    auto* provider = new CommonRemoting::RemotingServiceProvider("Whole", true, 0);
    provider->AddServiceFactory(CommonRemoting::IDemoService::ServiceName, &demo);
    provider->AddServiceFactory("Second", &demo);
    this->manager->PublishRemotingServiceProvider("Whole", provider);
    EXPECT_EQ(TransportProvider("Whole"), provider);
    EXPECT_NE(provider->GetHandle(), 0);
    for (const char* service : {CommonRemoting::IDemoService::ServiceName, "Second"})
    {
        CommonRemoting::IpcServiceInfo info;
        EXPECT_TRUE(this->server->GetIpcBroker()->GetServiceInfo(CommonRemoting::ServiceKey5{"Whole", service}, info));
        EXPECT_EQ(info.applicationName, this->server->GetApplicationName());
    }
    CommonRemoting::RemotingServiceProvider again("Whole", true, 0);
    EXPECT_EQ(RscErrorOf([&] { this->manager->PublishRemotingServiceProvider("Whole", &again); }),
        std::make_pair(RscErrors::GeneralError, std::string("The service provider was published yet: Whole")));
}

TEST_F(ServiceManagerTest, PlainLocalLookupsCreateNewObjectsWithoutTheProxyFactory)
{
    CommonRemoting::DemoServiceFactory demo;
    this->manager->PublishRemotingService("Plain", CommonRemoting::IDemoService::ServiceName, demo);
    RecordingProxyFactory proxies(CommonRemoting::IDemoService::ServiceName);
    std::unique_ptr<CommonRemoting::IService> first(this->manager->GetService("Plain", proxies));
    std::unique_ptr<CommonRemoting::IService> second(this->manager->GetService("Plain", proxies));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<CommonRemoting::IDemoService*>(first.get()), nullptr);
    EXPECT_EQ(proxies.created, 0);
    // Nobody offers it: null, no proxy.
    RecordingProxyFactory unknown("No.Such.Service");
    EXPECT_EQ(this->manager->GetService("Plain", unknown), nullptr);
    EXPECT_EQ(unknown.created, 0);
}

TEST_F(ServiceManagerTest, UnknownServiceIsNullAndAFailingFactoryIsLoggedAsNull)
{
    EXPECT_EQ(Lookup("Kiv", EchoServiceProxyFactory::GetInstance()), nullptr);
    EXPECT_TRUE(Logged(std::string("Unknown service requested: ") + EchoName));

    CalculatorFactory failing(1, false, true);
    this->manager->PublishService("Kiv", CalculatorName, failing);
    EXPECT_EQ(Lookup("Kiv", CalculatorServiceProxyFactory::GetInstance()), nullptr);
    EXPECT_TRUE(Logged("Exception was thrown in ServiceManager::GetService()"));
}

// The transport carries names in 128-byte fields: a longer name was cut there,
// so two names that differ only after character 127 became one.
TEST_F(ServiceManagerTest, NamesOverTheTransportsFieldAreRefusedNotCut)
{
    CalculatorFactory factory(1);
    const std::string longest(127, 'p');
    this->manager->PublishService(longest.c_str(), CalculatorName, factory);
    EXPECT_NE(Lookup(longest.c_str(), CalculatorServiceProxyFactory::GetInstance()), nullptr);

    const std::string tooLong = longest + "A";
    const std::string tooLongToo = longest + "B";
    const std::string expected = "Invalid parameter value: 'serviceProviderName' = '" + tooLong +
        "': Name is longer than 127 characters";
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { this->manager->PublishService(tooLong.c_str(), CalculatorName, factory); }),
        expected);
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { this->manager->PublishService(tooLongToo.c_str(), CalculatorName, factory); }),
        "Invalid parameter value: 'serviceProviderName' = '" + tooLongToo + "': Name is longer than 127 characters");
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { this->manager->PublishService("Kiv", (std::string(128, 's')).c_str(), factory); }),
        "Invalid parameter value: 'serviceName' = '" + std::string(128, 's') + "': Name is longer than 127 characters");
    CommonRemoting::DemoServiceFactory demo;
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { this->manager->PublishRemotingService(tooLong.c_str(), "Demo", demo); }),
        expected);
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { Lookup(tooLong.c_str(), CalculatorServiceProxyFactory::GetInstance()); }),
        expected);
    // Nothing of the refused names reached the tables or the transport.
    EXPECT_EQ(TransportProvider(tooLong.c_str()), nullptr);
    EXPECT_EQ(factory.created.load(), 1);
}

TEST_F(ServiceManagerTest, AuthorisationFlagDecidesWhetherTheAuthorizatorIsAsked)
{
    RecordingAuthorizator authorizator;
    this->manager->SetAuthorizator(&authorizator);
    this->manager->PublishService("Secure", SecuredName, SecuredServiceFactory::GetInstance());
    CalculatorFactory plain(1);
    this->manager->PublishService("Secure", CalculatorName, plain);

    const Kiv::System::Security::SecurityToken token = 0x5151;
    Kiv::System::Security::SecurityContext context(token);
    auto secured = Lookup("Secure", SecuredServiceProxyFactory::GetInstance());
    ASSERT_NE(secured, nullptr);
    EXPECT_EQ(dynamic_cast<ISecuredService&>(*secured).Secret(), SecuredServiceImpl::SecretValue);
    EXPECT_EQ(authorizator.Objects(),
        std::vector<std::string>{std::string("kiv.rsc.gateway/Secure/") + SecuredName + "/Secret"});

    auto calculator = Lookup("Secure", CalculatorServiceProxyFactory::GetInstance());
    EXPECT_EQ(dynamic_cast<ICalculatorService&>(*calculator).Add(1, 1), 2);
    EXPECT_EQ(plain.lastAuthorizator.load(), nullptr);
    EXPECT_EQ(authorizator.Objects().size(), 1u);

    // A new authorizator reaches the adapters and the objects made from now on.
    RecordingAuthorizator refusing(false);
    this->manager->SetAuthorizator(&refusing);
    auto* adapter = dynamic_cast<RscServiceProviderAdapter*>(TransportProvider("Secure"));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetAuthorizator(), &refusing);
    auto refused = Lookup("Secure", SecuredServiceProxyFactory::GetInstance());
    EXPECT_THROW(dynamic_cast<ISecuredService&>(*refused).Secret(), NotAuthorizedException);
}

TEST_F(ServiceManagerTest, ComponentServiceFactoryIsOwnedByTheManagerEvenWhenPublishingFails)
{
    auto* factory = new CalculatorFactory(3);
    this->manager->PublishComponentService("Component", CalculatorName, factory);
    EXPECT_EQ(
        dynamic_cast<ICalculatorService&>(*Lookup("Component", CalculatorServiceProxyFactory::GetInstance())).Origin(),
        3);
    // Refused as a duplicate: the second factory is the manager's all the same
    // (the sanitizer build reports it if it leaked).
    EXPECT_THROW(this->manager->PublishComponentService("Component", CalculatorName, new CalculatorFactory(4)),
        ArgumentException);
}

namespace
{

// The facade over a manager in the process's AppDomain.
class ServiceManagerFacadeTest : public ServiceManagerTestBase
{
protected:
    void SetUp() override
    {
        ServiceManagerTestBase::SetUp();
        this->server = &StartServer("svcmgr-facade", true);
    }

    void TearDown() override
    {
        RscServiceManager::DisposeInstance();
        ServiceManagerTestBase::TearDown();
    }

    CommonRemoting::IpcRemotingServer* server = nullptr;
};

} // namespace

TEST_F(ServiceManagerFacadeTest, WithoutAManagerEveryOperationNamesTheMissingSingleton)
{
    const std::string expected = "AppDomain Singleton instance of type "
                                 "'Kiv::System::Rsc::Internal::RscServiceManager' was not created yet!";
    CalculatorFactory factory(1);
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { Facade::PublishService("Kiv", CalculatorName, factory); }), expected);
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { Facade::GetService<ICalculatorService>(); }), expected);
    // The factory handed over is not lost either.
    EXPECT_EQ(MessageOf<Kiv::Exception>(
                  [&] { Facade::PublishComponentService("Kiv", CalculatorName, new CalculatorFactory(2)); }),
        expected);
}

TEST(ServiceManagerWithoutAppDomainTest, FacadeNamesTheMissingAppDomain)
{
    ASSERT_FALSE(Kiv::Singleton<Kiv::AppDomain>::IsCreated());
    EXPECT_THROW(
        {
            try
            {
                Facade::GetService("Kiv", CalculatorServiceProxyFactory::GetInstance());
            }
            catch (const Kiv::Exception& e)
            {
                EXPECT_EQ(e.GetMessage(), "Singleton instance of type 'Kiv::AppDomain' was not created yet!");
                throw;
            }
        },
        Kiv::Exception);
}

TEST_F(ServiceManagerFacadeTest, TypedLookups)
{
    RscServiceManager::CreateInstance(String(this->server->GetApplicationName()), 0, this->server);
    CalculatorFactory calculator(9);
    Facade::PublishService("Kiv", CalculatorName, calculator);
    Facade::PublishService("Kiv", SecuredName, SecuredServiceFactory::GetInstance());
    // A factory of another interface published under the echo service's name.
    Facade::PublishService("Imposter", EchoName, calculator);

    const std::shared_ptr<ICalculatorService> found = Facade::GetService<ICalculatorService>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Origin(), 9);
    std::shared_ptr<ICalculatorService> tried;
    EXPECT_TRUE(Facade::TryGetService<ICalculatorService>("Kiv", tried));
    EXPECT_NE(tried, found);

    std::shared_ptr<IEchoService> untouched;
    EXPECT_FALSE(Facade::TryGetService<IEchoService>("Nobody", untouched));
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(MessageOf<InvalidOperationException>([] { Facade::GetService<IEchoService>("Nobody"); }),
        "Could not retrieve service 'Kiv::System::Rsc::Tests::ServiceManager::IEchoService' from service provider "
        "'Nobody'.");
    EXPECT_EQ(MessageOf<InvalidCastException>([] { Facade::GetService<IEchoService>("Imposter"); }),
        std::string("The service does not implement service interface '") + EchoName + "'.");
    EXPECT_EQ(MessageOf<ArgumentException>([] { Facade::GetService<ISecuredService>(); }),
        std::string("Invalid parameter value: 'TService' = '") + SecuredName +
            "': Service does not specify a service provider");
    // With the provider named, the secured service is found.
    EXPECT_EQ(Facade::GetService<ISecuredService>("Kiv")->Secret(), SecuredServiceImpl::SecretValue);
}
