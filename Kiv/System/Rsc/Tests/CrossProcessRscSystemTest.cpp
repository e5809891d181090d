// Remote service calls across a real process boundary: the test program
// RscTestProcess runs as the main process A (it hosts the IPC broker of this
// test's own addresses and publishes the test services under "Kiv"); this
// test process is a child process B of the same system with an RSC manager
// of its own.
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/System/Rsc/Services/Internal/ConnectionProbe.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Kiv::System::Rsc;
using namespace Kiv::System::Rsc::Tests;
using namespace Kiv::System::Rsc::Tests::RscTestProcess;
using Kiv::String;
using Kiv::System::Commons::Tests::TestProgramProcess;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;

namespace
{

// The code and message of the RscException that the call raises.
struct RscFailure
{
    bool raised = false;
    RscErrors code = RscErrors::None;
    std::string message;
};

RscFailure RscFailureOf(const std::function<void()>& call)
{
    RscFailure failure;
    try
    {
        call();
    }
    catch (const RscException& e)
    {
        failure = {true, e.GetErrorCode(), e.GetMessage().GetStdString()};
    }
    return failure;
}

class CrossProcessRscSystemTest : public RscManagerTestBase
{
protected:
    void SetUp() override
    {
        RscManagerTestBase::SetUp();
        this->mainName = UniqueRscName("a");
        this->processA = std::make_unique<TestProgramProcess>(KIV_RSC_TEST_PROCESS,
            std::vector<std::string>{"--name", this->mainName, "--main", "--port", "0", "--settings",
                this->settingsPath.GetStdString(), "--publish", "--check-local"},
            (this->folder / "a.stderr").string());
        ASSERT_TRUE(this->processA->WaitForReady()) << this->processA->GetErrors();
        RscManager::CreateInstance(String(UniqueRscName("b")), 0, this->settingsPath, false);
    }

    void TearDown() override
    {
        // Both processes go down within the system's shutdown bound of 2 s.
        const auto begin = std::chrono::steady_clock::now();
        RscManager::DisposeInstance();
        if (this->processA != nullptr)
        {
            EXPECT_EQ(this->processA->Terminate(), "exit 0") << this->processA->GetErrors();
            this->processA.reset();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)) << "the shutdown took longer";
        RscManagerTestBase::TearDown();
    }

    // The connection of this process to A, which every proxy of A's services shares.
    Services::RscClient& ClientOfA() const
    {
        return *Internal::RscServiceManager::GetInstance().GetOrCreateRscConnection(this->mainName.c_str());
    }

    // A ends a connection only after its answer has left, so a call made at
    // once can still find the connection open and fail in it; waiting for the
    // end makes the next call's reconnect independent of that timing. The
    // client is the one taken before the failure: looking it up again would
    // connect it again at once.
    bool WaitUntilAClosedTheConnection(Services::RscClient& client) const
    {
        const CommonRemoting::Url url(this->mainName);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit)
        {
            client.BeginRemotingTransaction();
            const bool closed = !client.IsConnected() ||
                Services::Internal::ConnectionProbe::IsOutOfStep(client.GetSession(), url);
            client.EndRemotingTransaction();
            if (closed)
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string mainName;
    std::unique_ptr<TestProgramProcess> processA;
};

} // namespace

TEST_F(CrossProcessRscSystemTest, LookupsInsideTheMainProcessGiveDistinctLocalObjectsWithoutAConnection)
{
    // A checked it before it was ready (--check-local); its verdict is the line before "ready".
    EXPECT_EQ(this->processA->GetOutput(), "local ok\n");
}

