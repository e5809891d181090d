#pragma once

#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainService.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"

#include <atomic>

namespace Kiv::Plc::Commons::Services::Internal
{

// The factory of the PLC domain service, provider "Kiv"; one per process.
// Authorisation is off when created; with it on, a security stub that checks
// the method's permission stands in front of the implementation. (The
// implementation admits only the system's own processes either way.)
class PlcDomainServiceFactory : public Kiv::System::Rsc::Services::IRscServiceFactory
{
public:
    static PlcDomainServiceFactory& GetInstance();

    bool IsAuthorizationRequired() const override { return authorize.load(); }
    void SetAuthorizationRequired(bool value) { authorize.store(value); }
    const char* GetName() const override { return "Kiv"; }
    IPlcDomainService* CreateServiceImpl(
        const char* providerName, Kiv::System::Rsc::Services::IRscAuthorizator* authorizator) override;
    Kiv::System::Rsc::Services::IRscServiceStub* CreateServiceStub(
        const char* providerName, Kiv::System::Rsc::Services::IRscAuthorizator* authorizator) override;

private:
    PlcDomainServiceFactory() = default;

    std::atomic<bool> authorize{false};
};

} // namespace Kiv::Plc::Commons::Services::Internal
