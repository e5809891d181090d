// The server side of one request: the server context, the security and
// channel contexts the stub adapter makes current, and what stays current
// after the request ended (normally or by an abort).
#include "Kiv/System/Rsc/Tests/RoundTrip/MemorySessionFixture.hpp"

#include "CommonRemoting/SecuritySessionContext.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceStubAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Security/Internal/SecurityChannelContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Services::RscErrors;
using Services::RscServerContext;
using Security::SecurityContext;
using Security::Internal::SecurityChannelContext;

// What a stub saw of the contexts current while it served, and then does.
class ObservingStub : public Services::IRscServiceStub
{
public:
    explicit ObservingStub(std::function<void(RscServerContext&)> then) : then(std::move(then)) {}

    void Invoke(std::int32_t, RscServerContext& context) override
    {
        this->sawServerContext = RscServerContext::HasCurrent() && &RscServerContext::GetCurrent() == &context;
        this->sawSecurityContext = SecurityContext::HasCurrent();
        this->token = this->sawSecurityContext ? SecurityContext::GetCurrent().token : 0;
        this->sawChannelContext = SecurityChannelContext::HasCurrent() &&
            &SecurityChannelContext::GetCurrent().GetServerContext() == &context;
        if (this->sawChannelContext)
        {
            const auto& channel = SecurityChannelContext::GetCurrent().GetChannelInfo();
            this->channel = {channel.GetGatewayId(), channel.GetConnectionId(), channel.IsEncrypted(), channel.IsAuthorized()};
        }
        this->then(context);
    }

    struct Channel
    {
        std::uint32_t gatewayId = 0;
        std::uint32_t connectionId = 0;
        bool encrypted = false;
        bool authorized = false;
    };

    bool sawServerContext = false;
    bool sawSecurityContext = false;
    bool sawChannelContext = false;
    Security::SecurityToken token = 0;
    Channel channel;

private:
    std::function<void(RscServerContext&)> then;
};

bool AnyContextCurrent()
{
    return RscServerContext::HasCurrent() || SecurityContext::HasCurrent() || SecurityChannelContext::HasCurrent();
}

class ServerContextTest : public MemorySessionFixture
{
};

TEST_F(ServerContextTest, IsCurrentOnlyWhileARequestIsServedAndOnlyOnItsThread)
{
    EXPECT_FALSE(RscServerContext::HasCurrent());
    try
    {
        RscServerContext::GetCurrent();
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Could not provide current Rsc Server Context: Server context was not setup.");
    }

    CommonRemoting::RemotingServerContext transport(NewSession());
    PrepareInvocation(transport, false, 0);
    {
        RscServerContext context(transport);
        EXPECT_EQ(&RscServerContext::GetCurrent(), &context);
        bool elsewhere = true;
        std::thread([&] { elsewhere = RscServerContext::HasCurrent(); }).join();
        EXPECT_FALSE(elsewhere);

        const auto& channel = context.GetChannelInfo();
        EXPECT_EQ(channel.GetKind(), Services::RscChannelKind::Tcp);
        EXPECT_TRUE(channel.IsEncrypted());
        EXPECT_TRUE(channel.IsAuthorized());
        EXPECT_EQ(channel.GetGatewayId(), static_cast<std::uint32_t>(GatewayId));
        EXPECT_EQ(channel.GetConnectionId(), ConnectionId);
    }
    EXPECT_FALSE(RscServerContext::HasCurrent());
}

