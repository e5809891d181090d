#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/LocalEndPointsSink.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/ServiceInvocationSink.hpp"
#include "CommonRemoting/SocketEndPoint.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
// The chain head first, each sink by its role: "remote", "local", "invocation"
// for the channel's own sinks, the name of a tracing sink otherwise. The
// previous links are checked on the way.
std::vector<std::string> Chain(const Channel& channel)
{
    std::vector<std::string> names;
    ChannelSinkBase* previous = nullptr;
    for (ChannelSinkBase* sink = channel.GetHead(); sink != nullptr; sink = sink->GetNext())
    {
        EXPECT_EQ(sink->GetPrevious(), previous) << "broken back link in front of sink " << names.size();
        previous = sink;
        if (sink == channel.GetRemoteEndPointSink())
        {
            names.emplace_back("remote");
        }
        else if (sink == channel.GetLocalEndPointSink())
        {
            names.emplace_back("local");
        }
        else if (sink == channel.GetServiceInvocationSink())
        {
            names.emplace_back("invocation");
        }
        else if (auto* tracing = dynamic_cast<TracingSink*>(sink))
        {
            names.push_back(tracing->name);
        }
        else
        {
            names.emplace_back("?");
        }
    }
    return names;
}

using Names = std::vector<std::string>;
} // namespace

class ChannelTest : public RemotingLogTestBase
{
protected:
    ServerSettings settings;
};

TEST_F(ChannelTest, ChainOrderAfterEachEdit)
{
    struct Case
    {
        const char* what;
        bool withLocalEndPoints;
        std::function<void(Channel&)> edit;
        Names expected;
    };
    const std::vector<Case> cases{
        {"created without local end points", false, [](Channel&) {}, {"remote", "invocation"}},
        {"created with local end points", true, [](Channel&) {}, {"local", "remote"}},
        {"x inserted behind the head (the plain server's chain)", false,
            [](Channel& c) { c.InsertSinkAfter(new TracingSink(c, "x"), c.GetHead()); },
            {"remote", "x", "invocation"}},
        {"x appended behind the last sink", false,
            [](Channel& c) { c.InsertSinkAfter(new TracingSink(c, "x"), nullptr); }, {"remote", "invocation", "x"}},
        {"x inserted in front of the head", false,
            [](Channel& c) { c.InsertSinkBefore(new TracingSink(c, "x"), nullptr); }, {"x", "remote", "invocation"}},
        {"x inserted in front of a sink that is not the head", false,
            [](Channel& c) { c.InsertSinkBefore(new TracingSink(c, "x"), c.GetServiceInvocationSink()); },
            {"remote", "x", "invocation"}},
        {"the head removed", false, [](Channel& c) { c.RemoveSink(c.GetHead()); }, {"invocation"}},
        {"a middle sink removed", false,
            [](Channel& c) {
                auto* x = new TracingSink(c, "x");
                c.InsertSinkAfter(x, c.GetHead());
                c.RemoveSink(x);
            },
            {"remote", "invocation"}},
        {"null sinks ignored", false,
            [](Channel& c) {
                c.InsertSinkAfter(nullptr, nullptr);
                c.InsertSinkBefore(nullptr, c.GetHead());
                c.RemoveSink(nullptr);
            },
            {"remote", "invocation"}},
        {"the gateway's chain with authorization", false,
            [](Channel& c) {
                auto* broker = new TracingSink(c, "broker");
                c.InsertSinkAfter(broker, c.GetHead());
                c.InsertSinkAfter(new TracingSink(c, "forwarding"), nullptr);
                c.InsertSinkAfter(new TracingSink(c, "authorization"), broker);
                c.InsertSinkAfter(new TracingSink(c, "security"), c.GetRemoteEndPointSink());
            },
            {"remote", "security", "broker", "authorization", "invocation", "forwarding"}},
    };
    for (const auto& c : cases)
    {
        Channel channel(this->settings);
        channel.Create(c.withLocalEndPoints);
        c.edit(channel);
        EXPECT_EQ(Chain(channel), c.expected) << c.what;
        for (ChannelSinkBase* sink = channel.GetHead(); sink != nullptr; sink = sink->GetNext())
        {
            EXPECT_EQ(sink->GetSettings(), &this->settings) << c.what;
        }
    }
}

TEST_F(ChannelTest, CloseDestroysEverySinkOnceAndCanBeRepeated)
{
    Channel neverCreated(this->settings);
    neverCreated.Close();
    neverCreated.Close();
    EXPECT_EQ(neverCreated.GetHead(), nullptr);

    Channel channel(this->settings);
    channel.Create(false);
    channel.InsertSinkAfter(new TracingSink(channel, "x"), channel.GetHead());
    channel.Close();
    EXPECT_EQ(channel.GetHead(), nullptr);
    EXPECT_EQ(channel.GetRemoteEndPointSink(), nullptr);
    EXPECT_EQ(channel.GetServiceInvocationSink(), nullptr);
    channel.Close();
    // A closed channel can be created again.
    channel.Create(true);
    EXPECT_EQ(Chain(channel), (Names{"local", "remote"}));
}

