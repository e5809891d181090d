#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/DemoServiceFactory.hpp"
#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/ServiceManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kiv::System::Rsc::Tests::ServiceManager;
using CommonRemoting::Tests::WaitUntil;
using Kiv::String;
using Kiv::System::Rsc::Services::IRscService;
using Kiv::System::Rsc::Services::IRscServiceProxy;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;

namespace
{

const char* const CalculatorName = "Kiv.System.Rsc.Tests.ServiceManager.ICalculatorService";
const char* const EchoName = "Kiv.System.Rsc.Tests.ServiceManager.IEchoService";

// A standard exception out of an implementation makes the server end the
// connection after its answer.
class ThrowingCalculatorImpl : public CalculatorServiceImpl
{
public:
    using CalculatorServiceImpl::CalculatorServiceImpl;
    std::int32_t Add(std::int32_t left, std::int32_t right) override
    {
        if (left < 0)
        {
            throw std::runtime_error("negative summand");
        }
        return CalculatorServiceImpl::Add(left, right);
    }
};

using ThrowingCalculatorFactory =
    TaggedServiceFactory<ThrowingCalculatorImpl, ICalculatorService, CalculatorServiceStub>;

// Two processes of the system in one test process: the main one with the
// broker and a child whose manager finds the broker at its unique address.
class ServiceManagerCrossManagerTest : public ServiceManagerTestBase
{
protected:
    void SetUp() override
    {
        ServiceManagerTestBase::SetUp();
        this->mainServer = &StartServer("svcmgr-main", true);
        this->main = &MakeManager(*this->mainServer);
        this->childServer = &StartServer("svcmgr-child", false);
        this->child = &MakeManager(*this->childServer);
        // The child's broker proxy is the main server's one connection so far.
        ASSERT_TRUE(WaitUntil([&] { return this->mainServer->GetConnectionCount() == 1; }));
    }

    template <class TService>
    std::unique_ptr<TService> Lookup(RscServiceManager& manager, const char* provider,
        Kiv::System::Rsc::Services::IRscServiceProxyFactory& factory)
    {
        std::unique_ptr<IRscService> service(manager.GetService(provider, factory));
        if (service == nullptr)
        {
            return nullptr;
        }
        auto* typed = dynamic_cast<TService*>(service.get());
        EXPECT_NE(typed, nullptr);
        service.release();
        return std::unique_ptr<TService>(typed);
    }

    // Connections the main server serves besides the child's broker proxy.
    std::uint32_t ServiceConnections() { return this->mainServer->GetConnectionCount() - 1; }

    CommonRemoting::IpcRemotingServer* mainServer = nullptr;
    CommonRemoting::IpcRemotingServer* childServer = nullptr;
    RscServiceManager* main = nullptr;
    RscServiceManager* child = nullptr;
};

} // namespace

TEST_F(ServiceManagerCrossManagerTest, LookupsShareOneConnectionPerApplicationUntilClosed)
{
    CalculatorFactory calculator(1);
    EchoFactory echo(1);
    this->main->PublishService("Kiv", CalculatorName, calculator);
    this->main->PublishService("Kiv", EchoName, echo);

    auto remoteCalculator =
        Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(remoteCalculator, nullptr);
    EXPECT_NE(dynamic_cast<IRscServiceProxy*>(remoteCalculator.get()), nullptr);
    EXPECT_EQ(remoteCalculator->Add(20, 22), 42);
    EXPECT_EQ(remoteCalculator->Origin(), 1);
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 1; }));
    const char* const mainName = this->mainServer->GetApplicationName().c_str();
    Kiv::System::Rsc::Services::RscClient* const connection = this->child->GetOrCreateRscConnection(mainName);

    // A second service of the same application goes over the same connection.
    auto remoteEcho = Lookup<IEchoService>(*this->child, "Kiv", EchoServiceProxyFactory::GetInstance());
    ASSERT_NE(remoteEcho, nullptr);
    EXPECT_EQ(remoteEcho->Echo(-5), -5);
    EXPECT_EQ(remoteCalculator->Add(1, 2), 3);
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 1; }));
    EXPECT_EQ(this->child->GetOrCreateRscConnection(mainName), connection);

    remoteCalculator.reset();
    remoteEcho.reset();
    this->child->CloseAllClients(true);
    ASSERT_TRUE(WaitUntil([&] { return ServiceConnections() == 0; }));

    auto again = Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Add(2, 2), 4);
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 1; }));
}

