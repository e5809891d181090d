// The RSC client without a server: what it refuses and how it reports it.
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscClientContext.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Services::RscClient;

std::string TransportErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        return e.GetMessage();
    }
    return "none";
}

class RscClientTest : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        CommonRemoting::Tests::EnsureClientChannel();
    }
};

TEST_F(RscClientTest, WithoutConnectionNothingIsCalledAndTheTransportSaysWhy)
{
    auto remoting = std::make_shared<CommonRemoting::RemotingClient>();
    RscClient client(String(CommonRemoting::Tests::UniqueIpcName("nobody")), remoting);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(TransportErrorOf([&] { client.GetSession(); }), "Invalid operation: This client is not connected yet");
    EXPECT_EQ(TransportErrorOf([&] { Services::RscClientContext context(client); }),
        "Invalid operation: This client is not connected yet");
    client.Close(true);

    // A call finds nobody to reconnect to: the transport's exception, and the
    // transaction is free again for the next call.
    std::unique_ptr<PlainServiceProxy> proxy(PlainServiceProxyFactory::GetInstance().CreateServiceProxy(3, 1, client));
    const std::string expected = "Could not connect to: ipc://" + client.GetServerAddress().GetStdString();
    EXPECT_EQ(TransportErrorOf([&] { proxy->Twice(1); }), expected);
    EXPECT_EQ(TransportErrorOf([&] { proxy->Twice(1); }), expected);
    EXPECT_EQ(client.GetReconnectCount(), 0u);
}

TEST_F(RscClientTest, AuthenticationNeedsATransportClient)
{
    RscClient client(String("anything"), nullptr, nullptr);
    try
    {
        client.Authenticate(5);
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "RscClient shall be connected when authentication is applied.");
    }
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(RscClientTest, AddressIsABareProcessNameOrAUrl)
{
    auto remoting = std::make_shared<CommonRemoting::RemotingClient>();
    EXPECT_EQ(TransportErrorOf([&] { RscClient client(String("Kiv.Process"), remoting); }), "none");
    EXPECT_EQ(TransportErrorOf([&] { RscClient client(String("tcp://127.0.0.1:41100"), remoting); }), "none");
    // What the URL grammar refuses, and what the transport's address refuses.
    EXPECT_EQ(TransportErrorOf([&] { RscClient client(String("tcp://127.0.0.1:port"), remoting); }),
        "Invalid url: tcp://127.0.0.1:port");
    EXPECT_EQ(TransportErrorOf([&] { RscClient client(String("tcp://127.0.0.1"), remoting); }),
        "Invalid port in url: -1");
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
