#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/TcpListener.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/RemoteServiceManagerTestBase.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{
namespace
{

using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;

const std::string ProbePermissionPrefix =
    "kiv.rsc.gateway/Kiv/Kiv.System.Rsc.Tests.RemoteServiceManager.IProbeService/";

class RemoteServiceManagerAuthorizationTest : public RemoteServiceManagerTestBase
{
};

// Pins the fault that a call of a secured service without security context
// passed unchecked even when it came over a channel that anyone on the
// network can reach: it is refused like a refused check, and the connection stays.
TEST_F(RemoteServiceManagerAuthorizationTest, OverTcpASecuredCallWithoutTokenIsRefused)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            probe->Twice(21);
            ADD_FAILURE() << "no exception";
        }
        catch (const RscException& e)
        {
            EXPECT_EQ(e.GetErrorCode(), RscErrors::NotAuthorized);
            EXPECT_EQ(std::string(e.GetMessage().c_str()),
                "Not authorized to execute: Rsc service invocation of '" + ProbePermissionPrefix + "Twice'");
        }
    }
    EXPECT_TRUE(this->probe->authorizator.Asked().empty()) << "refused before any authorizator is asked";
    EXPECT_TRUE(manager.IsConnected());
    manager.Authenticate(5);
    EXPECT_EQ(probe->Twice(21), 42);
    ASSERT_EQ(this->probe->authorizator.Asked().size(), 1u);
    EXPECT_EQ(this->probe->authorizator.Asked()[0], std::make_pair(5u, ProbePermissionPrefix + "Twice"));
}

// The process's own local sockets accept only the system's user: calls over
// them without a security context stay unchecked, calls with one are checked.
TEST_F(RemoteServiceManagerAuthorizationTest, OverTheLocalSocketACallWithoutTokenPassesUnchecked)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->IpcUrl()))));
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Twice(21), 42);
    EXPECT_EQ(probe->CurrentToken(), 0u);
    EXPECT_TRUE(this->probe->authorizator.Asked().empty());
    manager.Authenticate(9);
    EXPECT_EQ(probe->CurrentToken(), 9u);
    ASSERT_EQ(this->probe->authorizator.Asked().size(), 1u);
    EXPECT_EQ(this->probe->authorizator.Asked()[0], std::make_pair(9u, ProbePermissionPrefix + "CurrentToken"));
}

TEST_F(RemoteServiceManagerAuthorizationTest, AnInProcessCallWithoutServedRequestPassesUnchecked)
{
    std::unique_ptr<IProbeService> local(
        ProbeServiceFactory::GetInstance().CreateServiceImpl("Kiv", &this->probe->authorizator));
    EXPECT_EQ(local->Twice(4), 8);
    EXPECT_TRUE(this->probe->authorizator.Asked().empty());
}

// The refusal concerns the request that arrived without security context,
// not the system-internal calls its service makes inside a
// DisableSecurityContext scope while serving an authenticated caller.
TEST_F(RemoteServiceManagerAuthorizationTest, SystemCallsInsideAnAuthenticatedRequestStayUnchecked)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    manager.Authenticate(3);
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->TwiceAsSystem(8), 16);
    ASSERT_EQ(this->probe->authorizator.Asked().size(), 1u);
    EXPECT_EQ(this->probe->authorizator.Asked()[0], std::make_pair(3u, ProbePermissionPrefix + "TwiceAsSystem"));
}

// Only the listeners that check their peer's user mark their channel local only.
TEST_F(RemoteServiceManagerAuthorizationTest, OnlyListenersThatCheckThePeersUserAreLocalOnly)
{
    using namespace CommonRemoting;
    const ChannelInfo tcpChannel(ChannelKind::Tcp, "tcp://localhost:1", false, false, 0);
    const TcpSettings tcp(0, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    const ServerSettings settings;
    EXPECT_FALSE(tcpChannel.IsLocalOnly());
    EXPECT_FALSE(ChannelInfo::Empty.IsLocalOnly());
    EXPECT_FALSE(TcpListener(tcp, settings, tcpChannel, nullptr).GetChannelInfo().IsLocalOnly());
    const CommonRemoting::Internal::LoopbackTcpListener loopback(tcp, settings, tcpChannel, nullptr);
    EXPECT_TRUE(loopback.GetChannelInfo().IsLocalOnly());
    const std::string name = CommonRemoting::Tests::UniqueIpcName("local-only");
    const IpcListener ipc(IpcSettings(name.c_str(), 5, 0), settings,
        ChannelInfo(ChannelKind::Ipc, "ipc://" + name, false, false, 0), nullptr);
    EXPECT_TRUE(ipc.GetChannelInfo().IsLocalOnly());
    EXPECT_EQ(ipc.GetChannelInfo().GetAddress(), "ipc://" + name);
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RemoteServiceManager
