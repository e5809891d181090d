#include "Kiv/System/Security/Internal/SecurityChannelContext.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Security::Internal
{

thread_local SecurityChannelContext* SecurityChannelContext::pCurrent = nullptr;

SecurityChannelContext::SecurityChannelContext(const SecurityChannelInfo& channelInfo, RscServerContext& serverContext)
    : channelInfo(channelInfo), serverContext(serverContext), previous(pCurrent)
{
    pCurrent = this;
}

SecurityChannelContext::~SecurityChannelContext()
{
    pCurrent = this->previous;
}

bool SecurityChannelContext::HasCurrent() noexcept
{
    return pCurrent != nullptr;
}

SecurityChannelContext& SecurityChannelContext::GetCurrent()
{
    if (pCurrent == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "Cannot provide current SecurityChannelContext: context was not intantiated on stack");
    }
    return *pCurrent;
}

} // namespace Kiv::System::Security::Internal
