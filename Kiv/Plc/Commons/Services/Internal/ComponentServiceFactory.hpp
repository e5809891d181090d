#pragma once

#include "Kiv/System/Rsc/Services/RscServiceFactoryBase.hpp"

#include <memory>

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf

namespace Kiv::Plc::Commons::Services::Internal
{

// The factory of a service that one component serves, published under the
// component's full name: no authorisation of its own (the implementations
// admit only the system's own processes), empty provider name. The component
// outlives its published services.
template <class TService, class TImpl, class TStub>
class ComponentServiceFactory : public Kiv::System::Rsc::Services::RscServiceFactoryBase
{
public:
    explicit ComponentServiceFactory(Kiv::System::Acf::IComponent& component)
        : RscServiceFactoryBase("", false), component(component)
    {
    }

    TService* CreateServiceImpl(const char*, Kiv::System::Rsc::Services::IRscAuthorizator*) override
    {
        return new TImpl(component);
    }

    Kiv::System::Rsc::Services::IRscServiceStub* CreateServiceStub(
        const char* providerName, Kiv::System::Rsc::Services::IRscAuthorizator* authorizator) override
    {
        return new TStub(std::unique_ptr<TService>(CreateServiceImpl(providerName, authorizator)));
    }

private:
    Kiv::System::Acf::IComponent& component;
};

} // namespace Kiv::Plc::Commons::Services::Internal
