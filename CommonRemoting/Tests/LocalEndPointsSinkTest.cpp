#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/InProcEndPoint.hpp"
#include "CommonRemoting/LocalEndPointsSink.hpp"
#include "CommonRemoting/Remoting2ServiceProvider.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"

#include <gtest/gtest.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
class LockCountingProvider : public Remoting2ServiceProvider
{
public:
    LockCountingProvider(const char* name, bool threadSafe) : Remoting2ServiceProvider(name, threadSafe, 0) {}
    void LockProcessing() override { ++locks; }
    void UnlockProcessing() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

// Counts its invocations; aborts the request when asked to.
class ProbeService : public RemotingServiceBase
{
public:
    using RemotingServiceBase::Invoke;
    void Invoke(int, RemotingServerContext& context) override
    {
        ++calls;
        if (abort)
        {
            context.AbortRequest(RemotingErrorCode::ClosedByTestService);
        }
        context.writer.WriteConfirmation(false);
    }
    int calls = 0;
    bool abort = false;
};

class CountingEndPoint : public LocalEndPointBase
{
public:
    explicit CountingEndPoint(int& destroyed) : destroyed(destroyed) {}
    ~CountingEndPoint() override { ++destroyed; }
    bool ProcessRequest(RemotingServerSession&, RemotingServerContext&) override { return true; }
    void CloseSession(RemotingServerSession&) override { ++closes; }
    int& destroyed;
    int closes = 0;
};

class LocalEndPointsSinkTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        broker = std::make_unique<RemotingServiceBroker>();
        channel = std::make_unique<Channel>(settings);
        channel->Create(true);
        sink = channel->GetLocalEndPointSink();
        ASSERT_EQ(channel->GetHead(), sink);
    }
    void TearDown() override
    {
        sessions.clear();
        channel.reset();
        broker.reset();
        RemotingLogTestBase::TearDown();
    }

    RemotingServerSession& Open(std::uint32_t id, Bytes input = {})
    {
        endPoints.push_back(std::make_shared<MemoryRequestEndPoint>(settings, std::move(input)));
        sessions.push_back(std::make_unique<RemotingServerSession>(id, settings, endPoints.back(), *channel));
        return *sessions.back();
    }

    // An invocation context addressing the service of a provider.
    static void Address(RemotingServerContext& context, RemotingServiceBroker& broker, std::uint16_t provider,
        RemotingServiceInfo& info)
    {
        context.serviceBroker = &broker;
        context.header.command = static_cast<std::uint16_t>(RemotingCommand::InvokeService);
        context.header.serviceProviderHandle = provider;
        context.currentService = &info;
    }

    ServerSettings settings;
    std::unique_ptr<RemotingServiceBroker> broker;
    std::unique_ptr<Channel> channel;
    LocalEndPointsSink* sink = nullptr;
    std::vector<std::shared_ptr<MemoryRequestEndPoint>> endPoints;
    std::vector<std::unique_ptr<RemotingServerSession>> sessions;
};
} // namespace

TEST_F(LocalEndPointsSinkTest, FirstRequestOfASessionMakesItsInProcEndPoint)
{
    RemotingServerSession& session = Open(0x51);
    ProbeService service;
    RemotingServiceInfo info{0, 1, "P", "S", &service};
    RemotingServerContext context(session);
    Address(context, *broker, 0, info);

    EXPECT_EQ(context.Run([&] { EXPECT_FALSE(sink->ProcessRequest(session, context)); }), 0);
    LocalEndPointBase* created = sink->GetLocalEndPoint(0x51);
    ASSERT_NE(dynamic_cast<InProcEndPoint*>(created), nullptr);
    EXPECT_EQ(context.Run([&] { sink->ProcessRequest(session, context); }), 0);
    EXPECT_EQ(sink->GetLocalEndPoint(0x51), created) << "the second request reuses it";
    EXPECT_EQ(service.calls, 2);
}

