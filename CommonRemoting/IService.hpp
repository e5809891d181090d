#pragma once

namespace CommonRemoting
{

// The root of every service implementation that a service factory creates
// (IServiceFactory::CreateServiceImpl); the caller deletes it through this
// interface.
class IService
{
public:
    virtual ~IService() = default;
};

} // namespace CommonRemoting
