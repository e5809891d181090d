#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceImpl.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.ISubscriptionStateService";

} // namespace

bool SubscriptionStateServiceImpl::IsChecked()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "IsChecked");
    const ServedBroker::Pin broker;
    return broker->IsSubscriptionStateChecked();
}

void SubscriptionStateServiceImpl::SetStateChecked()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "SetStateChecked");
    const ServedBroker::Pin broker;
    broker->SetSubscriptionStateChecked();
}

void SubscriptionStateServiceImpl::SetStateRelaxed()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "SetStateRelaxed");
    const ServedBroker::Pin broker;
    broker->SetSubscriptionStateRelaxed();
}

} // namespace Kiv::System::Nm::Services::Internal
