#include "Kiv/Plc/Commons/Internal/Domain/PlcComponentInfo.hpp"

#include "Kiv/Plc/Commons/Domain/IPlcChangeComponent.hpp"
#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Esm/IProgramComponent.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/IPlcActionComponent.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/ITaskDecoratorComponent.hpp"
#include "Kiv/Plc/Commons/Zorl/IIecExtensionComponent.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

PlcComponentInfo::PlcComponentInfo(Kiv::System::Acf::IComponent& component)
    : component(&component),
      plcComponent(dynamic_cast<Kiv::Plc::Commons::Domain::IPlcComponent*>(&component)),
      actionComponent(dynamic_cast<IPlcActionComponent*>(&component)),
      changeComponent(dynamic_cast<Kiv::Plc::Commons::Domain::IPlcChangeComponent*>(&component)),
      programComponent(dynamic_cast<Kiv::Plc::Commons::Esm::IProgramComponent*>(&component)),
      taskDecoratorComponent(dynamic_cast<Kiv::Plc::Commons::Internal::Esm::ITaskDecoratorComponent*>(&component)),
      iecExtensionComponent(dynamic_cast<Kiv::Plc::Commons::Zorl::IIecExtensionComponent*>(&component))
{
    if (plcComponent == nullptr && iecExtensionComponent == nullptr && actionComponent == nullptr)
    {
        throw Kiv::System::Commons::ArgumentException(
            "Only PlcComponents, IecExtensionComponents and PlcActionComponents might be added.");
    }
}

PlcComponentInfo PlcComponentInfo::CreateProgramOnly(Kiv::System::Acf::IComponent& component)
{
    PlcComponentInfo info;
    info.programComponent = dynamic_cast<Kiv::Plc::Commons::Esm::IProgramComponent*>(&component);
    return info;
}

} // namespace Kiv::Plc::Commons::Internal::Domain
