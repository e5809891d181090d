#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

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
    // With the names of the service's methods, whose permission object names
    // are then made here once instead of on every checked call.
    RscServiceAuthorizator(const char* providerName, const char* serviceName, IRscAuthorizator* authorizator,
        std::initializer_list<const char*> methodNames);

    // Returns when the invocation is allowed; throws NotAuthorizedException when
    // the authorizator refuses it and InvalidOperationException when a check is
    // due but no authorizator was set.
    void AuthorizeServiceInvocation(const char* methodName) const;
    // The same for the method at that place in the names given at construction;
    // allocates nothing when the call passes.
    void AuthorizeMethodInvocation(std::size_t methodIndex) const;

    // "kiv.rsc.gateway/<provider>/<service>/", each name escaped so that a '/'
    // inside it cannot shift the boundary to the next name.
    const String& GetPermissionObjectPrefix() const noexcept { return this->names->prefix; }

    // '%' -> "%25", '/' -> "%2F"; a name with neither stays as it is.
    static String EscapeName(const char* name);

private:
    // The served request on this thread addresses this service, came without a
    // security context and over a channel that is not local only.
    bool IsUnsecuredRemoteRequest() const;
    [[noreturn]] void Refuse(const char* methodName) const;
    // The check for a method whose permission object name is made already.
    void Authorize(const char* methodName, const String* objectName) const;

    // What the names of provider, service and methods make; the same for
    // every stub of one service in the process, so made once and shared
    // (a look-up of an own service makes a new stub each time).
    struct Names
    {
        String prefix;
        // As given, to recognise the served request that addresses this service.
        String providerName;
        String serviceName;
        // Per method given at construction: its name and its permission object name.
        std::vector<std::string> methodNames;
        std::vector<String> objectNames;
    };

    static std::shared_ptr<const Names> GetNames(
        const char* providerName, const char* serviceName, std::initializer_list<const char*> methodNames);

    std::shared_ptr<const Names> names;
    IRscAuthorizator* authorizator;
};

} // namespace Kiv::System::Rsc::Services