// Pins: a look-up over a connection the other side had closed found the
// closed client in the table and returned null until some proxy call
// happened to reconnect it.
TEST_F(ServiceManagerCrossManagerTest, LookupAfterTheOtherSideClosedTheConnectionReconnectsItInPlace)
{
    ThrowingCalculatorFactory calculator(1);
    EchoFactory echo(1);
    this->main->PublishService("Kiv", CalculatorName, calculator);
    this->main->PublishService("Kiv", EchoName, echo);
    auto older = Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(older, nullptr);
    ASSERT_EQ(older->Add(1, 2), 3);
    const char* const mainName = this->mainServer->GetApplicationName().c_str();
    Kiv::System::Rsc::Services::RscClient* const connection = this->child->GetOrCreateRscConnection(mainName);
    const std::uint32_t reconnects = connection->GetReconnectCount();

    EXPECT_ANY_THROW(older->Add(-1, 2));
    ASSERT_TRUE(WaitUntil([&] { return ServiceConnections() == 0; })) << "the server kept the connection";

    auto newer = Lookup<IEchoService>(*this->child, "Kiv", EchoServiceProxyFactory::GetInstance());
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(dynamic_cast<IRscServiceProxy&>(*newer).GetServiceHandle(), 0);
    EXPECT_EQ(newer->Echo(-5), -5);
    EXPECT_EQ(connection->GetReconnectCount(), reconnects + 1);
    // Reconnected in place: the older proxy keeps its client and re-resolves
    // its handle in the new session without a second reconnect.
    EXPECT_EQ(this->child->GetOrCreateRscConnection(mainName), connection);
    EXPECT_EQ(older->Add(20, 22), 42);
    EXPECT_EQ(older->Origin(), 1);
    EXPECT_EQ(connection->GetReconnectCount(), reconnects + 1);
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 1; }));
}

TEST_F(ServiceManagerCrossManagerTest, ServiceThatNobodyOffersIsNullWithoutAConnection)
{
    EXPECT_EQ(Lookup<IEchoService>(*this->child, "Kiv", EchoServiceProxyFactory::GetInstance()), nullptr);
    EXPECT_TRUE(Logged(std::string("Unknown service requested: ") + EchoName));
    EXPECT_EQ(ServiceConnections(), 0u);
}

TEST_F(ServiceManagerCrossManagerTest, SecondPublisherOfAServiceKeepsItToItself)
{
    CalculatorFactory first(1);
    CalculatorFactory second(2);
    this->main->PublishService("Kiv", CalculatorName, first);
    try
    {
        this->child->PublishService("Kiv", CalculatorName, second);
        ADD_FAILURE() << "the second publication was accepted";
    }
    catch (const RscException& e)
    {
        EXPECT_EQ(e.GetErrorCode(), RscErrors::GeneralError);
        EXPECT_EQ(e.GetMessage(), String("Could not register service: ") + CalculatorName);
    }
    // Each publisher gets its own implementation; every other process reaches the first.
    auto inChild = Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(inChild, nullptr);
    EXPECT_EQ(dynamic_cast<IRscServiceProxy*>(inChild.get()), nullptr);
    EXPECT_EQ(inChild->Origin(), 2);
    EXPECT_EQ(Lookup<ICalculatorService>(*this->main, "Kiv", CalculatorServiceProxyFactory::GetInstance())->Origin(),
        1);
    auto& otherServer = StartServer("svcmgr-other", false);
    auto& other = MakeManager(otherServer);
    auto inOther = Lookup<ICalculatorService>(other, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(inOther, nullptr);
    EXPECT_EQ(inOther->Origin(), 1);
}

TEST_F(ServiceManagerCrossManagerTest, ServiceTheOtherProcessCannotCreateGetsHandleZero)
{
    CalculatorFactory failing(1, false, true);
    this->main->PublishService("Kiv", CalculatorName, failing);
    auto proxy = Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(dynamic_cast<IRscServiceProxy&>(*proxy).GetServiceHandle(), 0);
    EXPECT_NE(dynamic_cast<IRscServiceProxy&>(*proxy).GetServiceProviderHandle(), 0);
}

TEST_F(ServiceManagerCrossManagerTest, PlainServiceOfAnotherProcessGetsTheBrokersProviderHandle)
{
    CommonRemoting::DemoServiceFactory demo;
    this->main->PublishRemotingService("Plain", CommonRemoting::IDemoService::ServiceName, demo);
    RecordingProxyFactory proxies(CommonRemoting::IDemoService::ServiceName);
    std::unique_ptr<CommonRemoting::IService> proxy(this->child->GetService("Plain", proxies));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxies.created, 1);
    EXPECT_EQ(proxies.providerHandle, this->mainServer->GetOwnServiceBroker().GetServiceProvider("Plain")->GetHandle());
    EXPECT_NE(proxies.handle, 0);
    ASSERT_NE(proxies.lastClient, nullptr);
    CommonRemoting::RemotingClient* const first = proxies.lastClient;
    EXPECT_TRUE(proxies.lastClient->IsConnected());
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 1; }));
    // The plain connection is reused, and closed with the others.
    std::unique_ptr<CommonRemoting::IService> second(this->child->GetService("Plain", proxies));
    EXPECT_EQ(proxies.lastClient, first);
    EXPECT_EQ(ServiceConnections(), 1u);
    this->child->CloseAllClients(false);
    EXPECT_TRUE(WaitUntil([&] { return ServiceConnections() == 0; }));
}

