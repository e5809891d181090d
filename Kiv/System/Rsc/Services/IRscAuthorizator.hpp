#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

namespace Kiv::System::Rsc::Services
{

// The system-wide authorisation of remote service calls, implemented by the
// user management and handed by the service manager to the provider adapters
// and, through the service factories, to the security stubs.
class IRscAuthorizator
{
public:
    virtual ~IRscAuthorizator() = default;

    // True when the session identified by the token may use the named
    // permission object. Called from any connection thread at the same time.
    virtual bool IsServiceCallAllowed(const Kiv::System::Security::SecurityToken& token, const String& objectName) = 0;
};

} // namespace Kiv::System::Rsc::Services
