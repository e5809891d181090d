#pragma once

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Rsc::Tests
{

// A request being served on this thread, addressing a service of provider
// "Kiv", over a connection of the given channel: what a service
// implementation sees of its caller while the object lives.
class ServedRequest
{
public:
    ServedRequest(const CommonRemoting::ChannelInfo& channelInfo, const char* serviceName)
        : channel(settings), endPoint(std::make_shared<CommonRemoting::Tests::MemoryEndPoint>(
                                 settings, std::vector<std::uint8_t>{0xFF}, channelInfo))
    {
        this->channel.Create(false);
        this->session = std::make_unique<CommonRemoting::RemotingServerSession>(
            0x42, this->settings, this->endPoint, this->channel);
        this->context = std::make_unique<CommonRemoting::RemotingServerContext>(*this->session);
        this->service.providerName = "Kiv";
        this->service.serviceName = serviceName;
        this->context->currentService = &this->service;
        this->served = std::make_unique<Services::RscServerContext>(*this->context);
    }

    ~ServedRequest()
    {
        this->served.reset();
        this->context.reset();
        this->session.reset();
    }

    ServedRequest(const ServedRequest&) = delete;
    ServedRequest& operator=(const ServedRequest&) = delete;

private:
    CommonRemoting::ServerSettings settings;
    CommonRemoting::Channel channel;
    std::shared_ptr<CommonRemoting::Tests::MemoryEndPoint> endPoint;
    std::unique_ptr<CommonRemoting::RemotingServerSession> session;
    std::unique_ptr<CommonRemoting::RemotingServerContext> context;
    CommonRemoting::RemotingServiceInfo service;
    std::unique_ptr<Services::RscServerContext> served;
};

} // namespace Kiv::System::Rsc::Tests
