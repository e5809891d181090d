#pragma once

#include "Kiv/System/Rsc/Services/RscServiceAuthorizator.hpp"

namespace Kiv::System::Rsc::Services
{

class IRscAuthorizator;

// The implementation TImpl of a secured service with the authorizator that its
// generated security stub asks before each method.
template <class TImpl>
class RscServiceSecurityStubBase : public TImpl
{
public:
    RscServiceSecurityStubBase(const char* providerName, const char* serviceName, IRscAuthorizator* authorizator)
        : authorizator(providerName, serviceName, authorizator)
    {
    }
    // With the names of the service's methods (see RscServiceAuthorizator).
    RscServiceSecurityStubBase(const char* providerName, const char* serviceName, IRscAuthorizator* authorizator,
        std::initializer_list<const char*> methodNames)
        : authorizator(providerName, serviceName, authorizator, methodNames)
    {
    }

protected:
    const RscServiceAuthorizator& GetAuthorizator() const noexcept { return authorizator; }

private:
    RscServiceAuthorizator authorizator;
};

} // namespace Kiv::System::Rsc::Services