TEST_F(ChannelTest, RegisteredEndPointEntersBehindTheRemoteEndPointsSink)
{
    Channel channel(this->settings);
    channel.Create(false);
    auto early = std::make_shared<MemoryEndPoint>(this->settings);
    channel.AddRemoteEndPoint(early);
    EXPECT_EQ(early->GetEntrySink(), channel.GetServiceInvocationSink());

    auto* broker = new TracingSink(channel, "broker");
    channel.InsertSinkAfter(broker, channel.GetHead());
    auto late = std::make_shared<MemoryEndPoint>(this->settings);
    channel.AddRemoteEndPoint(late);
    EXPECT_EQ(late->GetEntrySink(), broker);
    // The entry is fixed at registration: the early one still skips the broker.
    EXPECT_EQ(early->GetEntrySink(), channel.GetServiceInvocationSink());

    CRemoteEndPointsSink& registry = *channel.GetRemoteEndPointSink();
    EXPECT_EQ(registry.GetRemoteEndPointCount(), 2u);
    channel.AddRemoteEndPoint(nullptr);
    EXPECT_EQ(registry.GetRemoteEndPointCount(), 2u);
    channel.RemoveRemoteEndPoint(std::make_shared<MemoryEndPoint>(this->settings));
    EXPECT_EQ(registry.GetRemoteEndPointCount(), 2u);

    std::shared_ptr<RemoteEndPointBase> held = early;
    early.reset();
    channel.DeleteRemoteEndPoint(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(registry.GetRemoteEndPoints(), (std::vector<std::shared_ptr<RemoteEndPointBase>>{late}));
    channel.RemoveRemoteEndPoint(late);
    EXPECT_EQ(registry.GetRemoteEndPointCount(), 0u);
    // The registry held the only other reference.
    EXPECT_EQ(late.use_count(), 1);
}

TEST_F(ChannelTest, ClientChannelWithoutChainIgnoresEndPointRegistry)
{
    Channel client(this->settings);
    auto endPoint = std::make_shared<MemoryEndPoint>(this->settings);
    client.AddRemoteEndPoint(endPoint);
    client.RemoveRemoteEndPoint(endPoint);
    EXPECT_FALSE(client.RemoveLocalEndPoint(1));
    EXPECT_EQ(endPoint->GetEntrySink(), nullptr);
    EXPECT_EQ(endPoint.use_count(), 1);

    Channel plain(this->settings);
    plain.Create(false);
    EXPECT_FALSE(plain.RemoveLocalEndPoint(1));
}

TEST_F(ChannelTest, CreateRemoteEndPointByScheme)
{
    Channel client(this->settings);
    for (const char* url : {"IPC://kiv-channel-test", "ipc://kiv-channel-test", "Ipc://kiv-channel-test"})
    {
        auto endPoint = client.CreateRemoteEndPoint(url, "", "");
        ASSERT_NE(endPoint, nullptr) << url;
        auto* socketEndPoint = dynamic_cast<SocketEndPoint*>(endPoint.get());
        ASSERT_NE(socketEndPoint, nullptr) << url;
        EXPECT_EQ(endPoint->GetUrl().GetHost(), "kiv-channel-test") << url;
        // The IPC default: no session time-out.
        EXPECT_EQ(endPoint->GetTimeout(), -1) << url;
        EXPECT_EQ(endPoint->GetChannelInfo().GetKind(), ChannelKind::None) << url;
        EXPECT_NE(socketEndPoint->GetStream().GetSocket(), nullptr) << url;
        EXPECT_FALSE(endPoint->IsClosed()) << url;
    }

    auto tcp = client.CreateRemoteEndPoint(Url("127.0.0.1", 4000, "tcp"), "text", "store");
    EXPECT_EQ(tcp->GetUrl().GetPort(), 4000);
    EXPECT_EQ(tcp->GetTimeout(), 300000);
    EXPECT_NE(dynamic_cast<SocketEndPoint&>(*tcp).GetStream().GetSocket(), nullptr);

    // This build has no TLS transport: the end point exists but has no socket and cannot connect.
    auto tls = client.CreateRemoteEndPoint("tls://127.0.0.1:4000", "", "");
    EXPECT_EQ(tls->GetUrl().GetPort(), 4000);
    EXPECT_EQ(tls->GetUrl().GetScheme(), "tls");
    // A TLS client socket, which cannot connect: nobody listens there.
    EXPECT_NE(dynamic_cast<SocketEndPoint&>(*tls).GetStream().GetSocket(), nullptr);
    EXPECT_FALSE(tls->Connect());

    try
    {
        client.CreateRemoteEndPoint("http://127.0.0.1:80/index.html", "", "");
        ADD_FAILURE() << "a web address was taken";
    }
    catch (const CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invalid url for remote endpoint: http://127.0.0.1:80/index.html");
    }
}

TEST_F(ChannelTest, CreatedEndPointIsRegisteredOnAServerChannel)
{
    Channel channel(this->settings);
    channel.Create(false);
    auto endPoint = channel.CreateRemoteEndPoint("ipc://kiv-channel-test", "", "");
    EXPECT_EQ(channel.GetRemoteEndPointSink()->GetRemoteEndPointCount(), 1u);
    EXPECT_EQ(endPoint->GetEntrySink(), channel.GetServiceInvocationSink());
}

TEST_F(ChannelTest, BaseSinkPassesEveryCallAlongTheChain)
{
    Channel channel(this->settings);
    auto* first = new TracingSink(channel, "first");
    auto* second = new TracingSink(channel, "second");
    channel.InsertSinkAfter(first, nullptr);
    channel.InsertSinkAfter(second, nullptr);
    std::shared_ptr<RemoteEndPointBase> endPoint;
    EXPECT_FALSE(first->ProcessConnect("x", endPoint));
    first->ProcessDisconnect(endPoint);
    EXPECT_EQ(Chain(channel), (Names{"first", "second"}));
    // Sinks linked without Create belong to the channel too and go with it.
}
