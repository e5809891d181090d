#pragma once

namespace Kiv::System::Rsc::Services
{

class IRscAuthorizator;
class IRscService;
class IRscServiceStub;

// Creates the server side of one remote service for the service manager and
// the provider adapters; one instance per process.
class IRscServiceFactory
{
public:
    virtual ~IRscServiceFactory() = default;

    // Set: every object created serves its implementation behind the service's
    // security stub, which asks the authorizator before each method.
    virtual bool IsAuthorizationRequired() const = 0;
    // The provider name under which the service is meant to be published ("Kiv"
    // or empty).
    virtual const char* GetName() const = 0;
    // A new implementation (or security stub) that the caller owns.
    virtual IRscService* CreateServiceImpl(const char* providerName, IRscAuthorizator* authorizator) = 0;
    // A new stub holding what CreateServiceImpl would return; the caller owns it.
    virtual IRscServiceStub* CreateServiceStub(const char* providerName, IRscAuthorizator* authorizator) = 0;
};

} // namespace Kiv::System::Rsc::Services
