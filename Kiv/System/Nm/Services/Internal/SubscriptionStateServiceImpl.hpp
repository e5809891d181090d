#pragma once

#include "Kiv/System/Nm/Services/Internal/ISubscriptionStateService.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Switches the broker between relaxed and checked subscriptions, for the
// notification utilities. Stateless: each call fetches the broker. Served
// only to the system's own processes.
class SubscriptionStateServiceImpl : public ISubscriptionStateService
{
public:
    bool IsChecked() override;
    void SetStateChecked() override;
    void SetStateRelaxed() override;
};

} // namespace Kiv::System::Nm::Services::Internal
