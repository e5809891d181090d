#include "CommonRemoting/RemoteEndPointBase.hpp"

namespace CommonRemoting
{

RemoteEndPointBase::RemoteEndPointBase(const Url& url, std::int32_t sessionTimeout, const ServerSettings& settings,
    const ChannelInfo& channelInfo)
    : url(url), sessionTimeout(sessionTimeout < 1 ? -1 : sessionTimeout), channelInfo(channelInfo),
      serverSettings(&settings)
{
}

RemoteEndPointBase::~RemoteEndPointBase() = default;

std::int32_t RemoteEndPointBase::GetTimeout() const
{
    return this->sessionTimeout;
}

} // namespace CommonRemoting
