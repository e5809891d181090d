#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Rsc::Services
{

class IRscAuthorizator;

// Decides, before a method of a secured service runs, whether the caller of the
// call being served may invoke it. A call is checked exactly when a security
// context is current on the calling thread. Calls without one pass unchecked,
// except the served request of this very service when it arrived without a
// security context over a channel open to remote clients: that one is refused
// as a refused check would be. In-process calls, calls over the process's own
// local listeners (which accept only peers of the system's user) and calls
// inside a DisableSecurityContext scope pass.
// Not changed after construction: several connection threads may share it.
class RscServiceAuthorizator
{
public:
    static constexpr const char* PermissionPrefix = "kiv.rsc.gateway/";

    // The authorizator is not owned and may be null; then a checked call fails.
    RscServiceAuthorizator(const char* providerName, const char* serviceName, IRscAuthorizator* authorizator);

    // Returns when the invocation is allowed; throws NotAuthorizedException when
    // the authorizator refuses it and InvalidOperationException when a check is
    // due but no authorizator was set.
    void AuthorizeServiceInvocation(const char* methodName) const;

    // "kiv.rsc.gateway/<provider>/<service>/", each name escaped so that a '/'
    // inside it cannot shift the boundary to the next name.
    const String& GetPermissionObjectPrefix() const noexcept { return this->prefix; }

    // '%' -> "%25", '/' -> "%2F"; a name with neither stays as it is.
    static String EscapeName(const char* name);

private:
    // The served request on this thread addresses this service, came without a
    // security context and over a channel that is not local only.
    bool IsUnsecuredRemoteRequest() const;
    [[noreturn]] void Refuse(const char* methodName) const;

    String prefix;
    IRscAuthorizator* authorizator;
    // As given, to recognise the served request that addresses this service.
    String providerName;
    String serviceName;
};

} // namespace Kiv::System::Rsc::Services