TEST_F(CrossProcessRscSystemTest, ChildGetsAProxyWithTypedResultsFromTheMainProcess)
{
    const auto service = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    EXPECT_NE(dynamic_cast<RscTestServiceProxy*>(service.get()), nullptr);
    EXPECT_EQ(service->GetProcessId(), static_cast<std::int32_t>(this->processA->GetPid()));
    EXPECT_NE(service->GetProcessId(), static_cast<std::int32_t>(::getpid()));
    EXPECT_EQ(service->WhoAmI(), "test");
    EXPECT_EQ(service->Add(40, 2), 42);
    EXPECT_EQ(service->Add(-7, -8), -15);
    std::uint32_t length = 0;
    EXPECT_EQ(service->Echo("hello", length), "echo: hello");
    EXPECT_EQ(length, 5u);

    // A second service of the same process shares the connection.
    const std::uint32_t reconnects = this->ClientOfA().GetReconnectCount();
    const auto peer = ServiceManager::GetService<IRscTestPeerService, RscTestPeerServiceProxyFactory>();
    EXPECT_EQ(peer->Negate(12), -12);
    EXPECT_EQ(this->ClientOfA().GetReconnectCount(), reconnects);
}

TEST_F(CrossProcessRscSystemTest, ExceptionsOfTheSystemArriveWithTheirCodeAndKeepTheConnection)
{
    const auto service = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    ASSERT_EQ(service->Add(1, 1), 2);
    const std::uint32_t reconnects = this->ClientOfA().GetReconnectCount();

    const RscFailure invalid = RscFailureOf([&] { service->ThrowInvalidOperation("broken in process A"); });
    EXPECT_TRUE(invalid.raised);
    EXPECT_EQ(invalid.code, RscErrors::GeneralError);
    EXPECT_EQ(invalid.message, "broken in process A");
    EXPECT_EQ(service->Add(2, 3), 5);

    const RscFailure refused = RscFailureOf([&] { service->ThrowNotAuthorized("Reboot"); });
    EXPECT_TRUE(refused.raised);
    EXPECT_EQ(refused.code, RscErrors::NotAuthorized);
    EXPECT_EQ(refused.message, "Not authorized to execute: Reboot");
    EXPECT_EQ(service->Add(3, 4), 7);

    EXPECT_EQ(this->ClientOfA().GetReconnectCount(), reconnects) << "the connection was made again";
    EXPECT_TRUE(this->ClientOfA().IsConnected());
}

TEST_F(CrossProcessRscSystemTest, StandardExceptionClosesTheConnectionAndEveryProxyWorksAfterTheReconnect)
{
    // Resolved in this order, the test service has the first handle of the
    // session and the peer service the second.
    const auto service = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    const auto peer = ServiceManager::GetService<IRscTestPeerService, RscTestPeerServiceProxyFactory>();
    ASSERT_EQ(service->WhoAmI(), "test");
    ASSERT_EQ(peer->WhoAmI(), "peer");
    Services::RscClient& clientOfA = this->ClientOfA();
    const std::uint32_t reconnects = clientOfA.GetReconnectCount();
    const std::uint16_t oldServiceHandle = dynamic_cast<RscTestServiceProxy&>(*service).GetServiceHandle();

    const RscFailure failed = RscFailureOf([&] { service->ThrowStandard("standard failure in A"); });
    EXPECT_TRUE(failed.raised);
    ASSERT_TRUE(this->WaitUntilAClosedTheConnection(clientOfA));

    // The peer's call reconnects first, so the new session numbers the peer
    // service first: a proxy that kept its old handle would reach the wrong
    // service and answer with the other name.
    EXPECT_EQ(peer->WhoAmI(), "peer");
    ASSERT_EQ(dynamic_cast<RscTestPeerServiceProxy&>(*peer).GetServiceHandle(), oldServiceHandle)
        << "the new session must give the peer the handle the test service had";
    EXPECT_EQ(service->WhoAmI(), "test");
    EXPECT_EQ(service->Add(20, 22), 42);
    EXPECT_EQ(peer->Negate(-3), 3);
    EXPECT_EQ(clientOfA.GetReconnectCount(), reconnects + 1);
    // The text of the standard exception stays in A: its log has it.
    EXPECT_NE(this->processA->GetErrors().find("standard failure in A"), std::string::npos)
        << this->processA->GetErrors();
}

TEST_F(CrossProcessRscSystemTest, TheImplementationSeesTheTokenTheCallerAuthenticatedWith)
{
    const auto service = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    EXPECT_EQ(service->GetCallerToken(), 0u);
    this->ClientOfA().Authenticate(0x1234);
    EXPECT_EQ(service->GetCallerToken(), 0x1234u);
}