TEST_F(ServerContextTest, SecurityContextIsCurrentExactlyWhenTheTransportRequiresOne)
{
    struct Case
    {
        const char* name;
        bool tokenInHeader;
        bool securitySession;
        bool current;
    };
    for (const Case c : {Case{"token", true, false, true}, Case{"nothing", false, false, false},
             Case{"security session", false, true, true}})
    {
        SCOPED_TRACE(c.name);
        CommonRemoting::SecuritySessionContext securitySession;
        CommonRemoting::RemotingServerSession& session = NewSession();
        if (c.securitySession)
        {
            session.SetSecurityContext(&securitySession);
        }
        CommonRemoting::RemotingServerContext transport(session);
        PrepareInvocation(transport, c.tokenInHeader, 77);
        {
            RscServerContext context(transport);
            EXPECT_EQ(context.IsSecure(), c.tokenInHeader);
            EXPECT_EQ(context.HasSecurityContext(), c.securitySession);
            EXPECT_EQ(SecurityContext::HasCurrent(), c.current);
            if (c.tokenInHeader)
            {
                EXPECT_EQ(context.GetSecurityToken(), 77u);
                EXPECT_EQ(SecurityContext::GetCurrent().token, 77u);
            }
        }
        EXPECT_FALSE(SecurityContext::HasCurrent());
        session.SetSecurityContext(nullptr);
    }
}

TEST_F(ServerContextTest, SessionTokensNeedTheConnectionsSecuritySession)
{
    CommonRemoting::RemotingServerContext transport(NewSession());
    PrepareInvocation(transport, false, 0);
    RscServerContext context(transport);
    EXPECT_FALSE(context.HasSessionSecurityToken(5));
    EXPECT_FALSE(context.RemoveSessionSecurityToken(5));
    EXPECT_EQ(static_cast<std::uint32_t>(transport.Run([&] { context.AddSessionSecurityToken(5, 60000); })),
        static_cast<std::uint32_t>(RscErrors::SecurityContextNotAvailable));
    EXPECT_NE(SentText().find("SecurityContext is not available"), std::string::npos);

    CommonRemoting::SecuritySessionContext securitySession;
    CommonRemoting::RemotingServerSession& secured = NewSession();
    secured.SetSecurityContext(&securitySession);
    CommonRemoting::RemotingServerContext securedTransport(secured);
    PrepareInvocation(securedTransport, false, 0);
    RscServerContext securedContext(securedTransport);
    EXPECT_TRUE(securedContext.AddSessionSecurityToken(5, 60000));
    EXPECT_FALSE(securedContext.AddSessionSecurityToken(5, 60000));
    EXPECT_TRUE(securedContext.HasSessionSecurityToken(5));
    EXPECT_TRUE(securedContext.RemoveSessionSecurityToken(5));
    EXPECT_FALSE(securedContext.HasSessionSecurityToken(5));
    secured.SetSecurityContext(nullptr);
}

// Every way a served call can end leaves no context of the call current on
// the connection's thread, which serves the next request of another caller.
TEST_F(ServerContextTest, StubAdapterEndsTheCallsContextsAlsoAfterAnAbort)
{
    struct Case
    {
        const char* name;
        std::function<void(RscServerContext&)> then;
        std::int32_t resumeCode;
    };
    const Case cases[] = {
        {"answered", [](RscServerContext&) {}, 0},
        {"unknown method", [](RscServerContext& c) { c.AbortRequest(RscErrors::InvalidMethod, nullptr); }, 0x40001000},
        {"exception of the system", [](RscServerContext&) { throw Kiv::Exception(String("no")); }, 0x40001000},
        {"standard exception", [](RscServerContext&) { throw std::runtime_error("no"); }, 0x2000000A},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto stub = std::make_shared<ObservingStub>(c.then);
        Internal::Remoting::RscServiceStubAdapter adapter(stub);
        CommonRemoting::RemotingServerContext transport(NewSession());
        PrepareInvocation(transport, true, 42);
        EXPECT_EQ(transport.Run([&] { adapter.Invoke(1, transport); }), c.resumeCode);
        EXPECT_TRUE(stub->sawServerContext);
        EXPECT_TRUE(stub->sawSecurityContext);
        EXPECT_EQ(stub->token, 42u);
        EXPECT_TRUE(stub->sawChannelContext);
        EXPECT_EQ(stub->channel.gatewayId, static_cast<std::uint32_t>(GatewayId));
        EXPECT_EQ(stub->channel.connectionId, ConnectionId);
        EXPECT_TRUE(stub->channel.encrypted);
        EXPECT_TRUE(stub->channel.authorized);
        EXPECT_FALSE(AnyContextCurrent());
    }
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