TEST_F(ServiceManagerCrossManagerTest, ChildWithoutAReachableBrokerCannotBeMade)
{
    auto& lonely = StartServer("svcmgr-lonely", false, CommonRemoting::Tests::UniqueIpcName("svcmgr-nobroker"));
    try
    {
        MakeManager(lonely);
        ADD_FAILURE() << "made without a broker";
    }
    catch (const RscException& e)
    {
        EXPECT_EQ(e.GetMessage().GetStdString().rfind(
                      "Could not connect to IPC Remoting Broker using invariant IPC address:", 0),
            0u)
            << e.GetMessage();
    }
}

namespace
{

// The message of the transport exception that a call threw; empty when it
// threw nothing or something else.
std::string TransportMessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        return e.GetMessage();
    }
    catch (...)
    {
        return "another exception";
    }
    return "nothing thrown";
}

} // namespace

// Pins: proxies held a bare reference to their client, which CloseAllClients
// and Dispose freed, so a later call read freed memory (or reconnected).
TEST_F(ServiceManagerCrossManagerTest, ProxyCallAfterTheClientsWereClosedFailsWithTheTransportsException)
{
    CalculatorFactory calculator(1);
    this->main->PublishService("Kiv", CalculatorName, calculator);
    const std::string notConnected = "Invalid operation: This client is not connected yet";
    for (bool dispose : {false, true})
    {
        SCOPED_TRACE(dispose ? "Dispose" : "CloseAllClients");
        auto proxy = Lookup<ICalculatorService>(*this->child, "Kiv", CalculatorServiceProxyFactory::GetInstance());
        ASSERT_NE(proxy, nullptr);
        ASSERT_EQ(proxy->Add(1, 2), 3);
        if (dispose)
        {
            this->child->Dispose();
        }
        else
        {
            this->child->CloseAllClients(true);
        }
        EXPECT_EQ(TransportMessageOf([&] { proxy->Add(1, 2); }), notConnected);
        EXPECT_EQ(TransportMessageOf([&] { proxy->Origin(); }), notConnected);
        // Closed for good: no call made the connection again (Dispose also
        // ends the broker proxy's connection).
        EXPECT_TRUE(WaitUntil([&] { return this->mainServer->GetConnectionCount() == (dispose ? 0u : 1u); }));
    }
}

namespace
{

// Whether the thread of the process waits in the futex system call (a lock),
// as /proc shows it.
bool WaitsOnALock(pid_t thread)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == SYS_futex;
}

// A calculator of a child whose Add calls back into the main process's echo
// service before it answers, as a subscriber of a notification does.
class CallingBackCalculatorImpl : public CalculatorServiceImpl
{
public:
    static inline Kiv::System::Rsc::Internal::RscServiceManager* manager = nullptr;
    // Set once Add runs: the caller's connection is taken by the call.
    static inline std::atomic<bool> entered{false};

    using CalculatorServiceImpl::CalculatorServiceImpl;
    std::int32_t Add(std::int32_t left, std::int32_t right) override
    {
        entered = true;
        std::unique_ptr<IRscService> service(manager->GetService("Kiv", EchoServiceProxyFactory::GetInstance()));
        auto* echo = dynamic_cast<IEchoService*>(service.get());
        return echo != nullptr ? echo->Echo(left) + right : -1;
    }
};

// The main process's echo service: before it answers it waits until another
// thread of the main process is stuck in a look-up of the child (behind the
// call in flight), then looks up a service of a second child.
class LookingUpEchoImpl : public EchoServiceImpl
{
public:
    static inline Kiv::System::Rsc::Internal::RscServiceManager* manager = nullptr;
    static inline std::atomic<pid_t> blockedLookup{0};

