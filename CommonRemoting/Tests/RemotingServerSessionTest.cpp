#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
std::string WithId(const char* format, std::uint32_t connectionId)
{
    char text[160];
    std::snprintf(text, sizeof text, format, connectionId);
    return text;
}

// The test's request protocol: one byte per request, read through the
// context's reader, so that the session's real arm point sees the real
// reader's aborts.
bool ServeOneByte(TracingSink&, RemotingServerSession&, RemotingServerContext& context)
{
    const std::uint8_t request = context.reader.ReadRawByte();
    switch (request)
    {
    case 'K':
        context.writer.WriteUint8('k', true);
        context.writer.GetStream()->Flush(false);
        return true;
    case 'F':
        return false;
    case 'D':
        context.disconnectRequested = true;
        return false;
    case 'R':
        // What an abort of this request alone resumes with.
        throw RemotingAbort(RemotingAbortKind::Request, RemotingErrorCode::NameTooLong,
            RemotingErrorCode::RequestAborted, "");
    case 'X':
        context.AbortConnection(RemotingErrorCode::ProtocolViolation);
    default:
        return true;
    }
}
} // namespace

class RemotingServerSessionTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        this->channel = std::make_unique<Channel>(this->settings);
        this->channel->Create(false);
        this->entry = new TracingSink(*this->channel, "entry", nullptr, &ServeOneByte);
        this->channel->InsertSinkAfter(this->entry, this->channel->GetHead());
    }

    void TearDown() override
    {
        RemotingServerSession::pMasterSession = nullptr;
        this->channel.reset();
        RemotingLogTestBase::TearDown();
    }

    std::unique_ptr<RemotingServerSession> MakeSession(std::vector<std::uint8_t> input,
        std::shared_ptr<MemoryEndPoint>* endPointOut = nullptr, std::uint32_t connectionId = 0x1234ABCD)
    {
        auto endPoint = std::make_shared<MemoryEndPoint>(this->settings, std::move(input));
        if (endPointOut != nullptr)
        {
            *endPointOut = endPoint;
        }
        return std::make_unique<RemotingServerSession>(connectionId, this->settings, endPoint, *this->channel);
    }

    bool Logged(const std::string& message)
    {
        const auto messages = RemotingMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    ServerSettings settings;
    std::unique_ptr<Channel> channel;
    TracingSink* entry = nullptr;
};

TEST_F(RemotingServerSessionTest, ServiceHandlesCountFromOneAndWrapToZero)
{
    auto session = MakeSession({});
    std::atomic<int> alive{0};
    RemotingServiceInfo* first = session->AddServiceInfo(1, "Provider", "Echo", new CountedService(alive));
    RemotingServiceInfo* second = session->AddServiceInfo(2, "Other", "Echo", new CountedService(alive));
    EXPECT_EQ(first->serviceHandle, 1);
    EXPECT_EQ(second->serviceHandle, 2);

    // The same service name from two providers: each found by its own pair of handles.
    EXPECT_EQ(session->GetServiceInfo(2, 2), second);
    EXPECT_EQ(session->GetServiceInfo(1, 1), first);
    EXPECT_EQ(session->GetServiceInfo(2, 1), nullptr);
    EXPECT_EQ(session->GetServiceInfoInternal(std::uint16_t{2}, "Echo"), second);
    EXPECT_EQ(session->GetServiceInfoInternal(std::uint16_t{1}, "echo"), nullptr);
    EXPECT_EQ(session->GetServiceInfoInternal("Other", "Echo"), second);
    EXPECT_EQ(session->GetServiceInfoInternal("Provider", "Missing"), nullptr);

    for (int i = 3; i <= 65535; ++i)
    {
        session->GetNextServiceHandle();
    }
    EXPECT_EQ(session->GetNextServiceHandle(), 0);
    EXPECT_EQ(session->GetNextServiceHandle(), 1);
    // The records did not move while the counter ran.
    EXPECT_EQ(session->GetServiceInfo(1, 1), first);
}

TEST_F(RemotingServerSessionTest, MasterMarkIsTakenOnlyWhenFree)
{
    auto one = MakeSession({}, nullptr, 1);
    auto two = MakeSession({}, nullptr, 2);
    EXPECT_TRUE(one->SetMaster());
    EXPECT_TRUE(one->SetMaster());
    EXPECT_FALSE(two->SetMaster());
    two->ResetMaster();
    EXPECT_EQ(RemotingServerSession::pMasterSession.load(), one.get());
    one->Close(false);
    EXPECT_EQ(RemotingServerSession::pMasterSession.load(), nullptr);
    EXPECT_TRUE(two->SetMaster());
    two.reset();
    EXPECT_EQ(RemotingServerSession::pMasterSession.load(), nullptr);
}

TEST_F(RemotingServerSessionTest, OneRequestStepPerOutcome)
{
    struct Case
    {
        const char* input;
        bool staysOpen;
        const char* logFormat; // the line naming the connection, or null
    };
    const Case cases[] = {
        {"K", true, nullptr},
        {"R", true, nullptr},
        {"F", false, "Connection is closed by processing request, connectionId=%08X"},
        {"D", false, "Remote client disconnects explicitly, connectionId = %08X"},
        {"X", false, "RemotingContext::AbortConnection(): connectionID=%08X, errorCode=40000007"},
        {"", false, "Connection was lost remotely, connectionId=%08X"},
    };
    std::uint32_t connectionId = 0x100;
    for (const auto& c : cases)
    {
        std::shared_ptr<MemoryEndPoint> endPoint;
        const std::string input = c.input;
        auto session =
            MakeSession(std::vector<std::uint8_t>(input.begin(), input.end()), &endPoint, ++connectionId);
        const std::uint32_t id = session->GetConnectionId();
        session->Process();
        EXPECT_EQ(session->IsClosed(), !c.staysOpen) << "input '" << c.input << "'";
        EXPECT_EQ(session->IsClosePending(), !c.staysOpen) << "input '" << c.input << "'";
        if (c.logFormat != nullptr)
        {
            EXPECT_TRUE(Logged(WithId(c.logFormat, id))) << WithId(c.logFormat, id);
        }
        if (!c.staysOpen)
        {
            EXPECT_EQ(endPoint->closes + endPoint->forcedCloses, input.empty() ? 0 : 1)
                << "input '" << c.input << "': a stream closed by the failure is not closed again";
            EXPECT_TRUE(endPoint->IsClosed());
            EXPECT_FALSE(session->WaitForData());
        }
    }
}

