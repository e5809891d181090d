#include "Kiv/System/Rsc/Services/RscServerContext.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/SecuritySessionContext.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Rsc::Services
{

namespace
{
// The channel information of the connection's end point. The transport
// context pins the end point for its whole life, so the reference stays valid
// while the server context (built on that transport context) exists.
const CommonRemoting::ChannelInfo& ChannelOf(CommonRemoting::RemotingServerContext& context)
{
    if (context.serverSession != nullptr)
    {
        const std::shared_ptr<CommonRemoting::RemoteEndPointBase> endPoint = context.serverSession->GetEndPoint();
        if (endPoint != nullptr)
        {
            return endPoint->GetChannelInfo();
        }
    }
    return CommonRemoting::ChannelInfo::Empty;
}

CommonRemoting::SecuritySessionContext* SecuritySessionOf(const CommonRemoting::RemotingServerContext& context)
{
    return context.serverSession != nullptr ? context.serverSession->GetSecurityContext() : nullptr;
}
} // namespace

thread_local RscServerContext* RscServerContext::pCurrentServerContext = nullptr;

RscServerContext::RscServerContext(CommonRemoting::RemotingServerContext& context)
    : context(&context), channelInfo(ChannelOf(context), static_cast<std::uint32_t>(context.GetConnectionId())),
      securityToken(context.header.securityToken),
      securityContext(context.IsSecurityContextRequired(), this->securityToken), reader(context.reader),
      writer(context.writer)
{
    if (context.serverSession != nullptr)
    {
        const std::uint32_t bound = context.serverSession->GetSettings().maxRequestAllocation;
        this->reader.GetRemotingReader().SetAllocationLimit(bound != 0 ? bound : UINT64_MAX);
    }
    pCurrentServerContext = this;
}

RscServerContext::~RscServerContext()
{
    pCurrentServerContext = nullptr;
}

bool RscServerContext::HasCurrent() noexcept
{
    return pCurrentServerContext != nullptr;
}

RscServerContext& RscServerContext::GetCurrent()
{
    if (pCurrentServerContext == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "Could not provide current Rsc Server Context: Server context was not setup.");
    }
    return *pCurrentServerContext;
}

bool RscServerContext::IsSecure() const noexcept
{
    return this->context->header.HasSecurityToken();
}

void RscServerContext::AbortRequest(RscErrors code, const char* message)
{
    this->context->AbortRequest(ToTransportCode(code), message);
}

void RscServerContext::AbortInvocation(RscErrors code, const char* message)
{
    this->context->AbortInvocation(ToTransportCode(code), message);
}

void RscServerContext::AbortConnection(RscErrors code, const char* message)
{
    this->context->AbortConnection(ToTransportCode(code), message);
}

bool RscServerContext::HasSecurityContext() const noexcept
{
    return SecuritySessionOf(*this->context) != nullptr;
}

bool RscServerContext::HasSessionSecurityToken(Kiv::System::Security::SecurityToken token) const
{
    CommonRemoting::SecuritySessionContext* session = SecuritySessionOf(*this->context);
    return session != nullptr && session->HasSecurityToken(CommonRemoting::RemotingSecurityToken(token));
}

bool RscServerContext::AddSessionSecurityToken(Kiv::System::Security::SecurityToken token, std::uint32_t lifetime)
{
    CommonRemoting::SecuritySessionContext* session = SecuritySessionOf(*this->context);
    if (session == nullptr)
    {
        AbortConnection(RscErrors::SecurityContextNotAvailable, "SecurityContext is not available");
    }
    return session->AddSecurityToken(CommonRemoting::RemotingSecurityToken(token), static_cast<std::int64_t>(lifetime));
}

bool RscServerContext::RemoveSessionSecurityToken(Kiv::System::Security::SecurityToken token)
{
    CommonRemoting::SecuritySessionContext* session = SecuritySessionOf(*this->context);
    return session != nullptr && session->RemoveSecurityToken(CommonRemoting::RemotingSecurityToken(token));
}

} // namespace Kiv::System::Rsc::Services
