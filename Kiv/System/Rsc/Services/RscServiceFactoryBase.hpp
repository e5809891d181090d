#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"

namespace Kiv::System::Rsc::Services
{

// The provider name and authorisation flag every generated service factory
// carries; fixed at construction.
class RscServiceFactoryBase : public IRscServiceFactory
{
public:
    bool IsAuthorizationRequired() const override { return authorize; }
    const char* GetName() const override { return name.c_str(); }

protected:
    RscServiceFactoryBase(const char* name, bool authorize) : name(name), authorize(authorize) {}

private:
    String name;
    bool authorize;
};

} // namespace Kiv::System::Rsc::Services