TEST_F(LocalEndPointsSinkTest, CommandHandedDownIsCompletedByTheEndPoint)
{
    // The end point completes the command over the session's streams: here a
    // client command that reads its answer (provider handle 7).
    RemotingServerSession& session = Open(0x52, HeaderBytes({4, 14, 0, 7}));
    RemotingServerContext context(session);
    context.header.command = static_cast<std::uint16_t>(RemotingCommand::GetServiceProvider);
    GetServiceProviderCommand command;
    RemotingCommandBase::SetName(command.serviceProviderName, "x");
    context.SetCommand(&command);
    bool result = false;
    EXPECT_EQ(context.Run([&] { result = sink->ProcessRequest(session, context); }), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(command.serviceProviderHandle, 7);
    EXPECT_EQ(endPoints.back()->stream.Sent(), Concat({HeaderBytes({4, 13, 2}), NameBytes("x")}));

    context.SetCommand(nullptr);
    EXPECT_EQ(context.Run([&] { result = sink->ProcessRequest(session, context); }), 0);
    EXPECT_FALSE(result) << "nothing to do without a command";
}

TEST_F(LocalEndPointsSinkTest, ProvidersThatAreNotThreadSafeAreLockedAroundEachRequest)
{
    auto* exclusive = new LockCountingProvider("Exclusive", false);
    auto* shared = new LockCountingProvider("Shared", true);
    const std::uint16_t exclusiveHandle = broker->AddServiceProvider(exclusive);
    const std::uint16_t sharedHandle = broker->AddServiceProvider(shared);
    RemotingServerSession& session = Open(0x53);
    ProbeService service;
    RemotingServiceInfo info{exclusiveHandle, 1, "Exclusive", "S", &service};

    RemotingServerContext context(session);
    Address(context, *broker, exclusiveHandle, info);
    EXPECT_EQ(context.Run([&] { sink->ProcessRequest(session, context); }), 0);
    EXPECT_EQ(exclusive->locks, 1);
    EXPECT_EQ(exclusive->unlocks, 1);

    // An abort inside releases the lock once and reaches the outer arm point unchanged.
    service.abort = true;
    RemotingServerContext aborted(session);
    Address(aborted, *broker, exclusiveHandle, info);
    EXPECT_EQ(aborted.Run([&] { sink->ProcessRequest(session, aborted); }), RemotingErrorCode::ClosedByTestService);
    EXPECT_EQ(exclusive->locks, 2);
    EXPECT_EQ(exclusive->unlocks, 2);

    service.abort = false;
    RemotingServerContext unlocked(session);
    Address(unlocked, *broker, sharedHandle, info);
    EXPECT_EQ(unlocked.Run([&] { sink->ProcessRequest(session, unlocked); }), 0);
    EXPECT_EQ(shared->locks, 0);
    EXPECT_EQ(service.calls, 3);
}

TEST_F(LocalEndPointsSinkTest, EntriesAreRemovedByIdAndOwnedOnesDestroyed)
{
    int destroyed = 0;
    CountingEndPoint kept(destroyed);
    EXPECT_FALSE(sink->RemoveLocalEndPoint(7));
    sink->AddEndPointItem(7, true, new CountingEndPoint(destroyed));
    sink->AddEndPointItem(8, false, &kept);
    sink->AddEndPointItem(7, true, new CountingEndPoint(destroyed));
    EXPECT_TRUE(sink->RemoveLocalEndPoint(7));
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(sink->RemoveLocalEndPoint(7));
    EXPECT_EQ(sink->GetLocalEndPoint(8), &kept);
    EXPECT_TRUE(channel->RemoveLocalEndPoint(8));
    EXPECT_EQ(destroyed, 2) << "an entry the sink does not own leaves its end point alone";
}

TEST_F(LocalEndPointsSinkTest, ClosingASessionDropsItsEndPoint)
{
    // Regression: every session left its end point behind, so a server with
    // many short connections collected them, and a later session with the
    // same id inherited a stale one.
    int destroyed = 0;
    auto* other = new CountingEndPoint(destroyed);
    sink->AddEndPointItem(0x99, true, other);
    RemotingServerSession& session = Open(0x54);
    ASSERT_NE(sink->GetLocalEndPoint(0x54), nullptr);
    // The channel's head hears of the session's end from whoever serves the
    // session through it.
    sink->CloseSession(session);
    EXPECT_EQ(other->closes, 1) << "every end point hears of the session's end";
    EXPECT_FALSE(sink->RemoveLocalEndPoint(0x54)) << "the session's own end point is gone";
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(sink->GetLocalEndPoint(0x99), other);
}
