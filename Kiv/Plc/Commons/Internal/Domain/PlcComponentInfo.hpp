#pragma once

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf
namespace Kiv::Plc::Commons::Domain
{
class IPlcComponent;
class IPlcChangeComponent;
} // namespace Kiv::Plc::Commons::Domain
namespace Kiv::Plc::Commons::Esm
{
class IProgramComponent;
} // namespace Kiv::Plc::Commons::Esm
namespace Kiv::Plc::Commons::Internal::Esm
{
class ITaskDecoratorComponent;
} // namespace Kiv::Plc::Commons::Internal::Esm
namespace Kiv::Plc::Commons::Zorl
{
class IIecExtensionComponent;
} // namespace Kiv::Plc::Commons::Zorl

namespace Kiv::Plc::Commons::Internal::Domain
{

class IPlcActionComponent;

// What the PLC domain knows of one registered component: non-owning pointers
// to the component and the interfaces it implements. All null: a component of
// another process, known by name only.
struct PlcComponentInfo
{
    PlcComponentInfo() = default;
    // The full record; ArgumentException when the component is neither a PLC,
    // an IEC-extension nor an action component.
    explicit PlcComponentInfo(Kiv::System::Acf::IComponent& component);
    // A record of which only the program-component pointer is set (null when
    // the component is no program component).
    static PlcComponentInfo CreateProgramOnly(Kiv::System::Acf::IComponent& component);

    Kiv::System::Acf::IComponent* component = nullptr;
    Kiv::Plc::Commons::Domain::IPlcComponent* plcComponent = nullptr;
    IPlcActionComponent* actionComponent = nullptr;
    Kiv::Plc::Commons::Domain::IPlcChangeComponent* changeComponent = nullptr;
    Kiv::Plc::Commons::Esm::IProgramComponent* programComponent = nullptr;
    Kiv::Plc::Commons::Internal::Esm::ITaskDecoratorComponent* taskDecoratorComponent = nullptr;
    Kiv::Plc::Commons::Zorl::IIecExtensionComponent* iecExtensionComponent = nullptr;
};

} // namespace Kiv::Plc::Commons::Internal::Domain