TEST_F(RemotingServerSessionTest, PipelinedRequestsAreServedOneStepEach)
{
    std::shared_ptr<MemoryEndPoint> endPoint;
    auto session = MakeSession({'K', 'K'}, &endPoint);
    ASSERT_TRUE(session->WaitForData());
    session->Process();
    // The second request sits in the stream's buffer now, none on the "wire".
    EXPECT_EQ(endPoint->stream.Remaining(), 0u);
    ASSERT_TRUE(session->WaitForData());
    session->Process();
    EXPECT_EQ(endPoint->stream.Sent(), (std::vector<std::uint8_t>{'k', 'k'}));
    EXPECT_FALSE(session->WaitForData());
    EXPECT_FALSE(session->HasSessionTimeout());
}

TEST_F(RemotingServerSessionTest, CloseRunsOnceAndDetachesEverything)
{
    std::shared_ptr<MemoryEndPoint> endPoint;
    auto session = MakeSession({}, &endPoint);
    std::atomic<int> alive{0};
    session->AddServiceInfo(1, "Provider", "A", new CountedService(alive));
    session->AddServiceInfo(1, "Provider", "B", new CountedService(alive));
    ASSERT_TRUE(session->SetMaster());
    EXPECT_EQ(this->channel->GetRemoteEndPointSink()->GetRemoteEndPointCount(), 1u);
    const std::uint32_t id = session->GetConnectionId();

    session->Close(false);
    EXPECT_EQ(alive.load(), 0);
    EXPECT_EQ(this->entry->closeSessions.load(), 1);
    EXPECT_EQ(this->channel->GetRemoteEndPointSink()->GetRemoteEndPointCount(), 0u);
    EXPECT_EQ(RemotingServerSession::pMasterSession.load(), nullptr);
    EXPECT_EQ(endPoint->closes, 1);
    EXPECT_EQ(session->GetEndPoint(), nullptr);
    // The records and their handles stay; their services are gone.
    ASSERT_NE(session->GetServiceInfo(2, 1), nullptr);
    EXPECT_EQ(session->GetServiceInfo(2, 1)->service, nullptr);
    EXPECT_TRUE(Logged(WithId("RemotingServerSession::Close() called, connectionId=%08X", id)));

    session->Close(false);
    EXPECT_EQ(this->entry->closeSessions.load(), 1);
    EXPECT_EQ(endPoint->closes, 1);
    session->Close(true);
    EXPECT_TRUE(Logged(WithId("Force closing RemotingServerSession, connectionId=%08X", id)));
    session.reset();
    EXPECT_EQ(this->entry->closeSessions.load(), 1);
    EXPECT_EQ(endPoint->closes + endPoint->forcedCloses, 1);
}

TEST_F(RemotingServerSessionTest, ClosedEndPointEndsTheStepWithoutProcessing)
{
    std::shared_ptr<MemoryEndPoint> endPoint;
    auto session = MakeSession({'K'}, &endPoint);
    endPoint->Close(false);
    session->ProcessInternal();
    EXPECT_TRUE(session->IsClosePending());
    EXPECT_TRUE(Logged(WithId("Remote end point was closed unexpectedly, connectionId=%08X", 0x1234ABCD)));
    EXPECT_TRUE(endPoint->stream.Sent().empty());
    session->Process();
    EXPECT_TRUE(session->IsClosed());
}

TEST_F(RemotingServerSessionTest, ContextKnowsSessionServiceAndSecurityNeed)
{
    auto session = MakeSession({});
    RemotingServerContext context(*session);
    EXPECT_EQ(context.serverSession, session.get());
    EXPECT_STREQ(context.GetCurrentServiceName(), "");
    EXPECT_EQ(context.GetCurrentService(), nullptr);
    EXPECT_EQ(context.GetCurrentServiceProvider(), nullptr);
    EXPECT_FALSE(context.IsSecurityContextRequired());
    context.header.versionAndFlags = RemotingHeader::CurrentVersion | RemotingHeader::SecurityTokenFlag;
    EXPECT_TRUE(context.IsSecurityContextRequired());

    std::atomic<int> alive{0};
    context.currentService = session->AddServiceInfo(3, "Provider", "Echo", new CountedService(alive));
    context.disconnectRequested = true;
    RemotingServerContext copy(context);
    EXPECT_STREQ(copy.GetCurrentServiceName(), "Echo");
    EXPECT_EQ(copy.GetCurrentService(), context.currentService->service);
    EXPECT_EQ(copy.serverSession, session.get());
    EXPECT_FALSE(copy.disconnectRequested);

    // A session with a security context needs one for every request, token flag or not.
    RemotingServerContext plain(*session);
    session->SetSecurityContext(reinterpret_cast<SecuritySessionContext*>(&alive));
    EXPECT_TRUE(plain.IsSecurityContextRequired());
    session->SetSecurityContext(nullptr);
}