    using EchoServiceImpl::EchoServiceImpl;
    std::int32_t Echo(std::int32_t value) override
    {
        // Seen waiting for a while, not passing through some short lock.
        int seen = 0;
        if (!WaitUntil([&] {
                seen = blockedLookup.load() != 0 && WaitsOnALock(blockedLookup.load()) ? seen + 1 : 0;
                return seen >= 50;
            }))
        {
            return -1000;
        }
        std::unique_ptr<IRscService> service(
            manager->GetService("Other", CalculatorServiceProxyFactory::GetInstance()));
        auto* other = dynamic_cast<ICalculatorService*>(service.get());
        return other != nullptr ? other->Add(value, 0) : -2000;
    }
};

} // namespace

// Pins: a look-up held the manager's connection lock while it waited for the
// call lock of a connection with a call in flight; a child that called back
// into the main process then found every look-up there blocked, and the call
// hung until the receive time-out.
TEST_F(ServiceManagerCrossManagerTest, LookupDoesNotBlockOtherLookupsWhileACallIsInFlight)
{
    using CallingBackFactory = TaggedServiceFactory<CallingBackCalculatorImpl, ICalculatorService, CalculatorServiceStub>;
    using LookingUpFactory = TaggedServiceFactory<LookingUpEchoImpl, IEchoService, EchoServiceStub>;
    auto& otherServer = StartServer("svcmgr-other", false);
    auto& other = MakeManager(otherServer);
    CallingBackCalculatorImpl::manager = this->child;
    LookingUpEchoImpl::manager = this->main;
    LookingUpEchoImpl::blockedLookup = 0;
    CallingBackCalculatorImpl::entered = false;
    CallingBackFactory callingBack(1);
    LookingUpFactory lookingUp(1);
    CalculatorFactory otherCalculator(3);
    this->child->PublishService("Kiv", CalculatorName, callingBack);
    this->main->PublishService("Kiv", EchoName, lookingUp);
    other.PublishService("Other", CalculatorName, otherCalculator);

    auto calculator = Lookup<ICalculatorService>(*this->main, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    ASSERT_NE(calculator, nullptr);
    auto call = std::async(std::launch::async, [&] { return calculator->Add(40, 2); });
    auto lookup = std::async(std::launch::async, [&] {
        // Behind the call in flight, not before it.
        if (!WaitUntil([] { return CallingBackCalculatorImpl::entered.load(); }))
        {
            return std::unique_ptr<ICalculatorService>();
        }
        LookingUpEchoImpl::blockedLookup = static_cast<pid_t>(::syscall(SYS_gettid));
        return Lookup<ICalculatorService>(*this->main, "Kiv", CalculatorServiceProxyFactory::GetInstance());
    });
    ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the call-back hung";
    EXPECT_EQ(call.get(), 42);
    auto second = lookup.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Origin(), 1);
}

namespace
{

// Answers with the security token of the request it serves.
class TokenEchoImpl : public EchoServiceImpl
{
public:
    using EchoServiceImpl::EchoServiceImpl;
    std::int32_t Echo(std::int32_t value) override
    {
        if (value < 0)
        {
            throw std::runtime_error("the server ends the connection");
        }
        return static_cast<std::int32_t>(Kiv::System::Rsc::Services::RscServerContext::GetCurrent().GetSecurityToken());
    }
};

} // namespace

// Pins: the token applied with Authenticate belonged to the session, so the
// calls after an automatic reconnect ran without it.
TEST_F(ServiceManagerCrossManagerTest, TokenAppliedToTheClientSurvivesAnAutomaticReconnect)
{
    using TokenEchoFactory = TaggedServiceFactory<TokenEchoImpl, IEchoService, EchoServiceStub>;
    TokenEchoFactory echo(1);
    this->main->PublishService("Kiv", EchoName, echo);
    auto proxy = Lookup<IEchoService>(*this->child, "Kiv", EchoServiceProxyFactory::GetInstance());
    ASSERT_NE(proxy, nullptr);
    Kiv::System::Rsc::Services::RscClient* const connection =
        this->child->GetOrCreateRscConnection(this->mainServer->GetApplicationName().c_str());
    connection->Authenticate(77);
    ASSERT_EQ(proxy->Echo(1), 77);
    const std::uint32_t reconnects = connection->GetReconnectCount();

    EXPECT_ANY_THROW(proxy->Echo(-1));
    ASSERT_TRUE(WaitUntil([&] { return ServiceConnections() == 0; })) << "the server kept the connection";
    EXPECT_EQ(proxy->Echo(1), 77);
    EXPECT_EQ(connection->GetReconnectCount(), reconnects + 1);
}
