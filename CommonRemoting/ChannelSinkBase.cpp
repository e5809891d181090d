#include "CommonRemoting/ChannelSinkBase.hpp"

namespace CommonRemoting
{

ChannelSinkBase::ChannelSinkBase(Channel& channel) : channel(channel)
{
}

ChannelSinkBase::~ChannelSinkBase() = default;

bool ChannelSinkBase::ProcessConnect(const std::string& text, std::shared_ptr<RemoteEndPointBase>& endPoint)
{
    return this->next != nullptr && this->next->ProcessConnect(text, endPoint);
}

void ChannelSinkBase::ProcessDisconnect(const std::shared_ptr<RemoteEndPointBase>& endPoint)
{
    if (this->next != nullptr)
    {
        this->next->ProcessDisconnect(endPoint);
    }
}

void ChannelSinkBase::CloseSession(RemotingServerSession& session)
{
    if (this->next != nullptr)
    {
        this->next->CloseSession(session);
    }
}

bool ChannelSinkBase::PassRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    return this->next != nullptr && this->next->ProcessRequest(session, context);
}

} // namespace CommonRemoting
