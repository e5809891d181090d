#include "CommonRemoting/RemoteEndPointBase.hpp"

namespace CommonRemoting
{

RemoteEndPointBase::RemoteEndPointBase(const Url& url, std::int32_t sessionTimeout, const ServerSettings& settings)
    : url(url), sessionTimeout(sessionTimeout < 1 ? -1 : sessionTimeout), serverSettings(&settings)
{
}

RemoteEndPointBase::~RemoteEndPointBase() = default;

std::int32_t RemoteEndPointBase::GetTimeout() const
{
    return this->sessionTimeout;
}

} // namespace CommonRemoting
