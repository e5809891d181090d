#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceImpl.hpp"

#include "Kiv/Plc/Commons/Domain/PlcDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcDomainProxy.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

using Kiv::Plc::Commons::Domain::PlcStartKind;
using Kiv::Plc::Commons::Domain::PlcState;
using Kiv::Plc::Commons::Domain::PlcStopReason;
using Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation;

namespace
{

Kiv::Plc::Commons::Domain::PlcDomainProxy& Public(const char* methodName)
{
    Kiv::System::Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
        PlcDomainProxyComponentServiceImpl::serviceName, methodName);
    return Kiv::Plc::Commons::Domain::PlcDomainProxy::GetInstance();
}

Kiv::Plc::Commons::Internal::Domain::PlcDomainProxy& Internal(const char* methodName)
{
    Kiv::System::Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
        PlcDomainProxyComponentServiceImpl::serviceName, methodName);
    return Kiv::Plc::Commons::Internal::Domain::PlcDomainProxy::GetInstance();
}

} // namespace

void PlcDomainProxyComponentServiceImpl::OnPlcLoading()
{
    Public("OnPlcLoading").PlcLoading.Raise();
}

void PlcDomainProxyComponentServiceImpl::OnPlcLoaded()
{
    Public("OnPlcLoaded").PlcLoaded.Raise();
}

void PlcDomainProxyComponentServiceImpl::OnPlcStarting(PlcStartKind startKind)
{
    Public("OnPlcStarting").PlcStarting.Raise(startKind);
}

void PlcDomainProxyComponentServiceImpl::OnPlcStarted()
{
    Public("OnPlcStarted").PlcStarted.Raise();
}

void PlcDomainProxyComponentServiceImpl::OnPlcStopping(PlcStopReason reason)
{
    Public("OnPlcStopping").PlcStopping.Raise();
    Internal("OnPlcStopping").PlcStopping.Raise(reason);
}

void PlcDomainProxyComponentServiceImpl::OnPlcStopped(PlcStopReason reason)
{
    Public("OnPlcStopped").PlcStopped.Raise();
    Internal("OnPlcStopped").PlcStopped.Raise(reason);
}

void PlcDomainProxyComponentServiceImpl::OnPlcUnloading(bool flag)
{
    Public("OnPlcUnloading").PlcUnloading.Raise(flag);
}

void PlcDomainProxyComponentServiceImpl::OnPlcUnloaded(bool flag)
{
    Public("OnPlcUnloaded").PlcUnloaded.Raise(flag);
}

void PlcDomainProxyComponentServiceImpl::OnPlcChanging()
{
    Public("OnPlcChanging").PlcChanging.Raise();
}

void PlcDomainProxyComponentServiceImpl::OnPlcChanged(bool flag)
{
    Public("OnPlcChanged").PlcChanged.Raise(flag);
}

void PlcDomainProxyComponentServiceImpl::OnPlcChangingData()
{
    Internal("OnPlcChangingData").PlcChangingData.Raise();
}

void PlcDomainProxyComponentServiceImpl::OnPlcChangedData(bool flag)
{
    Internal("OnPlcChangedData").PlcChangedData.Raise(flag);
}

void PlcDomainProxyComponentServiceImpl::OnPlcStateChanged(PlcState oldState, PlcState newState)
{
    Internal("OnPlcStateChanged").PlcStateChanged.Raise(oldState, newState);
}

void PlcDomainProxyComponentServiceImpl::OnPlcManagerOperationCompleted(PlcManagerOperation operation)
{
    Internal("OnPlcManagerOperationCompleted").PlcManagerOperationCompleted.Raise(operation);
}

} // namespace Kiv::Plc::Commons::Services::Internal
