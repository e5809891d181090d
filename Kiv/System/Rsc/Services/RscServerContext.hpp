#pragma once

#include "Kiv/System/Rsc/Services/RscChannelInfo.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <cstdint>

namespace CommonRemoting
{
class RemotingServerContext;
}

namespace Kiv::System::Rsc::Services
{

// The server side of one request while it is served: the transport's server
// context, the channel it came over, its security token and the security
// context built from them, and the reader and writer of its values. Current on
// the serving thread from construction to destruction.
class RscServerContext
{
public:
    // Becomes the thread's current server context; its security context is
    // current exactly when the transport requires one for the request.
    explicit RscServerContext(CommonRemoting::RemotingServerContext& context);
    // Leaves the thread with no current server context (also after an abort,
    // which leaves by the transport's non-local exit through the destructor).
    ~RscServerContext();
    RscServerContext(const RscServerContext&) = delete;
    RscServerContext& operator=(const RscServerContext&) = delete;

    static bool HasCurrent() noexcept;
    // InvalidOperationException "Could not provide current Rsc Server Context:
    // Server context was not setup." outside a served request.
    static RscServerContext& GetCurrent();

    RscReader& GetReader() noexcept { return this->reader; }
    RscWriter& GetWriter() noexcept { return this->writer; }
    const RscChannelInfo& GetChannelInfo() const noexcept { return this->channelInfo; }
    CommonRemoting::RemotingServerContext& GetRemotingContext() const noexcept { return *this->context; }

    // The request header carries a security token.
    bool IsSecure() const noexcept;
    Kiv::System::Security::SecurityToken GetSecurityToken() const noexcept { return this->securityToken; }

    // The transport's aborts: none returns.
    [[noreturn]] void AbortRequest(RscErrors code, const char* message);
    [[noreturn]] void AbortInvocation(RscErrors code, const char* message);
    [[noreturn]] void AbortConnection(RscErrors code, const char* message);

    // The connection has a security session.
    bool HasSecurityContext() const noexcept;
    // The tokens of the connection's security session; without one, Has
    // answers false and Remove does nothing (false).
    bool HasSessionSecurityToken(Kiv::System::Security::SecurityToken token) const;
    // False when the token was registered already. Without a security session
    // the connection is aborted with 0x80000002 "SecurityContext is not available".
    bool AddSessionSecurityToken(Kiv::System::Security::SecurityToken token, std::uint32_t lifetime);
    bool RemoveSessionSecurityToken(Kiv::System::Security::SecurityToken token);

private:
    CommonRemoting::RemotingServerContext* context;
    RscChannelInfo channelInfo;
    Kiv::System::Security::SecurityToken securityToken;
    Kiv::System::Security::SecurityContext securityContext;
    RscReader reader;
    RscWriter writer;

    static thread_local RscServerContext* pCurrentServerContext;
};

} // namespace Kiv::System::Rsc::Services
