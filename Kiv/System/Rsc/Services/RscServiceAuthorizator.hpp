#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Rsc::Services
{

class IRscAuthorizator;

// Decides, before a method of a secured service runs, whether the caller of the
// call being served may invoke it. A call is checked exactly when a security
// context is current on the calling thread; calls without one pass unchecked.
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
    String prefix;
    IRscAuthorizator* authorizator;
};

} // namespace Kiv::System::Rsc::Services
