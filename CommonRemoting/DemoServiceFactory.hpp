#pragma once

#include "CommonRemoting/IServiceFactory.hpp"

namespace CommonRemoting
{

// The factory of the demo service, for a RemotingServiceProvider:
//   provider->AddServiceFactory(IDemoService::ServiceName, &factory);
class DemoServiceFactory : public IServiceFactory
{
public:
    // A new DemoServiceImpl.
    IService* CreateServiceImpl() override;
    // A new DemoServiceStub owning a new DemoServiceImpl.
    IServiceStub* CreateServiceStub() override;
};

} // namespace CommonRemoting
