#include "CommonRemoting/AuthorizationSink.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/Remoting2ServiceProvider.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/SecurityContextSink.hpp"
#include "CommonRemoting/SecuritySessionContext.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
// An authorizator that allows what it is told to, drops the tokens it is told
// to when it prolongs, and remembers what it was asked.
class FakeAuthorizator : public IAuthorizator
{
public:
    struct Call
    {
        std::uint32_t token;
        std::string provider;
        std::string service;
        int method;
    };

    bool IsServiceCallAllowed(std::uint32_t token, const char* providerName, const char* serviceName,
        int methodNumber) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->calls.push_back(Call{token, providerName, serviceName, methodNumber});
        return this->allow;
    }
    void ProlongSessions(SecuritySessionContext* context) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        ++this->prolongs;
        for (std::uint32_t token : this->expired)
        {
            context->RemoveSecurityToken(token);
        }
    }
    void CloseSessions(SecuritySessionContext* context) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        if (context != nullptr)
        {
            ++this->closes;
        }
    }

    Call LastCall()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->calls.empty() ? Call{0xFFFFFFFF, "", "", -1} : this->calls.back();
    }
    std::size_t CallCount()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->calls.size();
    }

    std::mutex mutex;
    bool allow = true;
    std::set<std::uint32_t> expired;
    std::vector<Call> calls;
    int prolongs = 0;
    int closes = 0;
};

// The login of the system's security services, as far as the transport sees
// it: method 1 adds a token (Uint32) with its time-out (Int32) to the
// connection's security context.
class LoginService : public RemotingServiceBase
{
public:
    static RemotingServiceBase* Create() { return new LoginService(); }
    void Invoke(int, RemotingServerContext& context) override
    {
        const std::uint32_t token = context.reader.ReadUint32(false);
        context.reader.ReadTag(static_cast<std::uint8_t>(RscType::Int32));
        const std::int32_t timeout = static_cast<std::int32_t>(context.reader.ReadUint32(true));
        context.serverSession->GetSecurityContext()->AddSecurityToken(token, timeout);
        context.writer.WriteConfirmation(false);
    }
};

// A server whose chain is that of a gateway with authorization (without the
// forwarding): remote end points, security context, dispatch, authorization,
// invocation.
class SecuredServer : public RemotingServer
{
public:
    bool CreateServerChannel() override
    {
        if (!RemotingServer::CreateServerChannel())
        {
            return false;
        }
        this->authorization = new AuthorizationSink(this->serverChannel);
        this->serverChannel.InsertSinkAfter(this->authorization, this->brokerSink);
        this->securityContext = new SecurityContextSink(this->serverChannel);
        this->serverChannel.InsertSinkAfter(this->securityContext, this->serverChannel.GetRemoteEndPointSink());
        return true;
    }

    AuthorizationSink* authorization = nullptr;
    SecurityContextSink* securityContext = nullptr;
};

class AuthorizationSinkTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
        this->name = UniqueIpcName("secured");
        this->server = std::make_unique<SecuredServer>();
        ServerSettings settings;
        settings.authorize = true;
        ASSERT_TRUE(this->server->Setup(settings, nullptr));
        this->server->authorization->SetAuthorizator(&this->authorizator);
        RemotingServiceBroker* broker = this->server->GetServiceBroker();
        this->testProvider = broker->AddServiceProvider(new CTestServiceProvider());
        auto* login = new Remoting2ServiceProvider("Login", true, 0);
        login->AddService(&LoginService::Create, "LoginService");
        broker->AddServiceProvider(login);
        this->server->AddListener(std::make_shared<IpcListener>(IpcSettings(this->name.c_str(), 5, 0),
            this->server->GetSettings(), ChannelInfo(ChannelKind::Ipc, "ipc://" + this->name, false, true, 0),
            this->server.get()));
        ASSERT_TRUE(this->server->Start());
        this->made = std::make_unique<RemotingClient>();
        this->client = this->made.get();
        this->client->Connect(Url(this->name));
        this->client->GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, this->provider, this->service);
        ASSERT_NE(this->service, 0);
    }

    void TearDown() override
    {
        this->made.reset();
        this->server.reset();
        RemotingLogTestBase::TearDown();
    }

    // The login service's method 1 on the client's connection.
    void Login(std::uint32_t token, std::int32_t timeout)
    {
        std::uint16_t loginProvider = 0;
        std::uint16_t loginService = 0;
        this->client->GetServiceHandles("Login", "LoginService", loginProvider, loginService);
        ASSERT_NE(loginService, 0);
        std::lock_guard<RemotingMutexBase> guard(*this->client->GetMutex());
        RemotingClientContext context(*this->client->GetSession());
        ASSERT_TRUE(context.BeginServiceInvocationRequest(loginProvider, loginService, 1));
        ASSERT_EQ(context.Run([&] {
            context.writer.WriteUint32(token, false);
            context.writer.WriteTag(static_cast<std::uint8_t>(RscType::Int32));
            context.writer.WriteUint32(static_cast<std::uint32_t>(timeout), true);
        }), 0);
        ASSERT_TRUE(context.EndServiceInvocationRequest());
        ASSERT_TRUE(context.BeginServiceInvocationResponse(loginProvider, loginService, 1));
        ASSERT_FALSE(context.HasError()) << context.errorInfo.message;
        ASSERT_TRUE(context.EndServiceInvocationResponse());
    }

    // A line that starts with the prefix and contains the text.
    bool HasLine(const std::string& prefix, const std::string& text) const
    {
        for (const std::string& message : RemotingMessages())
        {
            if (message.rfind(prefix, 0) == 0 && message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    FakeAuthorizator authorizator;
    std::string name;
    std::unique_ptr<SecuredServer> server;
    std::unique_ptr<RemotingClient> made;
    RemotingClient* client = nullptr;
    std::uint16_t testProvider = 0;
    std::uint16_t provider = 0;
    std::uint16_t service = 0;
};
} // namespace

TEST_F(AuthorizationSinkTest, EveryInvocationIsAskedAboutAndARefusalKeepsTheConnection)
{
    InvocationResult allowed = InvokeSimpleArgument(*client, provider, service, 4);
    EXPECT_EQ(allowed.value, 8u);
    FakeAuthorizator::Call call = authorizator.LastCall();
    EXPECT_EQ(call.token, 0u);
    EXPECT_EQ(call.provider, "Test");
    EXPECT_EQ(call.service, CDataMarshallingTestService::ServiceName);
    EXPECT_EQ(call.method, 19);

    authorizator.allow = false;
    InvocationResult refused = InvokeSimpleArgument(*client, provider, service, 4);
    EXPECT_TRUE(refused.answered);
    EXPECT_EQ(refused.code, RemotingErrorCode::NotAuthorized);
    EXPECT_TRUE(HasLine("ABORTED invocation: connectionId=",
        std::string("securityToken=00000000, provider=Test, service=") + CDataMarshallingTestService::ServiceName +
            ", method=19"));
    authorizator.allow = true;
    EXPECT_EQ(InvokeSimpleArgument(*client, provider, service, 6).value, 12u);
}

// Regression: an invocation whose service the dispatch had not selected (one
// on its way to another process) passed unchecked.
TEST_F(AuthorizationSinkTest, InvocationWithoutSelectedServiceIsCheckedToo)
{
    authorizator.allow = false;
    InvocationResult refused = InvokeSimpleArgument(*client, provider, 4242, 3);
    EXPECT_TRUE(refused.answered);
    EXPECT_EQ(refused.code, RemotingErrorCode::NotAuthorized);
    FakeAuthorizator::Call call = authorizator.LastCall();
    EXPECT_EQ(call.provider, "Test");
    EXPECT_EQ(call.service, "");
    EXPECT_EQ(call.method, 19);
}

TEST_F(AuthorizationSinkTest, TokenOfTheConnectionIsAcceptedAndProlonged)
{
    Login(0xC0FFEE, 60000);
    client->Authenticate(0xC0FFEE);
    EXPECT_EQ(InvokeSimpleArgument(*client, provider, service, 1).value, 2u);
    EXPECT_EQ(authorizator.LastCall().token, 0xC0FFEEu);
    EXPECT_GE(authorizator.prolongs, 1);
}

TEST_F(AuthorizationSinkTest, ExpiredTokenRefusesTheRequestOnly)
{
    Login(77, 60000);
    client->Authenticate(77);
    authorizator.expired.insert(77);
    InvocationResult expired = InvokeSimpleArgument(*client, provider, service, 1);
    EXPECT_TRUE(expired.answered);
    EXPECT_EQ(expired.code, RemotingErrorCode::InvalidSecurityToken);
    EXPECT_TRUE(HasLine("Use of expired token: connectionId=", "securityToken=0000004D"));
    // The connection goes on; without the token the calls are served again.
    client->Authenticate(0);
    EXPECT_EQ(InvokeSimpleArgument(*client, provider, service, 9).value, 18u);
}

TEST_F(AuthorizationSinkTest, UnknownTokenEndsTheConnection)
{
    client->Authenticate(0xBAD);
    InvocationResult unknown = InvokeSimpleArgument(*client, provider, service, 1);
    EXPECT_EQ(unknown.code, RemotingErrorCode::InvalidSecurityToken);
    EXPECT_TRUE(WaitUntil([&] { return server->GetConnectionCount() == 0; }));
    EXPECT_TRUE(HasLine("Use of invalid token: connectionId=", "securityToken=00000BAD"));
}

TEST_F(AuthorizationSinkTest, SessionsCloseWithTheConnection)
{
    Login(5, 1000);
    EXPECT_EQ(server->securityContext->GetContextCount(), 1u);
    client->Close(true);
    EXPECT_TRUE(WaitUntil([&] { return server->securityContext->GetContextCount() == 0; }));
    std::lock_guard<std::mutex> guard(authorizator.mutex);
    EXPECT_EQ(authorizator.closes, 1);
}
