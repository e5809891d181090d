#pragma once

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// A served connection over memory: a real server session (on a channel of
// its own) whose end point reads the given request bytes and keeps what is
// sent, with the channel information of a listener.
class MemorySessionFixture : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    static constexpr std::uint32_t ConnectionId = 0x1234;
    static constexpr std::int32_t GatewayId = 7;

    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        this->channel = std::make_unique<CommonRemoting::Channel>(this->settings);
        this->channel->Create(false);
    }

    void TearDown() override
    {
        for (auto& session : this->sessions)
        {
            session->SetSecurityContext(nullptr);
        }
        this->sessions.clear();
        this->endPoints.clear();
        this->channel.reset();
        RemotingLogTestBase::TearDown();
    }

    // A session with data tagging whose requests are the given bytes.
    CommonRemoting::RemotingServerSession& NewSession(std::vector<std::uint8_t> input = {0xFF})
    {
        const CommonRemoting::ChannelInfo channelInfo(
            CommonRemoting::ChannelKind::Tcp, "tcp://127.0.0.1:41100", true, true, GatewayId);
        auto endPoint =
            std::make_shared<CommonRemoting::Tests::MemoryEndPoint>(this->settings, std::move(input), channelInfo);
        this->endPoints.push_back(endPoint);
        this->sessions.push_back(std::make_unique<CommonRemoting::RemotingServerSession>(
            ConnectionId, this->settings, endPoint, *this->channel));
        this->sessions.back()->SetDataTagging(true);
        return *this->sessions.back();
    }

    // An invocation request's header on a context of the session; with
    // secure, the header carries the token.
    static void PrepareInvocation(CommonRemoting::RemotingServerContext& context, bool secure, std::uint32_t token)
    {
        context.header.command = static_cast<std::uint16_t>(CommonRemoting::RemotingCommand::InvokeService);
        context.header.versionAndFlags = static_cast<std::uint16_t>(4 | CommonRemoting::RemotingHeader::DataTaggingFlag);
        if (secure)
        {
            context.MakeSecure(token);
            context.header.versionAndFlags = static_cast<std::uint16_t>(
                context.header.versionAndFlags | CommonRemoting::RemotingHeader::DataTaggingFlag);
        }
    }

    // Everything the session's end point sent, as text (for finding messages).
    std::string SentText(std::size_t session = 0) const
    {
        const auto sent = this->endPoints.at(session)->stream.Sent();
        return std::string(sent.begin(), sent.end());
    }

    CommonRemoting::ServerSettings settings;
    std::unique_ptr<CommonRemoting::Channel> channel;
    std::vector<std::shared_ptr<CommonRemoting::Tests::MemoryEndPoint>> endPoints;
    std::vector<std::unique_ptr<CommonRemoting::RemotingServerSession>> sessions;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
