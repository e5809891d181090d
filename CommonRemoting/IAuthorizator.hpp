#pragma once

#include <cstdint>

namespace CommonRemoting
{

class SecuritySessionContext;

// Decides which session tokens are valid on a connection, for how long, and
// which service calls they may make. The remote-access gateway supplies the
// implementation; the authorization sink (AuthorizationSink) consults it for
// every request that passes it.
//
// Calls come from the threads of many connections at once; the implementation
// serialises its own state. The SecuritySessionContext it is handed belongs to
// one connection and lives until that connection's session is closed.
class IAuthorizator
{
public:
    virtual ~IAuthorizator() = default;

    // token is 0 when the request carries none.
    virtual bool IsServiceCallAllowed(std::uint32_t token, const char* providerName, const char* serviceName,
        int methodNumber) = 0;
    // Keeps the connection's sessions alive; may drop tokens that expired.
    virtual void ProlongSessions(SecuritySessionContext* context) = 0;
    // The connection ends: its sessions go.
    virtual void CloseSessions(SecuritySessionContext* context) = 0;

protected:
    IAuthorizator() = default;
    IAuthorizator(const IAuthorizator&) = default;
    IAuthorizator& operator=(const IAuthorizator&) = default;
};

} // namespace CommonRemoting
