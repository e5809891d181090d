#pragma once

#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainProxyComponentService.hpp"

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf

namespace Kiv::Plc::Commons::Services::Internal
{

// Raises the PLC events of this process's PLC domain proxies (public ones
// first) on the thread that serves the call. Served only to the system's own
// processes.
class PlcDomainProxyComponentServiceImpl : public IPlcDomainProxyComponentService
{
public:
    static constexpr const char* serviceName = "Kiv.Plc.Commons.Services.Internal.IPlcDomainProxyComponentService";

    explicit PlcDomainProxyComponentServiceImpl(Kiv::System::Acf::IComponent& proxyComponent)
        : proxyComponent(proxyComponent)
    {
    }

    void OnPlcLoading() override;
    void OnPlcLoaded() override;
    void OnPlcStarting(Kiv::Plc::Commons::Domain::PlcStartKind startKind) override;
    void OnPlcStarted() override;
    void OnPlcStopping(Kiv::Plc::Commons::Domain::PlcStopReason reason) override;
    void OnPlcStopped(Kiv::Plc::Commons::Domain::PlcStopReason reason) override;
    void OnPlcUnloading(bool flag) override;
    void OnPlcUnloaded(bool flag) override;
    void OnPlcChanging() override;
    void OnPlcChanged(bool flag) override;
    void OnPlcChangingData() override;
    void OnPlcChangedData(bool flag) override;
    void OnPlcStateChanged(Kiv::Plc::Commons::Domain::PlcState oldState, Kiv::Plc::Commons::Domain::PlcState newState) override;
    void OnPlcManagerOperationCompleted(Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation operation) override;

private:
    Kiv::System::Acf::IComponent& proxyComponent;
};

} // namespace Kiv::Plc::Commons::Services::Internal
