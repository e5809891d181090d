#pragma once

#include "Kiv/System/Security/Internal/SecurityChannelInfo.hpp"

namespace Kiv::System::Rsc::Services
{
// Lives in the remote-call library, which builds on this one.
class RscServerContext;
} // namespace Kiv::System::Rsc::Services

namespace Kiv::System::Security::Internal
{

// The channel of the remote call being served together with the call's server
// context, current while the object lives on the serving thread's stack.
// Contexts nest like SecurityContext.
class SecurityChannelContext
{
public:
    using RscServerContext = Kiv::System::Rsc::Services::RscServerContext;

    SecurityChannelContext(const SecurityChannelInfo& channelInfo, RscServerContext& serverContext);
    ~SecurityChannelContext();

    SecurityChannelContext(const SecurityChannelContext&) = delete;
    SecurityChannelContext& operator=(const SecurityChannelContext&) = delete;

    static bool HasCurrent() noexcept;
    // Throws InvalidOperationException when no channel context is current.
    static SecurityChannelContext& GetCurrent();

    const SecurityChannelInfo& GetChannelInfo() const noexcept { return this->channelInfo; }
    RscServerContext& GetServerContext() const noexcept { return this->serverContext; }

private:
    SecurityChannelInfo channelInfo;
    RscServerContext& serverContext;
    SecurityChannelContext* previous;
    static thread_local SecurityChannelContext* pCurrent;
};

} // namespace Kiv::System::Security::Internal
