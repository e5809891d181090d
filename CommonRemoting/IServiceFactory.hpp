#pragma once

namespace CommonRemoting
{

class IService;
class IServiceStub;

// Creates the server side of one service for a RemotingServiceProvider; one
// instance per service, kept by its owner (the provider does not own it).
class IServiceFactory
{
public:
    virtual ~IServiceFactory() = default;

    // A new implementation object that the caller owns.
    virtual IService* CreateServiceImpl() = 0;
    // A new stub that owns a new implementation object; the caller owns the stub.
    virtual IServiceStub* CreateServiceStub() = 0;
};

} // namespace CommonRemoting
