#pragma once

namespace Kiv::Plc::Commons::Internal::Esm
{

// A component that decorates task execution. The PLC domain only recognises
// it; what it offers comes with the execution manager that uses it.
class ITaskDecoratorComponent
{
public:
    virtual ~ITaskDecoratorComponent() = default;
};

} // namespace Kiv::Plc::Commons::Internal::Esm
