#pragma once

#include "Kiv/Event.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcAction.hpp"
#include "Kiv/delegate.hpp"

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf

namespace Kiv::Plc::Commons::Internal::Domain
{

// A component that raises or receives PLC actions. The PLC manager connects
// every sender to the receivers of all action components.
class IPlcActionComponent
{
public:
    // Subscribers receive the sending component and the action.
    using PlcActionSender = Kiv::Event<void(Kiv::System::Acf::IComponent&, PlcAction)>;
    using PlcActionReceiver = Kiv::delegate<void(PlcAction)>;

    virtual ~IPlcActionComponent() = default;

    // Null when the component sends no actions.
    virtual PlcActionSender* GetPlcActionSender() = 0;
    // Null when the component receives none.
    virtual PlcActionReceiver* GetPlcActionReceiver() = 0;
};

} // namespace Kiv::Plc::Commons::Internal::Domain
