#pragma once

namespace Kiv::System::Acf
{

// Implemented, next to ComponentBase, by components that must be started and
// stopped; the framework finds it by a dynamic cast from IComponent.
class IControllerComponent
{
public:
    virtual ~IControllerComponent() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
};

} // namespace Kiv::System::Acf
